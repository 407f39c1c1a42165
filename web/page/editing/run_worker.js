// An edited program's run, as the page sees it: the worker the page starts
// for each run (edited_run.js), which starts the program in a worker of its
// own inside this one (program_worker.js) and passes their messages each
// way (run_messages.js has them all), all but the program's writes as they
// come.
//
// A program that writes line after line, or without end, writes tens of
// thousands of times a second, and a message to the page for each would
// keep the page busy with those alone. Its writes are gathered here and
// handed to the page at most about once a frame, together: the first
// after a pause at once, and what comes before any other message first.
// Gathering them here rather than where the program runs means that none
// waits on the program: one that stops writing, or never ends, has all it
// wrote shown within a frame.

/** @typedef {import("./run_messages.js").FromRun} FromRun */
/** @typedef {import("./run_messages.js").ToRun} ToRun */

// How long writes are gathered before they are handed on, in milliseconds.
const FRAME = 16;

const program = new Worker(new URL("program_worker.js", import.meta.url), { type: "module" });

/** @type {Uint8Array[]} */
let gathered = []; // the writes not yet handed on, in order
let size = 0; // their bytes
let handedAt = -Infinity; // when writes were last handed on
/** @type {ReturnType<typeof setTimeout> | null} */
let handing = null; // the timer that hands on those gathered

/**
 * Tells the page MESSAGE, handing it what TRANSFER names.
 * @param {FromRun} message
 * @param {Transferable[]} [transfer]
 */
const tell = (message, transfer = []) => postMessage(message, transfer);

// Hands the page every write gathered, as one.
function handOn() {
    clearTimeout(handing ?? undefined);
    handing = null;
    if (!size) return;
    const data = new Uint8Array(size);
    let at = 0;
    for (const part of gathered) {
        data.set(part, at);
        at += part.length;
    }
    gathered = [];
    size = 0;
    handedAt = performance.now();
    tell({ write: data }, [data.buffer]);
}

program.addEventListener("message", (/** @type {MessageEvent<FromRun>} */ { data }) => {
    if ("write" in data) {
        gathered.push(data.write);
        size += data.write.length;
        const since = performance.now() - handedAt;
        if (since >= FRAME) handOn();
        else handing ??= setTimeout(handOn, FRAME - since);
        return;
    }
    handOn();
    tell(data);
});
// A program's worker that fails to start, or fails outside its program,
// ends the run as a crash would, with what the engine said.
program.addEventListener("error", (event) => {
    event.preventDefault();
    handOn();
    tell({ crash: ["other", event.message] });
});

addEventListener("message", (/** @type {MessageEvent<ToRun>} */ { data }) => program.postMessage(data));
