// Compiling an edit in the page: one worker (compile_worker.js), started when
// first asked for and kept for the page's life, compiles for every section,
// one source at a time. A page opened from disk may not start it, nor fetch
// the compiler's files: compiling needs the page served over HTTP. The
// compiler is made ready before its first compile when a compile is sure
// to come (an edit's address), or when its files are kept in the browser
// and cost nothing to take in (an editor opened).
import { PAGE_FOLDER, text } from "../running/index.js";

/** @typedef {import("./compiler_messages.js").Compiled} Compiled */
/** @typedef {import("./compiler_messages.js").FromCompiler} FromCompiler */
/** @typedef {import("./compiler_messages.js").ToCompiler} ToCompiler */

/**
 * What a compile asked for waits for: its answer, and how much of the
 * compiler has come in meanwhile.
 * @typedef {object} Waiting
 * @property {(compiled: Compiled) => void} resolve
 * @property {(error: Error) => void} reject
 * @property {(done: number, total: number) => void} fetched
 */

/** @type {MessagePort | null} */
let compiler = null; // the worker, once started
/** @type {Waiting[]} */
const compiles = []; // what each compile asked for waits for, in the order asked

// Whether the page can compile where it is.
export const canCompile = () => location.protocol !== "file:";

/**
 * Makes the compiler ready, if the page can compile; with KEPT, only if
 * its files are kept in the browser already (under the name the page
 * carries on its root).
 * @param {boolean} [kept]
 */
export async function warmCompiler(kept = false) {
    if (!canCompile()) return;
    if (kept) {
        try {
            if (!(await globalThis.caches.has(/** @type {string} */ (document.documentElement.dataset.compiler))))
                return;
        } catch {
            return; // a browser that keeps nothing
        }
    }
    /** @type {ToCompiler} */
    const warm = { warm: true };
    compilerWorker().postMessage(warm);
}

// The port to the compiler's worker, started if need be: a shared worker,
// one for every tab of this page, where the browser has them, so that a new
// tab finds the compiler ready, and kept a while after the last tab has
// gone where the browser allows it (extendedLifetime), so that a reload
// finds it ready too. It is named after the page's compiler and its scripts
// (the root's data-compiler-worker), so that a tab of a page built
// otherwise never talks to another's.
function compilerWorker() {
    if (!compiler) {
        const url = new URL("compile_worker.js", PAGE_FOLDER);
        const name = document.documentElement.dataset.compilerWorker;
        const worker =
            typeof SharedWorker === "function"
                ? new SharedWorker(url, /** @type {WorkerOptions} */ ({ type: "module", name, extendedLifetime: true }))
                : new Worker(url, { type: "module" });
        // A worker's messages come and go as a port's do.
        const port = /** @type {MessagePort} */ ("port" in worker ? worker.port : worker);
        compiler = port;
        port.addEventListener("message", (/** @type {MessageEvent<FromCompiler>} */ { data }) => {
            if ("fetched" in data) {
                compiles[0]?.fetched(data.fetched, data.total);
                return;
            }
            const { resolve, reject } = /** @type {Waiting} */ (compiles.shift());
            if ("broke" in data && data.broke) reject(new Error(text("compiler_broke", { reason: data.broke })));
            else resolve(/** @type {Compiled} */ (data));
        });
        if ("start" in port) port.start();
        worker.addEventListener("error", (event) => {
            for (const { reject } of compiles.splice(0))
                reject(new Error(text("compiler_broke", { reason: /** @type {ErrorEvent} */ (event).message })));
            compiler = null;
        });
    }
    return compiler;
}

/**
 * Compiles SOURCE as the program at PATH in the repository. Answers with
 * the program and what the compiler said, or with only what it said when
 * it did not compile, or fails when the compiler could not run; FETCHED is
 * told how much of the compiler has come in while it is first fetched.
 * With RECORD, the program records its run, and the answer has the table
 * its recorder reads as well; with LEARNER, it is a learner's own program,
 * compiled with the warnings learners expect.
 * @param {string} path
 * @param {string} source
 * @param {(done: number, total: number) => void} fetched
 * @param {boolean} [record]
 * @param {boolean} [learner]
 * @returns {Promise<Compiled>}
 */
export function compileSource(path, source, fetched, record = false, learner = false) {
    const worker = compilerWorker();
    return new Promise((resolve, reject) => {
        compiles.push({ resolve, reject, fetched });
        /** @type {ToCompiler} */
        const asked = { path, source, record, learner };
        worker.postMessage(asked);
    });
}
