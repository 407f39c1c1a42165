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

/** @type {Uint8Array | null} */
let given = null; // the input the run was given whole, if it was
let most = Infinity; // the most bytes the run may write
let paced = true; // whether its writes wait for the page to take those before
let sentBytes = 0; // the bytes it has written
let over = false; // whether it has written more than it may
/** @type {import("../running/wasi.js").Program | null} */
let running = null; // the program, once started

// A write is handed to the page at once while there is room ahead of the
// terminal, and otherwise once the terminal has taken enough. A run given
// its input whole reads it here, then the end of input, and asks the page
// for nothing: one that reads without end keeps only this worker busy.
const io = {
    /**
     * @param {Uint8Array} data
     * @returns {Promise<void> | void}
     */
    write(data) {
        // A run that writes more than it may is stopped here, the page
        // given a byte past its most, to tell it so, and no more.
        if (sentBytes + data.length > most) {
            const part = data.slice(0, Math.max(0, most + 1 - sentBytes));
            sentBytes += part.length;
            if (part.length) tell({ write: part }, [part.buffer]);
            // It waits here for good, and is stopped, now or once started.
            over = true;
            running?.stop();
            return new Promise(() => {});
        }
        sentBytes += data.length;
        const send = () => {
            ahead += data.length;
            tell({ write: data }, [data.buffer]);
        };
        if (ahead < AHEAD || !paced) return send();
        return new Promise((resolve) => {
            handOn = () => {
                send();
                resolve();
            };
        });
    },
    /**
     * @param {number} most
     * @returns {Uint8Array | Promise<Uint8Array>}
     */
    read(most) {
        if (given) {
            const part = given.subarray(0, most);
            given = given.subarray(part.length);
            return part;
        }
        tell({ read: most });
        return new Promise((resolve) => (answer = resolve));
    },
};

/**
 * What kind of trap ended the program, from what the engine says, and
 * where the program's own stack stood, STACK (its pointer, which falls
 * below 0 as the stack runs out), if it can be told.
 * @param {unknown} error
 * @param {number | null} stack
 * @returns {[kind: string, said: string]}
 */
function crashOf(error, stack) {
    const said = String(/** @type {{ message?: string } | null} */ (error)?.message ?? error);
    if (error instanceof RangeError || /recursion|call stack/i.test(said)) return ["stack", said];
    if (stack !== null && stack < 1024) return ["stack", said];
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
    // Its writes go to the page up to the most it may have of them; one
    // that may have none keeps none.
    let room = most;
    return {
        borrows: room === 0,
        flush,
        /** @param {Uint8Array} data */
        write(data) {
            recorder.write(data);
            if (room <= 0) return;
            const part = data.length > room ? data.slice(0, room) : data;
            room -= part.length;
            batch.add(part);
            if (batch.size >= 65536) flush();
        },
        /** @param {number} most */
        read(most) {
            flush();
            /** @param {Uint8Array} typed */
            const heard = (typed) => {
                recorder.read(typed);
                return typed;
            };
            const typed = io.read(most);
            return typed instanceof Promise ? typed.then(heard) : heard(typed);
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
    given = how.input ?? null;
    most = how.most ?? Infinity;
    paced = how.paced ?? true;
    if (table) {
        // A script of its own, recorder.js, beside this one.
        part = await import("../recording/recorder.js");
        // Each batch of steps comes with the facts they refer to, so that
        // those the page has are a recording even if the run is stopped.
        const made = part.makeRecorder(table, {
            cap: how.cap ?? RECORDED_STEPS,
            send: (steps) => tell({ steps, facts: made.facts() }),
            watch: how.watch,
            from: how.from,
            bytes: how.bytes,
            until: how.longest === undefined ? Infinity : performance.now() + how.longest,
        });
        recorder = made;
        recordedIo = recordingIo(made);
        options = { imports: made.imports, attach: made.attach, sleeps: false };
    }
    /** @type {{ exit: number | typeof STOPPED } | { crash: [string, string] }} */
    let end;
    /** @type {import("../running/wasi.js").Program | null} */
    let program = null;
    try {
        const module = await WebAssembly.compile(bytes);
        // Its time runs from here, not from the worker's start.
        tell({ started: true });
        program = startProgram(module, name, recordedIo ?? io, options);
        running = program;
        if (over) program.stop();
        end = { exit: await program.finished };
    } catch (error) {
        // A recording at its cap stops the program, as Stop would.
        end =
            part && error === part.CAPPED
                ? { exit: STOPPED }
                : { crash: crashOf(error, program?.stackPointer?.() ?? null) };
    }
    if (recorder && recordedIo) {
        const capped = "exit" in end && end.exit === STOPPED;
        recordedIo.flush();
        recorder.finish({ capped, crashed: "crash" in end });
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
