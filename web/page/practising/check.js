// A check of an attempt: the learner's program compiled, run on each case
// of its picture (attempt.js) and judged against the target's output for
// that case (judge.js); then, unless a run did not end, compiled to record
// its run and run again on each case, its recordings joined as one
// (joined_recording.js), so that each cell the attempt wrote leads to the
// step that wrote it.
import { recordAttempt, runAttempt } from "./attempt.js";
import { joinRecordings } from "./joined_recording.js";
import { judge, rowsOf } from "./judge.js";

/** @typedef {import("./way.js").Way} Way */
/** @typedef {import("./judge.js").Judgement} Judgement */
/** @typedef {import("./judge.js").Difference} Difference */
/** @typedef {import("./attempt.js").AttemptRun} AttemptRun */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../editing/editor.js").Editor} Editor */
/** @typedef {typeof import("../editing/index.js")} Editing */

/**
 * One case of a check: the input typed ("" but for stairprompt), the
 * target's output, the attempt's run and its output, how it was judged
 * (null when the run did not end), where its steps begin in the checked
 * run's recording and how many it has, and the step that wrote each
 * character of its recorded output.
 * @typedef {object} Case
 * @property {string} input
 * @property {string} target
 * @property {AttemptRun} run
 * @property {string} output
 * @property {Judgement | null} judgement
 * @property {number} start
 * @property {number} steps
 * @property {number[]} writers
 */

/**
 * A check done: of which source, by which way; its verdict, the worst of
 * its cases'; its cases; and the recording of its runs, one after another.
 * @typedef {object} Check
 * @property {string} source
 * @property {Way} way
 * @property {string} verdict
 * @property {Case[]} cases
 * @property {Recording | null} recording
 */

// stairprompt's counts, each a case: none, one, a few, fewer than none and many.
export const COUNTS = ["0", "1", "5", "-3", "20"];

// The verdicts of a run that ended, the best first, and of one that did not.
const VERDICTS = ["same", "same-picture", "differs", "not-ended"];

/**
 * The counts NAME's cases are typed, or one case with none.
 * @param {string} name
 * @returns {(string | null)[]}
 */
export const inputsOf = (name) => (name === "stairprompt" ? COUNTS : [null]);

/**
 * What a case's program is given: its count and a line's end, or nothing.
 * @param {string | null} input
 */
export const typedFor = (input) => (input === null ? "" : `${input}\n`);

/**
 * The verdict on a case.
 * @param {Case} done
 */
export const verdictOf = (done) => (done.judgement ? done.judgement.verdict : "not-ended");

/**
 * Checks SOURCE, what EDITOR holds, drawing NAME's picture by WAY, against
 * WANTED, the target's output for each case: answers the check, or
 * "not-compiled", or null when it could not be compiled for another
 * reason (the page from disk, or the compiler broken), as the editor says.
 * @param {Editing} editing
 * @param {Editor} editor
 * @param {string} name
 * @param {Way} way
 * @param {string} source
 * @param {string[]} wanted
 * @returns {Promise<Check | "not-compiled" | null>}
 */
export async function checkAttempt(editing, editor, name, way, source, wanted) {
    const compiled = await editor.compileEdit(false);
    if (!compiled) return editor.status() === "failed" || editor.status() === "refused" ? "not-compiled" : null;
    const program = /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
    /** @type {Case[]} */
    const cases = [];
    for (const [i, input] of inputsOf(name).entries()) {
        const target = wanted[i];
        const run = await runAttempt(editing, program, name, typedFor(input), new TextEncoder().encode(target).length);
        const output = new TextDecoder().decode(run.bytes);
        const ended = run.end === "exited" || run.end === "crashed";
        cases.push({
            input: input ?? "",
            target,
            run,
            output,
            judgement: ended ? judge(target, output) : null,
            start: 0,
            steps: 0,
            writers: [],
        });
    }
    const verdict = cases.map(verdictOf).reduce((a, b) => (VERDICTS.indexOf(a) >= VERDICTS.indexOf(b) ? a : b));
    const recording = verdict === "not-ended" ? null : await record(editing, editor, name, cases);
    return { source, way, verdict, cases, recording };
}

/**
 * Records the attempt's run on each case, one after another as one
 * recording; notes in each case where its steps begin and the step that
 * wrote each character of its output.
 * @param {Editing} editing
 * @param {Editor} editor
 * @param {string} name
 * @param {Case[]} cases
 * @returns {Promise<Recording | null>}
 */
async function record(editing, editor, name, cases) {
    const compiled = await editor.compileEdit(true);
    if (!compiled?.program || !compiled.table) return null;
    /** @type {Recording[]} */
    const recordings = [];
    for (const input of inputsOf(name))
        recordings.push(await recordAttempt(editing, compiled.program, compiled.table, name, typedFor(input)));
    const { recording, starts } = joinRecordings(recordings);
    cases.forEach((done, i) => {
        done.start = starts[i];
        done.steps = recordings[i].steps.length;
        recordings[i].steps.forEach((step, k) =>
            done.writers.push(...Array.from(step[1] ?? "", () => starts[i] + k + 1)),
        );
    });
    return recording;
}

/**
 * The step of the checked run that wrote the cell of DIFFERENCE in the case
 * DONE, or, where the run wrote nothing there, the case's last step.
 * @param {Case} done
 * @param {Difference} difference
 */
export function writerOf(done, difference) {
    const rows = rowsOf(done.output);
    let at = 0;
    for (let r = 0; r < difference.row - 1 && r < rows.length; r++) at += rows[r].length;
    const written = difference.got !== "" && difference.row <= rows.length;
    return (written && done.writers[at + difference.col - 1]) || done.start + done.steps;
}
