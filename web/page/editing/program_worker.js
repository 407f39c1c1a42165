// A program compiled from an edit, run in a worker of its own, which the
// page starts for each run beside the run's worker (run_worker.js): one
// that never ends, or never waits, holds up only this worker, which Stop
// ends at once. It runs on the page's own system interface (wasi.js), as
// the page's own programs do; its writes and reads cross to the page, which
// has its terminal and its line discipline (run_messages.js has the
// messages). The page tells it here what to run, and answers it here; all
// it tells goes to the run's worker, through the port the page gives it,
// which passes it on to the page.
//
// It is started with { program, name, how, port } (the program's bytes,
// and how it runs: run_messages.js has RunOptions), and answered its
// { write } with { taken }, the bytes taken, once the terminal has taken
// them, and its { read } with { typed }. It says { exit } with the exit
// status when the program ends, or { crash } with the kind of trap that
// ended it.
//
// A program instrumented to record its run (instrument.js) is started with
// { program, name, record, how, port }, record being the instrumentation's
// table: the recorder (recorder.js, imported only then) writes its run, and
// the worker hands the page its finished steps as { steps, facts } some
// thousands at a time, with the facts they refer to (the recording's files,
// texts and functions), and ends with { facts, capped }, capped telling
// whether the recording stopped at its cap, before the exit or crash. Such
// a run sleeps no time, and hands its writes to the page as they come, a
// batch at a time, for its steps are capped and so are the bytes they
// write.
import { STOPPED, startProgram } from "../running/wasi.js";
import { gatheredWrites } from "./gathered_writes.js";

/** @typedef {import("./run_messages.js").FromRun} FromRun */
/** @typedef {import("./run_messages.js").ToProgram} ToProgram */
/** @typedef {typeof import("../recording/recorder.js")} RecorderModule */
/** @typedef {ReturnType<RecorderModule["makeRecorder"]>} Recorder */

/** @type {MessagePort | null} */
let toRun = null; // the port to the run's worker, given with the program

/**
 * Tells the page MESSAGE, through the run's worker, handing it what
 * TRANSFER names.
 * @param {FromRun} message
 * @param {Transferable[]} [transfer]
 */
const tell = (message, transfer = []) => toRun?.postMessage(message, transfer);

// The most steps a recording holds: 100,000 steps of a program that writes a
// line a step, as the player keeps them with what it needs to go to any of
// them at once, take about 6 MB of the page's memory.
const RECORDED_STEPS = 100000;

// The bytes a run may have with the page that its terminal has not yet
// taken: enough that a program writing line by line never waits on the
// terminal, few enough that one writing without end keeps pace with it.
const AHEAD = 65536;

let ahead = 0; // the bytes with the page, not yet taken
/** @type {(() => void) | null} */
let handOn = null; // the write waiting for room
/** @type {((typed: Uint8Array) => void) | null} */
let answer = null; // the read waiting for a typed line

// A write is handed to the page at once while there is room ahead of the
// terminal, and otherwise once the terminal has taken enough.
const io = {
    /**
     * @param {Uint8Array} data
     * @returns {Promise<void> | void}
     */
    write(data) {
        const send = () => {
            ahead += data.length;
            tell({ write: data }, [data.buffer]);
        };
        if (ahead < AHEAD) return send();
        return new Promise((resolve) => {
            handOn = () => {
                send();
                resolve();
            };
        });
    },
    /**
     * @param {number} most
     * @returns {Promise<Uint8Array>}
     */
    read(most) {
        tell({ read: most });
        return new Promise((resolve) => (answer = resolve));
    },
};

/**
 * What kind of trap ended the program, from what the engine says.
 * @param {unknown} error
 * @returns {[kind: string, said: string]}
 */
function crashOf(error) {
    const said = String(/** @type {{ message?: string } | null} */ (error)?.message ?? error);
    if (error instanceof RangeError || /recursion|call stack/i.test(said)) return ["stack", said];
    if (/unreachable/i.test(said)) return ["abort", said];
    if (/out of bounds|memory access/i.test(said)) return ["memory", said];
    if (/divi(de|sion) by zero|integer divide/i.test(said)) return ["divide", said];
    return ["other", said];
}

// The io of a recorded run: every write and read is told to the recorder;
// writes go to the page in batches, without waiting for the terminal.
/** @param {Recorder} recorder */
function recordingIo(recorder) {
    const batch = gatheredWrites();
    const flush = () => {
        if (!batch.size) return;
        const data = batch.take();
        tell({ write: data }, [data.buffer]);
    };
    return {
        flush,
        /** @param {Uint8Array} data */
        write(data) {
            recorder.write(data);
            batch.add(data);
            if (batch.size >= 65536) flush();
        },
        /** @param {number} most */
        read(most) {
            flush();
            return io.read(most).then((typed) => {
                recorder.read(typed);
                return typed;
            });
        },
    };
}

/**
 * @param {Uint8Array<ArrayBuffer>} bytes
 * @param {string} name
 * @param {import("../recording/instrument.js").Table | null} table
 * @param {import("./run_messages.js").RunOptions} how
 */
async function run(bytes, name, table, how) {
    /** @type {RecorderModule | null} */
    let part = null;
    /** @type {Recorder | null} */
    let recorder = null;
    /** @type {ReturnType<typeof recordingIo> | null} */
    let recordedIo = null;
    /** @type {import("../running/wasi.js").StartOptions} */
    let options = { sleeps: how.sleeps ?? true };
    if (table) {
        // A script of its own, recorder.js, beside this one.
        part = await import("../recording/recorder.js");
        // Each batch of steps comes with the facts they refer to, so that
        // those the page has are a recording even if the run is stopped.
        const made = part.makeRecorder(table, {
            cap: RECORDED_STEPS,
            send: (steps) => tell({ steps, facts: made.facts() }),
            watch: how.watch,
        });
        recorder = made;
        recordedIo = recordingIo(made);
        options = { imports: made.imports, attach: made.attach, sleeps: false };
    }
    /** @type {{ exit: number | typeof STOPPED } | { crash: [string, string] }} */
    let end;
    try {
        const module = await WebAssembly.compile(bytes);
        end = { exit: await startProgram(module, name, recordedIo ?? io, options).finished };
    } catch (error) {
        // A recording at its cap stops the program, as Stop would.
        end = part && error === part.CAPPED ? { exit: STOPPED } : { crash: crashOf(error) };
    }
    if (recorder && recordedIo) {
        const capped = "exit" in end && end.exit === STOPPED;
        recordedIo.flush();
        recorder.finish(capped);
        tell({ facts: recorder.facts(), capped });
    }
    tell(end);
}

addEventListener("message", (/** @type {MessageEvent<ToProgram>} */ { data }) => {
    if ("program" in data) {
        toRun = data.port;
        run(data.program, data.name, data.record, data.how);
    } else if ("taken" in data) {
        ahead -= data.taken;
        if (ahead >= AHEAD) return;
        const next = handOn;
        handOn = null;
        next?.();
    } else if ("typed" in data) {
        const give = /** @type {(typed: Uint8Array) => void} */ (answer);
        answer = null;
        give(data.typed);
    }
});
