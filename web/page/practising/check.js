// A check of an attempt: the learner's program compiled, run on each case
// of its picture (attempt.js) and judged against the target's output for
// that case (judge.js), what it wrote judged even when the run failed;
// then, unless a run did not end, compiled to record its run and run again
// on each case, its recordings joined as one (joined_recording.js), so
// that each cell the attempt wrote leads to the step that wrote it, and a
// run that failed to the step where it failed (failure.js).
import { recordAttempt, runAttempt } from "./attempt.js";
import { failureOf, withCrash } from "./failure.js";
import { joinRecordings } from "./joined_recording.js";
import { judge } from "./judge.js";
import { verdictOf, worstOf } from "./verdicts.js";
import { alignedWriters } from "./writers.js";

/** @typedef {import("./way.js").Way} Way */
/** @typedef {import("./judge.js").Judgement} Judgement */
/** @typedef {import("./attempt.js").AttemptRun} AttemptRun */
/** @typedef {import("./failure.js").Failure} Failure */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../editing/editor.js").Editor} Editor */
/** @typedef {typeof import("../editing/index.js")} Editing */

/**
 * One case of a check: the input typed ("" but for stairprompt), the
 * target's output, the attempt's run and its output, how it was judged
 * (null when the run did not end), how it failed (null when it ended with
 * status 0, or did not end), where its steps begin in the checked run's
 * recording, as held and as numbered, how many it holds and the number of
 * its last, and the step that wrote each character (each UTF-16 unit) of
 * its output, as numbered, where it was recorded.
 * @typedef {object} Case
 * @property {string} input
 * @property {string} target
 * @property {AttemptRun} run
 * @property {string} output
 * @property {Judgement | null} judgement
 * @property {Failure | null} failure
 * @property {number} start
 * @property {number} shownStart
 * @property {number} steps
 * @property {number} last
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

// The steps a failed run's recording keeps before the step where it
// failed, when its run is longer than a recording holds.
const BEFORE_FAILURE = 10000;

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
            failure: failureOf(run),
            start: 0,
            shownStart: 0,
            steps: 0,
            last: 0,
            writers: [],
        });
    }
    const verdict = worstOf(cases.map(verdictOf));
    const recording = verdict === "not-ended" ? null : await record(editing, editor, name, cases);
    return { source, way, verdict, cases, recording };
}

/**
 * Records the attempt's run on each case, one after another as one
 * recording; notes in each case where its steps begin and the step that
 * wrote each character of its output, and of a case that failed, where. A
 * run that failed past the steps a recording holds is counted to its end
 * first, and then held from the steps before it failed.
 * @param {Editing} editing
 * @param {Editor} editor
 * @param {string} name
 * @param {Case[]} cases
 * @returns {Promise<Recording | null>}
 */
async function record(editing, editor, name, cases) {
    const compiled = await editor.compileEdit(true);
    if (!compiled?.program || !compiled.table) return null;
    const { program, table } = compiled;
    /** @type {Recording[]} */
    const recordings = [];
    for (const [i, input] of inputsOf(name).entries()) {
        const typed = typedFor(input);
        let recording = await recordAttempt(editing, program, table, name, typed);
        if (cases[i].failure && recording.capped) {
            const counted = await recordAttempt(editing, program, table, name, typed, { from: Infinity, cap: 0 });
            if (counted.total)
                recording = await recordAttempt(editing, program, table, name, typed, {
                    from: Math.max(0, counted.total - BEFORE_FAILURE),
                });
        }
        recordings.push(recording);
    }
    const { recording, starts, shownStarts } = joinRecordings(recordings);
    cases.forEach((done, i) => {
        const held = recordings[i];
        const first = held.numbers?.[0]?.[1] ?? 1;
        done.start = starts[i];
        done.shownStart = shownStarts[i];
        done.steps = held.steps.length;
        done.last = held.steps.length ? shownStarts[i] + first + held.steps.length - 1 : 0;
        // Each character written, by the step that wrote it; a held window
        // ends where the output does.
        const writers = held.steps.flatMap((step, k) =>
            Array.from({ length: (step[1] ?? "").length }, () => shownStarts[i] + first + k),
        );
        done.writers = held.numbers ? alignedWriters(writers, done.output) : writers;
        if (done.failure) done.failure = withCrash(done.failure, held, shownStarts[i]);
    });
    return recording;
}
