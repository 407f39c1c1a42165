// An attempt run to be judged: the learner's program, compiled, run in a
// worker of its own as an edit's is (the editor's startEditedProgram), given
// its case's input whole and then the end of input, its sleeps ending at
// once. A run that goes on past its case's time (10 seconds unless the case
// gives longer), or writes more than 16 times the target's bytes (or, of a
// target of megabytes, 16 MiB more than it), is stopped; the worker stops
// it at that byte itself, so that the page is never handed more. Its run recorded, for the way it
// drew and for the steps that wrote each cell, is a second run of the
// program compiled to record it, with the same input.
import { joined } from "./target.js";

/** @typedef {typeof import("../editing/index.js")} Editing */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../recording/instrument.js").Table} Table */
/** @typedef {import("../editing/run_messages.js").RunOptions} RunOptions */

// The longest a run may take, in milliseconds, and how many times the
// target's bytes it may write, and how many more at most.
export const LONGEST = 10000;
export const MOST_TIMES = 16;
const STARTING = 120000;
const MOST_MORE = 16 * 1024 * 1024;

/**
 * How a run ended: with its exit status or the crash that ended it, or
 * stopped as it went on too long (time) or wrote too much (bytes); with
 * what it wrote; and of a crash, the kind of trap (stack, abort, memory,
 * divide or other).
 * @typedef {object} AttemptRun
 * @property {Uint8Array} bytes
 * @property {"exited" | "crashed" | "time" | "bytes"} end
 * @property {string} said the exit status, or what ended it
 * @property {string} [trap]
 * @property {number} [longest] the longest it might take, in ms
 */

/**
 * Runs the compiled PROGRAM under NAME with INPUT, stopping it once it
 * goes on past LONGEST ms or writes more than MOST_TIMES times TARGET's
 * bytes.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {string} name
 * @param {string} input
 * @param {number} target
 * @param {number} [longest]
 * @returns {Promise<AttemptRun>}
 */
export async function runAttempt(editing, program, name, input, target, longest = LONGEST) {
    /** @type {Uint8Array[]} */
    const written = [];
    let size = 0;
    const most = Math.min(MOST_TIMES * Math.max(target, 1), target + MOST_MORE);
    /** @type {AttemptRun["end"] | null} */
    let stopped = null;
    const run = editing.startEditedProgram(
        program,
        name,
        {
            write(data) {
                written.push(data);
                size += data.length;
                if (size > most) stopped ??= "bytes";
            },
            read: () => new Uint8Array(0),
        },
        null,
        { sleeps: false, input: new TextEncoder().encode(input), most, paced: false },
    );
    // Its time runs once it has started: a worker may take a while to start
    // on a busy machine, which is not the program's doing (WebKit, as a page
    // has just opened and compiled its compiler, has been seen to take over
    // ten seconds to start one). One that has not started in STARTING is
    // stopped all the same.
    /** @type {ReturnType<typeof setTimeout> | undefined} */
    let timer;
    const stop = () => {
        stopped ??= "time";
        run.stop();
    };
    timer = setTimeout(stop, Math.max(longest, STARTING));
    const timed = Promise.race([
        run.started,
        run.finished.then(
            () => {},
            () => {},
        ),
    ]).then(() => {
        clearTimeout(timer);
        timer = setTimeout(stop, longest);
    });
    try {
        const status = await run.finished;
        const end = stopped ?? "exited";
        // Joined in a task of its own: a judge's largest case is megabytes.
        await new Promise((next) => setTimeout(next));
        return { bytes: joined(written).subarray(0, most + 1), end, said: String(status), longest };
    } catch (error) {
        const { message, kind } = /** @type {Error & { kind?: string }} */ (error);
        return { bytes: joined(written), end: "crashed", said: message, trap: kind ?? "other" };
    } finally {
        await timed;
        clearTimeout(timer);
    }
}

/**
 * Records a run of PROGRAM, compiled to record it with its TABLE, under
 * NAME with INPUT, its recorder watching the pictures it writes, and as
 * HOW says besides (the steps it holds, those only counted, the bytes whose
 * writers it notes); answers the recording, said to be capped when it
 * stopped before the run's end, at its cap or as it went on too long.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {Table} table
 * @param {string} name
 * @param {string} input
 * @param {RunOptions} [how]
 * @returns {Promise<Recording>}
 */
export async function recordAttempt(editing, program, table, name, input, how = {}) {
    const run = editing.startEditedProgram(program, name, { write() {}, read: () => new Uint8Array(0) }, table, {
        watch: true,
        input: new TextEncoder().encode(input),
        most: 0,
        longest: LONGEST,
        ...how,
    });
    // The recorder stops itself when it is late; this is for a worker that
    // cannot tell it.
    let late = false;
    const timer = setTimeout(
        () => {
            late = true;
            run.stop();
        },
        2 * (how.longest ?? LONGEST),
    );
    await run.finished.catch(() => {});
    clearTimeout(timer);
    const recording = /** @type {Recording} */ ({ program: name, ...run.recording });
    if (late) recording.capped = true;
    return recording;
}
