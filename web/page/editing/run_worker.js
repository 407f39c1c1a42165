// An edited program's run, as the page hears it: the page starts this
// worker beside the program's own (program_worker.js) and joins the two
// with a channel, whose port it sends here; all the program's worker tells
// comes through it and is passed on to the page (run_messages.js has the
// messages), all but the program's writes as they come. The page, not this
// worker, starts the program's: Firefox may never finish starting a worker
// inside a worker on a busy machine.
//
// A program that writes line after line, or without end, writes tens of
// thousands of times a second, and a message to the page for each would
// keep the page busy with those alone. Its writes are gathered here and
// handed to the page at most about once a frame, together: the first
// after a pause at once, and what comes before any other message first.
// Gathering them here rather than where the program runs means that none
// waits on the program: one that stops writing, or never ends, has all it
// wrote shown within a frame.

import { gatheredWrites } from "./gathered_writes.js";

/** @typedef {import("./run_messages.js").FromRun} FromRun */
/** @typedef {import("./run_messages.js").ToRun} ToRun */

// How long writes are gathered before they are handed on, in milliseconds.
const FRAME = 16;

const gathered = gatheredWrites(); // the writes not yet handed on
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
    if (!gathered.size) return;
    const data = gathered.take();
    handedAt = performance.now();
    tell({ write: data }, [data.buffer]);
}

/** @param {MessageEvent<FromRun>} event */
function pass({ data }) {
    if ("write" in data) {
        gathered.add(data.write);
        const since = performance.now() - handedAt;
        if (since >= FRAME) handOn();
        else handing ??= setTimeout(handOn, FRAME - since);
        return;
    }
    handOn();
    tell(data);
}

addEventListener("message", (/** @type {MessageEvent<ToRun>} */ { data }) => {
    data.port.addEventListener("message", pass);
    data.port.start();
});
