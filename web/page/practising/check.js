// A check of an attempt: the learner's program compiled, run on each case
// (attempt.js) and judged against that case's target (judge.js), what it
// wrote judged even when the run failed; then, unless a run did not end,
// compiled to record its run and run again on each case, its recordings
// joined as one (joined_recording.js), so that each cell the attempt wrote
// leads to the step that wrote it, and a run that failed to the step where
// it failed (failure.js). A case too large to record whole, as a judge's
// largest sizes are, is counted instead, its recorder noting only the steps
// that wrote the cells that differ (long_cases.js); its steps are recorded
// when one is asked for. Practice checks its picture's cases so, and the
// exercises theirs.
import { recordAttempt, runAttempt } from "./attempt.js";
import { failureOf, withCrash } from "./failure.js";
import { joinRecordings } from "./joined_recording.js";
import { judge } from "./judge.js";
import { BIG, countWriters } from "./long_cases.js";
import { verdictOf, worstOf } from "./verdicts.js";
import { alignedWriters } from "./writers.js";

/** @typedef {import("./way.js").Way} Way */
/** @typedef {import("./judge.js").Judgement} Judgement */
/** @typedef {import("./attempt.js").AttemptRun} AttemptRun */
/** @typedef {import("./failure.js").Failure} Failure */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../editing/editor.js").Editor} Editor */
/** @typedef {typeof import("../editing/index.js")} Editing */
/** @typedef {import("../editing/compiling.js").Compiled} Compiled */

/**
 * A case to check an attempt on: what names it (a count typed, or ""),
 * what it is typed, its target, and the longest its run may take, in ms.
 * @typedef {object} CaseToCheck
 * @property {string} input
 * @property {string} typed
 * @property {string} target
 * @property {number} [longest]
 * @property {boolean} [hidden]
 */

/**
 * One case of a check: the input that names it, and what it was typed;
 * the target's output, the attempt's run and its output, how it was judged
 * (null when the run did not end), how it failed (null when it ended with
 * status 0, or did not end); where its steps begin in the checked run's
 * recording, as held and as numbered, how many it holds and the number of
 * its last, and the step that wrote each character (each UTF-16 unit) of
 * its output, as numbered, where it was recorded; whether it is held at
 * all, or only counted, its steps to be recorded when asked for; and, where
 * it is held, its own run's recording, numbered as in the check's.
 * @typedef {object} Case
 * @property {string} input
 * @property {string} typed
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
 * @property {boolean} counted
 * @property {Recording} [recording]
 * @property {boolean} [hidden]
 */

/**
 * A check done: of which source, by which way; its verdict, the worst of
 * its cases'; its cases; the recording of its runs, one after another; and
 * the program compiled to record them, for a case's steps asked for later.
 * @typedef {object} Check
 * @property {string} source
 * @property {string} way
 * @property {string} verdict
 * @property {Case[]} cases
 * @property {Recording | null} recording
 * @property {Compiled | null} recorder
 */

/**
 * How many bytes TEXT takes in UTF-8, without making them: a target may be
 * megabytes of stars and blanks.
 * @param {string} text
 */
export function utf8Length(text) {
    // eslint-disable-next-line no-control-regex -- ASCII is a byte a character
    if (!/[^\x00-\x7f]/.test(text)) return text.length;
    return new TextEncoder().encode(text).length;
}

/** A promise kept in a task of its own, after what the page has to do. */
const nextTask = () => new Promise((next) => setTimeout(next));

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
export function checkAttempt(editing, editor, name, way, source, wanted) {
    const cases = inputsOf(name).map((input, i) => ({ input: input ?? "", typed: typedFor(input), target: wanted[i] }));
    return checkCases(editing, editor, name, way, source, cases);
}

/**
 * Checks SOURCE, what EDITOR holds, run under NAME, by WAY, on each of
 * CASES: answers as checkAttempt does.
 * @param {Editing} editing
 * @param {Editor} editor
 * @param {string} name
 * @param {string} way
 * @param {string} source
 * @param {CaseToCheck[]} toCheck
 * @returns {Promise<Check | "not-compiled" | null>}
 */
export async function checkCases(editing, editor, name, way, source, toCheck) {
    const compiled = await editor.compileEdit(false);
    if (!compiled) return editor.status() === "failed" || editor.status() === "refused" ? "not-compiled" : null;
    const program = /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
    // The program that records its run is compiled as the cases run, and a
    // large case that differs, or failed, is counted as soon as it is judged,
    // as the next run: two things at once where the machine can do two.
    const recorderReady = editor.compileEdit(true);
    /** @type {Map<Case, ReturnType<typeof countWriters>>} */
    const counting = new Map();
    /** @type {Case[]} */
    const cases = [];
    // The largest cases run first, so that their counts, the longest part of
    // a check, begin as soon as they can; each case keeps its place.
    const order = toCheck.map((_, i) => i).sort((a, b) => toCheck[b].target.length - toCheck[a].target.length);
    for (const i of order) {
        const { input, typed, target, longest, hidden } = toCheck[i];
        const run = await runAttempt(editing, program, name, typed, utf8Length(target), longest);
        // A judge's largest case is megabytes: its bytes read, and judged,
        // each in a task of its own, so that the page answers meanwhile.
        await nextTask();
        const output = new TextDecoder().decode(run.bytes);
        const ended = run.end === "exited" || run.end === "crashed";
        await nextTask();
        cases[i] = {
            hidden,
            input,
            typed,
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
            counted: false,
        };
        const done = cases[i];
        if (
            (done.target.length > BIG || done.output.length > BIG) &&
            (done.failure || done.judgement?.verdict !== "same")
        )
            counting.set(
                done,
                recorderReady.then((ready) =>
                    ready?.program && ready.table
                        ? countWriters(
                              editing,
                              /** @type {Uint8Array<ArrayBuffer>} */ (ready.program),
                              ready.table,
                              name,
                              done,
                          )
                        : { recording: { files: [], text: {}, functions: [], steps: [] }, asked: [] },
                ),
            );
        await nextTask();
    }
    const verdict = worstOf(cases.map(verdictOf));
    const recorder = await recorderReady;
    if (verdict === "not-ended") return { source, way, verdict, cases, recording: null, recorder: null };
    const recording =
        recorder?.program && recorder.table ? await record(editing, recorder, name, cases, counting) : null;
    return { source, way, verdict, cases, recording, recorder };
}

