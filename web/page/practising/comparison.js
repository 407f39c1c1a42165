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
 * SEGMENT of a picture as HTML: each character that shows nothing of itself
 * as SHOWN says, those that go together in one element if SPANS, which a
 * picture of some thousands of cells can afford.
 * @param {string} segment
 * @param {boolean} spans
 */
function cellsHtml(segment, spans) {
    /* eslint-disable-next-line no-control-regex -- ESC is shown as a sign */
    return escapeHtml(segment).replace(/[ \n\x1b\t\r]+/g, (run) => {
        const shown = Array.from(run, (character) => SHOWN[character]).join("");
        return spans ? `<span class="shown">${shown}</span>` : shown;
    });
}

/**
 * A picture as the eye sees it, or the part of it WINDOW gives: each row a
 * line of cells, each shown as SHOWN says, those at the places DIFFERING
 * holds ("row,col") marked, each with its row and column. Cells alike go
 * together, so that a long row is a few elements, not one a cell; in a
 * large picture, blanks and line ends are not set apart at all.
 * @param {string} output
 * @param {Set<string>} differing
 * @param {Window} [window]
 */
export function pictureHtml(output, differing, window = { top: 1, left: 1, rows: Infinity, cols: Infinity }) {
    const starts = rowStarts(output);
    const bottom = Math.min(starts.length - 1, window.top - 1 + window.rows);
    // The columns that differ in each row, in order.
    /** @type {Map<number, number[]>} */
    const byRow = new Map();
    for (const place of differing) {
        const [r, c] = place.split(",").map(Number);
        if (r >= window.top && r <= bottom)
            byRow.set(
                r,
                [...(byRow.get(r) ?? []), c].sort((a, b) => a - b),
            );
    }
    const spans = (bottom - window.top + 1) * Math.min(window.cols, 200) <= 4000;
    /** @type {string[]} */
    const rows = [];
    for (let r = window.top; r <= bottom; r++) {
        const text = output.slice(starts[r - 1], starts[r]);
        // eslint-disable-next-line no-control-regex -- ASCII is a cell a character
        const cells = /^[\x00-\x7f]*$/.test(text) ? text : Array.from(text);
        const shown = cells.slice(window.left - 1, window.left - 1 + window.cols);
        let html = "";
        let from = 0; // the first cell not yet put in, from the window's left
        for (const c of byRow.get(r) ?? []) {
            const at = c - window.left;
            if (at < 0 || at >= shown.length) continue;
            const cell = /** @type {string} */ (shown[at]);
            html += cellsHtml(
                typeof shown === "string" ? shown.slice(from, at) : shown.slice(from, at).join(""),
                spans,
            );
            const marks = SHOWN[cell] ? "shown differ" : "differ";
            html += `<span data-r="${r}" data-c="${c}" class="${marks}">${escapeHtml(SHOWN[cell] ?? cell)}</span>`;
            from = at + 1;
        }
        html += cellsHtml(typeof shown === "string" ? shown.slice(from) : shown.slice(from).join(""), spans);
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
