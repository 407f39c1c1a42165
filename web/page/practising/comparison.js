// An attempt's output beside the target's, cell by cell: blanks, line ends
// and escapes made visible, the cells that differ marked in both; and the
// differences as a list of links, each saying its row, its column, what
// belongs there and what was written, and leading to the step of the
// attempt's run that wrote it. The pictures are for the eye, the list for
// every reader: a screen reader is given the list alone.
import { escapeHtml, text } from "../running/index.js";
import { rowStarts } from "./judge.js";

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
 * The part of a picture shown: its rows from TOP and columns from LEFT,
 * from 1, ROWS and COLS of them at most.
 * @typedef {{ top: number, left: number, rows: number, cols: number }} Window
 */

/**
 * A picture as the eye sees it, or the part of it WINDOW gives: each row a
 * line of cells, each shown as SHOWN says, those at the places DIFFERING
 * holds ("row,col") marked, each with its row and column. Cells alike go
 * together, so that a long row is a few elements, not one a cell.
 * @param {string} output
 * @param {Set<string>} differing
 * @param {Window} [window]
 */
export function pictureHtml(output, differing, window = { top: 1, left: 1, rows: Infinity, cols: Infinity }) {
    const starts = rowStarts(output);
    const bottom = Math.min(starts.length - 1, window.top - 1 + window.rows);
    /** @type {string[]} */
    const rows = [];
    for (let r = window.top; r <= bottom; r++) {
        let html = "";
        let run = ""; // the cells alike not yet put in
        let runShown = false;
        const flush = () => {
            if (run) html += runShown ? `<span class="shown">${escapeHtml(run)}</span>` : escapeHtml(run);
            run = "";
        };
        let c = 0;
        for (let at = starts[r - 1]; at < starts[r];) {
            const code = /** @type {number} */ (output.codePointAt(at));
            const character = String.fromCodePoint(code);
            at += character.length;
            if (++c < window.left) continue;
            if (c >= window.left + window.cols) break;
            const shown = SHOWN[character];
            if (differing.has(`${r},${c}`)) {
                flush();
                const marks = shown ? "shown differ" : "differ";
                html += `<span data-r="${r}" data-c="${c}" class="${marks}">${escapeHtml(shown ?? character)}</span>`;
                continue;
            }
            if (Boolean(shown) !== runShown) flush();
            runShown = Boolean(shown);
            run += shown ?? character;
        }
        flush();
        rows.push(`<span class="row">${html}</span>`);
    }
    return rows.join("\n");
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