/**
 * The count of a run of PROGRAM, compiled to record it with its TABLE,
 * under NAME, given TYPED: a recording that holds no step, but says how
 * many the run took and where a crash left it.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {import("../recording/instrument.js").Table} table
 * @param {string} name
 * @param {string} typed
 */
const countedRecording = (editing, program, table, name, typed) =>
    recordAttempt(editing, program, table, name, typed, { from: Infinity, cap: 0, watch: false });

/**
 * Records the attempt's run on each case, one after another as one
 * recording, but for a case too large to record whole, which is counted;
 * notes in each case where its steps begin and the step that wrote each
 * character of its output (of a counted one, each that a cell that
 * differs leads to), and of a case that failed, where. A run that failed
 * past the steps a recording holds is counted to its end first, and then
 * held from the steps before it failed.
 * @param {Editing} editing
 * @param {Compiled} compiled
 * @param {string} name
 * @param {Case[]} cases
 * @param {Map<Case, ReturnType<typeof countWriters>>} counting the counts begun already
 * @returns {Promise<Recording>}
 */
async function record(editing, compiled, name, cases, counting) {
    const program = /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
    const table = /** @type {import("../recording/instrument.js").Table} */ (compiled.table);
    /** @type {Recording[]} */
    const recordings = [];
    /** @type {Map<Case, number[]>} */
    const asked = new Map(); // the characters each counted case's writers were noted for
    // A case is recorded whole where a link may lead into it (it differs,
    // or failed), or to judge the ways the run drew (a case shown, or the
    // first); another only needs how many steps it took, for the numbers of
    // those after it, and is counted; and one after which no case is
    // recorded or counted leads nowhere, and is not even counted.
    const anyShown = cases.some((done) => !done.hidden);
    const leadsTo = (/** @type {Case} */ done) =>
        Boolean(done.failure) || (done.judgement !== null && done.judgement.verdict !== "same");
    const wholly = (/** @type {Case} */ done, /** @type {number} */ i) =>
        !done.counted && (leadsTo(done) || !done.hidden || (!anyShown && i === 0));
    const leadsNowhere = (/** @type {number} */ i) =>
        cases.slice(i).every((done, k) => !leadsTo(done) && !wholly(done, i + k));
    for (const done of cases) done.counted = done.target.length > BIG || done.output.length > BIG;
    for (const [i, done] of cases.entries()) {
        if (!wholly(done, i) && leadsNowhere(i)) {
            recordings.push({ files: [], text: {}, functions: [], steps: [] });
            asked.set(done, []);
            continue;
        }
        if (done.counted) {
            const counted = await (counting.get(done) ?? countWriters(editing, program, table, name, done));
            asked.set(done, counted.asked);
            recordings.push(counted.recording);
            continue;
        }
        if (!wholly(done, i)) {
            recordings.push(await countedRecording(editing, program, table, name, done.typed));
            continue;
        }
        let recording = await recordAttempt(editing, program, table, name, done.typed);
        if (done.failure && recording.capped) {
            const counted = await countedRecording(editing, program, table, name, done.typed);
            if (counted.total)
                recording = await recordAttempt(editing, program, table, name, done.typed, {
                    from: Math.max(0, counted.total - BEFORE_FAILURE),
                });
        }
        recordings.push(recording);
    }
    const { recording, starts, shownStarts } = joinRecordings(recordings);
    cases.forEach((done, i) => {
        const held = recordings[i];
        done.start = starts[i];
        done.shownStart = shownStarts[i];
        if (done.failure) done.failure = withCrash(done.failure, held, shownStarts[i]);
        if (done.counted) {
            // What the count noted, by the character of the output it asked about.
            done.writers = [];
            (held.writers ?? []).forEach((step, k) => {
                if (step) done.writers[/** @type {number[]} */ (asked.get(done))[k]] = shownStarts[i] + step;
            });
            done.last = held.total ? shownStarts[i] + held.total : 0;
            return;
        }
        const first = held.numbers?.[0]?.[1] ?? 1;
        done.steps = held.steps.length;
        done.last = held.steps.length ? shownStarts[i] + first + held.steps.length - 1 : 0;
        // Its own run, numbered as in the check's, for a player of it alone.
        if (held.steps.length) done.recording = { ...held, numbers: [[1, shownStarts[i] + first]] };
        // Each character written, by the step that wrote it; a held window
        // ends where the output does.
        const writers = held.steps.flatMap((step, k) =>
            Array.from({ length: (step[1] ?? "").length }, () => shownStarts[i] + first + k),
        );
        done.writers = held.numbers ? alignedWriters(writers, done.output) : writers;
    });
    return recording;
}
