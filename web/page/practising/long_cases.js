// A case too large to record whole, as a judge's largest sizes are (a
// triangle of 3,072 rows writes 18.9 MB, in tens of millions of steps): its
// run is counted, its recorder holding no step but noting the step that
// wrote each character a cell that differs leads to (writers.js), how many
// steps the run took, and where a crash left it. Its steps are recorded
// when one is asked for, held from some thousands of steps before it
// (recordStepsOf).
import { recordAttempt } from "./attempt.js";
import { writerIndex } from "./writers.js";

/** @typedef {import("./check.js").Case} Case */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../recording/instrument.js").Table} Table */
/** @typedef {typeof import("../editing/index.js")} Editing */

// The most characters of output, or of a target, a case is recorded whole for.
export const BIG = 262144;

// The steps held before the step asked for, and after it.
const BEFORE = 10000;
const AFTER = 200;

// The longest a count or a recording of a case may take, in ms.
const LONGEST = 60000;

/**
 * The bytes of TEXT's UTF-8 before each of its characters AT (UTF-16
 * indexes, in order).
 * @param {string} text
 * @param {number[]} at
 */
function byteOffsets(text, at) {
    // eslint-disable-next-line no-control-regex -- ASCII is a byte a character
    if (!/[^\x00-\x7f]/.test(text)) return at;
    const found = [];
    let bytes = 0;
    let i = 0;
    for (const index of at) {
        for (; i < index; i++) {
            const code = text.charCodeAt(i);
            bytes +=
                code < 0x80
                    ? 1
                    : code < 0x800
                      ? 2
                      : code >= 0xd800 && code < 0xdc00
                        ? 4
                        : code >= 0xdc00 && code < 0xe000
                          ? 0
                          : 3;
        }
        found.push(bytes);
    }
    return found;
}

/**
 * The count of the case DONE's run of PROGRAM, compiled with its TABLE to
 * record it, under NAME: a recording that holds no step but says how many
 * the run took and where a crash left it, with the step that wrote each
 * character its cells that differ lead to, by those characters (ASKED).
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {Table} table
 * @param {string} name
 * @param {Case} done
 * @returns {Promise<{ recording: Recording, asked: number[] }>}
 */
export async function countWriters(editing, program, table, name, done) {
    const differences = done.judgement && done.judgement.verdict !== "same" ? done.judgement.differences : [];
    const asked = [...new Set(differences.map((difference) => writerIndex(done, difference)))]
        .filter((at) => at >= 0)
        .sort((a, b) => a - b);
    const recording = await recordAttempt(editing, program, table, name, done.typed, {
        from: Infinity,
        cap: 0,
        watch: false,
        bytes: byteOffsets(done.output, asked),
        longest: LONGEST,
    });
    return { recording, asked };
}

/**
 * The steps of the case DONE's run of PROGRAM around its step K (counted
 * in the run, from 1): a recording held from some thousands of steps
 * before it to a few after, numbered from the case's start on.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {Table} table
 * @param {string} name
 * @param {Case} done
 * @param {number} k
 * @returns {Promise<Recording>}
 */
export async function recordStepsOf(editing, program, table, name, done, k) {
    const from = Math.max(0, k - BEFORE);
    const recording = await recordAttempt(editing, program, table, name, done.typed, {
        from,
        cap: k - from + AFTER,
        watch: false,
        longest: LONGEST,
    });
    const first = recording.numbers?.[0]?.[1] ?? 1;
    return { ...recording, numbers: [[1, done.shownStart + first]] };
}
