// An attempt run to be judged: the learner's program, compiled, run in a
// worker of its own as an edit's is (the editor's startEditedProgram), with
// its case's input and then the end of input, and its sleeps ending at
// once. A run that goes on past 10 seconds, or writes more than 16 times
// the target's bytes, is stopped. Its run recorded, for the way it drew
// and for the steps that wrote each cell, is a second run of the program
// compiled to record it, with the same input.
import { fixedStreams, joined } from "./target.js";

/** @typedef {typeof import("../editing/index.js")} Editing */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../recording/instrument.js").Table} Table */

// The longest a run may take, in milliseconds, and how many times the
// target's bytes it may write.
const LONGEST = 10000;
const MOST_TIMES = 16;

/**
 * How a run ended: with its exit status or the crash that ended it, or
 * stopped as it went on too long (time) or wrote too much (bytes); with
 * what it wrote.
 * @typedef {object} AttemptRun
 * @property {Uint8Array} bytes
 * @property {"exited" | "crashed" | "time" | "bytes"} end
 * @property {string} said the exit status, or what ended it
 */

/**
 * Runs the compiled PROGRAM under NAME with INPUT, stopping it once it
 * goes on too long or writes more than MOST_TIMES times TARGET's bytes.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {string} name
 * @param {string} input
 * @param {number} target
 * @returns {Promise<AttemptRun>}
 */
export async function runAttempt(editing, program, name, input, target) {
    /** @type {Uint8Array[]} */
    const written = [];
    let size = 0;
    /** @type {AttemptRun["end"] | null} */
    let stopped = null;
    const streams = fixedStreams(new TextEncoder().encode(input), written);
    const run = editing.startEditedProgram(
        program,
        name,
        {
            write(data) {
                streams.write(data);
                size += data.length;
                if (size > MOST_TIMES * Math.max(target, 1) && !stopped) {
                    stopped = "bytes";
                    run.stop();
                }
            },
            read: streams.read,
        },
        null,
        { sleeps: false },
    );
    const timer = setTimeout(() => {
        stopped ??= "time";
        run.stop();
    }, LONGEST);
    try {
        const status = await run.finished;
        return { bytes: joined(written), end: stopped ?? "exited", said: String(status) };
    } catch (error) {
        return { bytes: joined(written), end: "crashed", said: /** @type {Error} */ (error).message };
    } finally {
        clearTimeout(timer);
    }
}

/**
 * Records a run of PROGRAM, compiled to record it with its TABLE, under
 * NAME with INPUT, its recorder watching the pictures it writes; answers
 * the recording, cut short if it goes on too long, and then said to be
 * capped.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {Table} table
 * @param {string} name
 * @param {string} input
 * @returns {Promise<Recording>}
 */
export async function recordAttempt(editing, program, table, name, input) {
    const streams = fixedStreams(new TextEncoder().encode(input), []);
    const run = editing.startEditedProgram(program, name, { write() {}, read: streams.read }, table, {
        watch: true,
    });
    let late = false;
    const timer = setTimeout(() => {
        late = true;
        run.stop();
    }, LONGEST);
    await run.finished.catch(() => {});
    clearTimeout(timer);
    const recording = /** @type {Recording} */ ({ program: name, ...run.recording });
    // A run stopped as it went on too long is cut short, as one at its cap is.
    if (late) recording.capped = true;
    return recording;
}
