// An edited program's run: the program the page compiled from an edit runs
// in a worker of its own (program_worker.js), so that the page answers
// whatever it does, and Stop ends it at once however it is stuck. What it
// tells comes to the page through the run's worker (run_worker.js), which
// gathers its writes, over a channel between the two. To the section's
// terminal it is a program like its own (startProgram in wasi.js): its
// writes and reads come from the run's worker, and the answers go back to
// the program's.
import { PAGE_FOLDER, STOPPED, text } from "../running/index.js";

/** @typedef {import("../running/wasi.js").Io} Io */
/** @typedef {import("../running/wasi.js").Program} Program */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("./run_messages.js").FromRun} FromRun */
/** @typedef {import("./run_messages.js").ToProgram} ToProgram */
/** @typedef {import("./run_messages.js").ToRun} ToRun */

/**
 * An edited program started: a program; started, a promise kept once its
 * module is compiled and it begins to run; and, if it records its run, the
 * recording, its steps filled in as they come, so that a run stopped keeps
 * those recorded until then.
 * @typedef {Program & { started: Promise<void>, recording?: Omit<Recording, "program"> }} EditedProgram
 */

/**
 * Starts the compiled PROGRAM (its bytes) under NAME, with io as
 * startProgram takes it, and run as HOW says. Its finished fails with what
 * ended the program when it crashed, an error whose kind is that of the
 * trap (stack, abort, memory, divide or other). A program made to record
 * its run is given its instrumentation's TABLE.
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {string} name
 * @param {Io} io
 * @param {import("../recording/instrument.js").Table | null} [table]
 * @param {import("./run_messages.js").RunOptions} [how]
 * @returns {EditedProgram}
 */
export function startEditedProgram(program, name, io, table = null, how = {}) {
    const runWorker = new Worker(new URL("run_worker.js", PAGE_FOLDER), { type: "module" });
    const programWorker = new Worker(new URL("program_worker.js", PAGE_FOLDER), { type: "module" });
    /** @type {{ resolve: (status: number | "stopped") => void, reject: (error: Error) => void }} */
    let settle = { resolve: () => {}, reject: () => {} };
    /** @type {Promise<number | "stopped">} */
    const finished = new Promise((resolve, reject) => (settle = { resolve, reject }));
    /**
     * @param {"resolve" | "reject"} how
     * @param {any} value
     */
    const end = (how, value) => {
        programWorker.terminate();
        runWorker.terminate();
        settle[how](value);
    };
    /** @param {string} reason */
    const crashed = (reason) => new Error(text("crashed", { reason }));
    /** @type {() => void} */
    let begun = () => {};
    /** @type {Promise<void>} */
    const started = new Promise((resolve) => (begun = resolve));
    // Its facts come with its first steps.
    const recording = /** @type {Omit<Recording, "program">} */ (/** @type {unknown} */ ({ steps: [], capped: false }));
    /** @param {ToProgram} message @param {Transferable[]} [transfer] */
    const tell = (message, transfer = []) => programWorker.postMessage(message, transfer);
    runWorker.addEventListener("message", (/** @type {MessageEvent<FromRun>} */ { data }) => {
        if ("started" in data) {
            begun();
        } else if ("steps" in data) {
            for (const step of data.steps) recording.steps.push(step);
            Object.assign(recording, data.facts);
        } else if ("capped" in data) {
            Object.assign(recording, data.facts, { capped: data.capped });
        } else if ("write" in data) {
            const length = data.write.length;
            Promise.resolve(io.write(data.write)).then(() => tell({ taken: length }));
        } else if ("read" in data) {
            Promise.resolve(io.read(data.read)).then((typed) => tell({ typed }));
        } else if ("exit" in data) {
            end("resolve", data.exit);
        } else if ("crash" in data) {
            const [kind, said] = data.crash;
            end("reject", Object.assign(crashed(kind === "other" ? said : text(`crash_${kind}`)), { kind }));
        }
    });
    // A worker that fails to start, or fails outside its program, ends the
    // run as a crash would, with what the engine said.
    for (const each of [runWorker, programWorker])
        each.addEventListener("error", (event) => end("reject", crashed(event.message)));
    const channel = new MessageChannel();
    runWorker.postMessage(/** @type {ToRun} */ ({ port: channel.port1 }), [channel.port1]);
    tell({ program: program.slice(), name, record: table, how, port: channel.port2 }, [channel.port2]);
    return { finished, started, stop: () => end("resolve", STOPPED), ...(table ? { recording } : {}) };
}
