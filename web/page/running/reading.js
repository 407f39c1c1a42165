// A picture read aloud: each row said as its runs, for a reader who only
// hears the page, who can draw the picture from it. "Row 2: 1 blank, 19
// stars, 1 blank." A row with nothing in it is said to be blank, and one
// of blanks alone as its blanks, so that it is drawn as wide as it is;
// text that is not stars, such as a prompt, is said as it stands, quoted. The page's build says each first screen the same way
// (build_page.py), so that it is there with no script.
import { text } from "./texts.js";

/**
 * ROW's runs: stars, blanks and text, each [kind, its characters].
 * @param {string} row
 * @returns {[kind: "star" | "blank" | "text", run: string][]}
 */
function runsOf(row) {
    /** @type {[kind: "star" | "blank" | "text", run: string][]} */
    const runs = [];
    for (const part of row.match(/\*+|[^*]+/g) ?? []) {
        if (part[0] === "*") {
            runs.push(["star", part]);
            continue;
        }
        // Text with the blanks before and after it on their own.
        const [, before, words, after] = /** @type {RegExpExecArray} */ (/^( *)(.*?)( *)$/s.exec(part));
        if (before) runs.push(["blank", before]);
        if (words) runs.push(["text", words]);
        if (after) runs.push(["blank", after]);
    }
    return runs;
}

/**
 * ROWS, each a row's characters, read aloud: a line for each row.
 * @param {string[]} rows
 */
export function reading(rows) {
    return rows
        .map((row, i) => {
            const runs = runsOf(row);
            if (!runs.length) return text("reading_blank_row", { row: i + 1 });
            const said = runs.map(([kind, run]) => {
                if (kind === "text") return text("reading_text", { text: run });
                const n = [...run].length;
                return text(`reading_${kind}${n === 1 ? "" : "s"}`, { n });
            });
            return text("reading_row", { row: i + 1, runs: said.join(text("reading_and")) });
        })
        .join("\n");
}
