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
// output, with what differs; and differs otherwise. Either way every cell
// that differs is found, a blank missing at a row's end and a last line
// feed missing among them, the first `most` of them kept.
//
// Outputs may be tens of megabytes (a judge's largest sizes), so rows are
// compared as strings, and only a row that differs is taken apart; nothing
// here takes longer than a pass over both.

// The most cells that differ a judgement keeps; all are counted.
export const MOST = 20000;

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
 * A verdict on an output; but for same, with the cells that differ (the
 * first `most`) and how many differ in all.
 * @typedef {{ verdict: "same" } | { verdict: "same-picture", how: SamePicture, differences: Difference[], count: number } | { verdict: "differs", differences: Difference[], count: number }} Judgement
 */

/**
 * Where each row of TEXT begins, and where the text ends: row r runs from
 * starts[r] up to starts[r + 1], its line feed last in it; a last row
 * without one is a row too.
 * @param {string} text
 * @returns {number[]}
 */
export function rowStarts(text) {
    const starts = [0];
    for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
    if (starts.at(-1) !== text.length) starts.push(text.length);
    return starts;
}

/**
 * TEXT's rows, each a string, its line feed last in it.
 * @param {string} text
 * @returns {string[]}
 */
export function rowsOf(text) {
    const starts = rowStarts(text);
    return starts.slice(0, -1).map((start, r) => text.slice(start, starts[r + 1]));
}

/**
 * The cells where the rows of GOT differ from those of WANT: the first
 * MOST of them, and how many there are.
 * @param {string[]} want
 * @param {string[]} got
 * @param {number} most
 */
function differences(want, got, most) {
    /** @type {Difference[]} */
    const found = [];
    let count = 0;
    for (let r = 0; r < Math.max(want.length, got.length); r++) {
        if (want[r] === got[r]) continue;
        const [a, b] = [Array.from(want[r] ?? ""), Array.from(got[r] ?? "")];
        for (let c = 0; c < Math.max(a.length, b.length); c++) {
            if (a[c] === b[c]) continue;
            if (++count > most) continue;
            /** @type {Difference} */
            const difference = { row: r + 1, col: c + 1, want: a[c] ?? "", got: b[c] ?? "" };
            // A row ended by its line feed, or by the end of the output.
            if (a[c] === undefined) difference.wantEnded = a.at(-1) === "\n" ? "row" : "output";
            if (b[c] === undefined) difference.gotEnded = b.at(-1) === "\n" ? "row" : "output";
            found.push(difference);
        }
    }
    return { differences: found, count };
}

/**
 * A row's blanks at its end, before its line feed.
 * @param {string} row
 */
function trailingBlanks(row) {
    let end = row.endsWith("\n") ? row.length - 1 : row.length;
    let blanks = 0;
    while (end > 0 && row.charCodeAt(--end) === 0x20) blanks++;
    return blanks;
}

/**
 * ROW without its line feed nor the blanks before it.
 * @param {string} row
 */
function trimmed(row) {
    const end = row.endsWith("\n") ? row.length - 1 : row.length;
    return row.slice(0, end - trailingBlanks(row));
}

/**
 * How many of ROWS draw something: those up to the last that holds more
 * than blanks.
 * @param {string[]} rows
 */
function pictureRowsOf(rows) {
    let count = rows.length;
    while (count > 0 && trimmed(rows[count - 1]) === "") count--;
    return count;
}

/**
 * Whether WANT and GOT draw the same picture: the same rows, but for
 * blanks at their ends and empty rows after the last; a row that is the
 * same is not taken apart.
 * @param {string[]} want
 * @param {string[]} got
 */
function samePicture(want, got) {
    const rows = pictureRowsOf(want);
    if (pictureRowsOf(got) !== rows) return false;
    for (let r = 0; r < rows; r++) if (want[r] !== got[r] && trimmed(want[r]) !== trimmed(got[r])) return false;
    return true;
}

/**
 * The line feeds ROWS end with, once blanks at the ends of rows are left out.
 * @param {string[]} rows
 */
function endingLineFeeds(rows) {
    let count = 0;
    for (let r = rows.length - 1; r >= 0; r--) {
        const row = rows[r];
        const blank = trailingBlanks(row) === row.length - (row.endsWith("\n") ? 1 : 0);
        if (row.endsWith("\n")) count++;
        if (!blank) break;
    }
    return count;
}

/**
 * Judges the output GOT against the target WANT, both as text, keeping the
 * first MOST cells that differ.
 * @param {string} want
 * @param {string} got
 * @param {number} [most]
 * @returns {Judgement}
 */
export function judge(want, got, most = MOST) {
    if (want === got) return { verdict: "same" };
    const [wanted, gotten] = [rowsOf(want), rowsOf(got)];
    const found = differences(wanted, gotten, most);
    if (!samePicture(wanted, gotten)) return { verdict: "differs", ...found };
    /** @type {SamePicture} */
    const how = { blanks: null, lineFeeds: null };
    // The rows of the picture, the line feeds at the end left out.
    const pictureRows = Math.min(pictureRowsOf(wanted), wanted.length, gotten.length);
    for (let r = 0; r < pictureRows; r++) {
        const [a, b] = [trailingBlanks(wanted[r]), trailingBlanks(gotten[r])];
        if (a === b) continue;
        if (how.blanks) how.blanks.rows++;
        else how.blanks = { row: r + 1, want: a, got: b, rows: 1 };
    }
    const [a, b] = [endingLineFeeds(wanted), endingLineFeeds(gotten)];
    if (a !== b) how.lineFeeds = { want: a, got: b };
    return { verdict: "same-picture", how, ...found };
}
