// An edited run longer than a recording holds, held by its last steps: a
// program that clears a canvas of 10,000 by 10,000 cells before it draws
// spends its first hundred thousand steps, and more, clearing, and a player
// of those never reaches its picture. Its run is counted to its end, given
// the input it read, and recorded again from the steps before its end (the
// recorder's counting, recorder.js); the player then holds those, its first
// standing for all before, and says so. A run that does not end within 10
// seconds, or reads past what it was given, keeps its first steps.

import { text } from "../running/index.js";

/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../recording/instrument.js").Table} Table */
/** @typedef {typeof import("../editing/index.js")} Editing */

// The steps held, as many as a recording holds, and how long a count may take.
const HELD = 100000;
const LONGEST = 10000;

/**
 * A run of PROGRAM, compiled to record it with its TABLE, under NAME, given
 * TYPED and then the end of input, recorded as HOW says.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {Table} table
 * @param {string} name
 * @param {string} typed
 * @param {import("../editing/run_messages.js").RunOptions} how
 * @returns {Promise<{ recording: Omit<Recording, "program">, end: string }>}
 */
async function recorded(editing, program, table, name, typed, how) {
    const input = new TextEncoder().encode(typed);
    const run = editing.startEditedProgram(program, name, { write() {}, read: () => new Uint8Array(0) }, table, {
        sleeps: false,
        input,
        most: 0,
        watch: false,
        longest: LONGEST,
        ...how,
    });
    const end = await run.finished.then(
        (status) => text("exit_status", { status }),
        (error) => /** @type {Error} */ (error).message,
    );
    return { recording: /** @type {Omit<Recording, "program">} */ (run.recording), end };
}

/**
 * The last steps of the run RECORDING holds the first of, with how the run
 * ended, or null when they cannot be had: PROGRAM compiled to record it
 * with its TABLE, under NAME.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {Table} table
 * @param {string} name
 * @param {Recording} recording
 * @returns {Promise<{ recording: Recording, end: string } | null>}
 */
export async function lastSteps(editing, program, table, name, recording) {
    const typed = recording.typed ?? "";
    const { recording: counted } = await recorded(editing, program, table, name, typed, { from: Infinity, cap: 0 });
    // One that read past what it was given runs otherwise than it did.
    if (!counted.total || (counted.typed ?? "") !== typed || counted.total <= HELD) return null;
    const { recording: held, end } = await recorded(editing, program, table, name, typed, {
        from: counted.total - HELD + 1,
        cap: HELD,
    });
    if (!held.steps.length) return null;
    return { recording: { program: name, ...held, total: counted.total, capped: false }, end };
}
