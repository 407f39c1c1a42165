// The judge of an attempt: a learner's output against the target's, the
// bytes the section's own program writes. Both are taken as rows, each up
// to and including its line feed, and row r of one is compared with row r
// of the other, so that a row cut short, or one too long, does not shift
// every row after it. A cell is a character: a Hangul syllable of a prompt
// is one, as is an escape of drain's; a line feed is the last cell of its
// row.
//
// The verdict is same for the same bytes; same-picture when they differ
// only in blanks at the ends of rows, or in line feeds at the end of the
// output, with what differs; and differs otherwise, with every cell that
// differs.

/**
 * A cell that differs: its row and column, from 1, in the target's rows;
 * what belongs there and what the run wrote, each a character, a line feed
 * as itself, or "" where there is none; and, where there is none, whether
 * the row had ended before it, or the whole output.
 * @typedef {object} Difference
 * @property {number} row
 * @property {number} col
 * @property {string} want
 * @property {string} got
 * @property {"row" | "output"} [wantEnded]
 * @property {"row" | "output"} [gotEnded]
 */

/**
 * How the bytes differ when the picture is the same: in the first row
 * whose trailing blanks differ, the blanks the target and the run end it
 * with, and how many rows so differ; and the line feeds each ends its
 * output with, when those differ.
 * @typedef {object} SamePicture
 * @property {{ row: number, want: number, got: number, rows: number } | null} blanks
 * @property {{ want: number, got: number } | null} lineFeeds
 */

/**
 * A verdict on an output.
 * @typedef {{ verdict: "same" } | { verdict: "same-picture", how: SamePicture } | { verdict: "differs", differences: Difference[] }} Judgement
 */

/**
 * TEXT as rows, each an array of its characters, a row's line feed last
 * in it; a last row without one is a row too.
 * @param {string} text
 * @returns {string[][]}
 */
export function rowsOf(text) {
    /** @type {string[][]} */
    const rows = [];
    let row = [];
    for (const character of text) {
        row.push(character);
        if (character === "\n") {
            rows.push(row);
            row = [];
        }
    }
    if (row.length) rows.push(row);
    return rows;
}

/**
 * The cells where the rows of GOT differ from those of WANT.
 * @param {string[][]} want
 * @param {string[][]} got
 * @returns {Difference[]}
 */
function differences(want, got) {
    /** @type {Difference[]} */
    const found = [];
    for (let r = 0; r < Math.max(want.length, got.length); r++) {
        const [a, b] = [want[r] ?? [], got[r] ?? []];
        for (let c = 0; c < Math.max(a.length, b.length); c++) {
            if (a[c] === b[c]) continue;
            /** @type {Difference} */
            const difference = { row: r + 1, col: c + 1, want: a[c] ?? "", got: b[c] ?? "" };
            if (a[c] === undefined) difference.wantEnded = r < want.length ? "row" : "output";
            if (b[c] === undefined) difference.gotEnded = r < got.length ? "row" : "output";
            found.push(difference);
        }
    }
    return found;
}

/**
 * A row's blanks at its end, before its line feed.
 * @param {string[]} row
 */
function trailingBlanks(row) {
    let end = row.at(-1) === "\n" ? row.length - 1 : row.length;
    let blanks = 0;
    while (end > 0 && row[--end] === " ") blanks++;
    return blanks;
}

/**
 * The line feeds TEXT ends with.
 * @param {string} text
 */
function endingLineFeeds(text) {
    let count = 0;
    while (count < text.length && text[text.length - 1 - count] === "\n") count++;
    return count;
}

/**
 * TEXT without blanks at the ends of its rows, nor line feeds at its end.
 * @param {string} text
 */
const picture = (text) => text.replace(/ +$/gm, "").replace(/\n+$/, "");

/**
 * Judges the output GOT against the target WANT, both as text.
 * @param {string} want
 * @param {string} got
 * @returns {Judgement}
 */
export function judge(want, got) {
    if (want === got) return { verdict: "same" };
    const [wanted, gotten] = [rowsOf(want), rowsOf(got)];
    if (picture(want) !== picture(got)) return { verdict: "differs", differences: differences(wanted, gotten) };
    /** @type {SamePicture} */
    const how = { blanks: null, lineFeeds: null };
    // The rows of the picture, the line feeds at the end left out.
    const pictureRows = Math.min(rowsOf(picture(want)).length, wanted.length, gotten.length);
    for (let r = 0; r < pictureRows; r++) {
        const [a, b] = [trailingBlanks(wanted[r]), trailingBlanks(gotten[r])];
        if (a === b) continue;
        if (how.blanks) how.blanks.rows++;
        else how.blanks = { row: r + 1, want: a, got: b, rows: 1 };
    }
    const [a, b] = [endingLineFeeds(want.replace(/ +$/gm, "")), endingLineFeeds(got.replace(/ +$/gm, ""))];
    if (a !== b) how.lineFeeds = { want: a, got: b };
    return { verdict: "same-picture", how };
}
