// The step that wrote a cell of an attempt's output, as its link leads to
// it: that which wrote the character there, or, for one the run never
// wrote, that which wrote the character before it in its row, where the run
// went another way; for a row it never wrote, its last step.
import { rowStarts } from "./judge.js";

/** @typedef {import("./check.js").Case} Case */
/** @typedef {import("./judge.js").Difference} Difference */

/**
 * The character of the case DONE's output whose writer the cell of
 * DIFFERENCE leads to: the character there, or for a cell the run did not
 * write, that before it in its row, where the run went another way; or -1
 * for a row the run never wrote.
 * @param {Case} done
 * @param {Difference} difference
 */
export function writerIndex(done, difference) {
    const starts = rowStarts(done.output);
    if (difference.row > starts.length - 1) return -1;
    const [start, end] = [starts[difference.row - 1], starts[difference.row]];
    // The character of the row at the cell's column, or its last before it.
    let at = start;
    for (let c = 1; c < difference.col && at < end; c++) at += (done.output.codePointAt(at) ?? 0) > 0xffff ? 2 : 1;
    return difference.got === "" ? Math.min(at, end) - 1 : at;
}

/**
 * The step of the checked run, as numbered, that the cell of DIFFERENCE in
 * the case DONE leads to: that which wrote its writer's character
 * (writerIndex), or, for a row the run never wrote, or a character whose
 * writer it does not know, the case's last step, or that where it failed.
 * @param {Case} done
 * @param {Difference} difference
 */
export function writerOf(done, difference) {
    const last = done.failure?.step ?? done.last;
    const at = writerIndex(done, difference);
    return (at >= 0 && done.writers[at]) || last;
}

/**
 * The writers of a windowed run's characters, WRITERS, lined up with its
 * OUTPUT: the run's last characters are the output's last, and those
 * written before its window are known by none.
 * @param {number[]} writers
 * @param {string} output
 */
export function alignedWriters(writers, output) {
    const missing = Math.max(0, output.length - writers.length);
    return [...Array.from({ length: missing }, () => 0), ...writers.slice(-output.length)];
}
