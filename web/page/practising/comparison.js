// An attempt's output beside the target's, cell by cell: blanks, line ends
// and escapes made visible, the cells that differ marked in both; and the
// differences as a list of links, each saying its row, its column, what
// belongs there and what was written, and leading to the step of the
// attempt's run that wrote it. The pictures are for the eye, the list for
// every reader: a screen reader is given the list alone.
import { escapeHtml, text } from "../running/index.js";
import { rowsOf } from "./judge.js";

/** @typedef {import("./judge.js").Difference} Difference */

// What a cell shows for a character that shows nothing of itself.
/** @type {Record<string, string>} */
const SHOWN = { " ": "·", "\n": "↵", "\x1b": "␛", "\t": "⇥", "\r": "␍" };

/**
 * A character, as words: a star, a blank, a line feed, or itself quoted.
 * @param {string} character
 */
export function said(character) {
    if (character === "*") return text("char_star");
    if (character === " ") return text("char_blank");
    if (character === "\n") return text("char_line_feed");
    if (character === "\x1b") return text("char_escape");
    const code = character.codePointAt(0) ?? 0;
    if (code < 0x20 || code === 0x7f) return text("char_control", { code: code.toString(16).padStart(2, "0") });
    return text("char_other", { ch: character });
}

/**
 * A difference in words: where it is, what belongs there and what the
 * run wrote instead, or that a row or the output had ended before it.
 * @param {Difference} difference
 */
export function describe({ row, col, want, got, wantEnded, gotEnded }) {
    const at = { row, col, want: said(want), got: said(got) };
    if (wantEnded) return text(wantEnded === "row" ? "diff_row_ended_before" : "diff_output_ended_before", at);
    if (gotEnded) {
        const key = want === "\n" ? "diff_line_feed_but" : "diff_but";
        return text(`${key}_${gotEnded}_ended`, at);
    }
    if (want === "\n") return text("diff_row_ends", at);
    if (got === "\n") return text("diff_row_ended", at);
    return text("diff_cell", at);
}

/**
 * A picture as the eye sees it: each row a line of cells, each shown as
 * SHOWN says, those at the places DIFFERING holds ("row,col") marked.
 * @param {string} output
 * @param {Set<string>} differing
 */
export function pictureHtml(output, differing) {
    return rowsOf(output)
        .map(
            (row, r) =>
                `<span class="row">${row
                    .map((character, c) => {
                        const shown = SHOWN[character];
                        const marks = [shown ? "shown" : "", differing.has(`${r + 1},${c + 1}`) ? "differ" : ""]
                            .filter(Boolean)
                            .join(" ");
                        return `<span data-r="${r + 1}" data-c="${c + 1}"${marks ? ` class="${marks}"` : ""}>${escapeHtml(shown ?? character)}</span>`;
                    })
                    .join("")}</span>`,
        )
        .join("\n");
}

/**
 * The differences as a list: each an item with data-differ, its row, its
 * column, what belongs there and what was written, holding a link to the
 * step that HREF(difference) names.
 * @param {Difference[]} found
 * @param {(difference: Difference) => string} href
 */
export function differencesHtml(found, href) {
    return found
        .map(
            (difference) =>
                `<li data-differ data-row="${difference.row}" data-col="${difference.col}" ` +
                `data-want="${escapeHtml(difference.want)}" data-got="${escapeHtml(difference.got)}">` +
                `<a href="${escapeHtml(href(difference))}">${escapeHtml(describe(difference))}</a></li>`,
        )
        .join("");
}
