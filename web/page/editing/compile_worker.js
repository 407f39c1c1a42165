// The compiler of the page's editor, in a worker of its own, as compiling
// holds up the thread it runs on: Clang and LLD for WebAssembly and WASI (the
// npm package @yowasp/clang, in compiler/), and binaryen.js's Asyncify, which
// makes what it links able to pause in a write, a read or a sleep, as the
// page's own programs are. Their files are fetched the first time they are
// needed and kept in the browser (kept_compiler.js). compiler/manifest.json
// gives the flags of the page's own build, and those of a learner's own
// program, the repository's headers and the files the compiler fetches.
//
// { warm: true } asks for the compiler to be made ready, its files fetched or
// taken from where they are kept, before it is asked to compile anything.
//
// Where the browser has them it is a shared worker, one for every tab of the
// page, so that a tab opened while another has it finds the compiler ready:
// each tab talks to it through a port of its own, and the worker answers
// each compile on the port that asked. Elsewhere each tab has its own.
//
// Each message, { path, source }, asks for one program's source, compiled
// at its path in the repository beside those headers. The worker answers
// with { fetched, total } as the compiler's files come in, then with
// { program, said } (the program, pausable, and what the compiler said), or
// { said } when the compile failed, or { broke } when the compiler could
// not run at all.
//
// { path, source, learner: true } asks for a learner's own program,
// compiled with the warnings learners expect rather than the project's.
//
// { path, source, record: true } asks for the program made to record its
// run for the player: compiled at -O0 with debug information to LLVM IR,
// instrumented (instrument.js), then compiled on; the answer's table tells
// the recorder what its hooks refer to.
//
// The compiler's own scripts are not bundled with it: @yowasp/clang is
// compiler/bundle.js beside it, and binaryen compiler/binaryen.js.
import * as clang from "@yowasp/clang";
import { instrument } from "../recording/instrument.js";
import { compiledFile, fetchCompilerFile, fromKept, manifest } from "./kept_compiler.js";

/** @typedef {import("@yowasp/clang").Tree} Tree */
/** @typedef {import("./compiler_messages.js").CompileRequest} CompileRequest */
/** @typedef {import("./compiler_messages.js").FromCompiler} FromCompiler */
/** @typedef {import("./compiler_messages.js").ToCompiler} ToCompiler */
/** @typedef {import("./kept_compiler.js").Manifest} Manifest */
/** @typedef {typeof import("binaryen").default} Binaryen */

/**
 * Where a tab's messages come from, and its answers go.
 * @typedef {object} Port
 * @property {((message: FromCompiler) => void) & ((message: FromCompiler, transfer: Transferable[]) => void)} postMessage
 * @property {(type: "message", listener: (event: MessageEvent<ToCompiler>) => void) => void} addEventListener
 * @property {() => void} [start]
 */

// Its types name runLLVM, and not runClang, which it exports beside it.
const { runLLVM } = clang;
const runClang = /** @type {import("@yowasp/clang").Command} */ (
    /** @type {Record<string, unknown>} */ (/** @type {unknown} */ (clang)).runClang
);

// What the compiler's scripts find on the worker's global scope: the fetch
// clang's takes its files with, and binaryen.js's options.
const scope = /** @type {{ fetchCompilerFile?: typeof fetchCompilerFile, binaryenOptions?: object }} */ (globalThis);

// The compiler fetches its files through the page's fetch, which keeps them.
scope.fetchCompilerFile = fetchCompilerFile;

/** @type {Promise<Binaryen> | null} */
let ready = null; // a promise of the compiler made ready: clang's files taken in, and binaryen.js

// binaryen.js, its module compiled from its own file.
async function loadBinaryen() {
    const module = await compiledFile("binaryen.wasm");
    scope.binaryenOptions = {
        /**
         * @param {WebAssembly.Imports} imports
         * @param {(instance: WebAssembly.Instance) => void} done
         */
        instantiateWasm(imports, done) {
            WebAssembly.instantiate(module, imports).then(done);
            return {};
        },
    };
    return (await import("binaryen")).default;
}

/** @type {Set<Port>} */
const waiting = new Set(); // the ports of the tabs waiting for the compiler to be ready

// Makes the compiler ready once, telling the tabs waiting for it how much of
// its files has come in from the network; answers binaryen.js.
function prepare() {
    ready ??= (async () => {
        const { kept } = await manifest;
        const total = Object.values(kept.files).reduce((sum, { size }) => sum + size, 0);
        let done = 0;
        /** @param {number} bytes */
        const count = (bytes) => {
            done += bytes;
            for (const port of waiting) port.postMessage({ fetched: done, total });
        };
        // clang's files are taken in by a run of it with no arguments at all.
        const noArguments = /** @type {string[]} */ (/** @type {unknown} */ (null));
        return fromKept(async () => (await Promise.all([runLLVM(noArguments, {}, {}), loadBinaryen()]))[1], count);
    })().catch((error) => {
        ready = null;
        throw error;
    });
    return ready;
}

// The WebAssembly features clang 21 uses by default, which every engine the
// page runs in has.
const FEATURES = [
    "MutableGlobals",
    "NontrappingFPToInt",
    "BulkMemory",
    "BulkMemoryOpt",
    "SignExt",
    "ReferenceTypes",
    "Multivalue",
    "CallIndirectOverlong",
];

// The call that reads input, the one a recorded run may pause in.
const READ = "wasi_snapshot_preview1.fd_read";

/**
 * The files as clang's virtual file system holds them: a tree of folders.
 * @param {Record<string, string>} files
 * @returns {Tree}
 */
function tree(files) {
    /** @type {Tree} */
    const root = {};
    for (const [path, text] of Object.entries(files)) {
        const parts = path.split("/");
        let folder = root;
        for (const part of parts.slice(0, -1)) folder = /** @type {Tree} */ (folder[part] ??= {});
        folder[/** @type {string} */ (parts.at(-1))] = text;
    }
    return root;
}

/**
 * The linked program, made able to pause where the page's system interface
 * may have to wait.
 * @param {Binaryen} tool
 * @param {Uint8Array} linked
 * @param {string[]} waiting
 * @returns {Uint8Array<ArrayBuffer>}
 */
function pausable(tool, linked, waiting) {
    const module = tool.readBinary(linked);
    try {
        module.setFeatures(
            FEATURES.reduce(
                (all, feature) => all | tool.Features[/** @type {keyof Binaryen["Features"]} */ (feature)],
                /** @type {number} */ (0),
            ),
        );
        tool.setOptimizeLevel(0); // soonest done; optimising takes seconds on a large program
        tool.setShrinkLevel(0);
        tool.setPassArgument("asyncify-imports", waiting.join(","));
        module.runPasses(["asyncify"]);
        return /** @type {Uint8Array<ArrayBuffer>} */ (module.emitBinary());
    } finally {
        module.dispose();
    }
}

// The program made to record its run, from the compiler's IR of it: the
// same language as the page's build, with the warnings FLAGS give, at -O0
// with debug information, as the build's recordings are made, and stepping
// through the program's own functions and its headers' but for those taken
// as one step.
/**
 * @param {string} path
 * @param {string} source
 * @param {string[]} flags
 * @param {Manifest} manifest
 * @param {(bytes: Uint8Array | null) => void} hear
 */
async function recorded(path, source, flags, { headers, oneStep }, hear) {
    const compileFlags = flags.filter((flag) => !/^-O|^-DNDEBUG$|^-Wl,/.test(flag));
    const linkFlags = flags.filter((flag) => /^--target=|^-Wl,/.test(flag));
    const files = tree({ ...headers, [path]: source });
    const ir = /** @type {string} */ (
        /** @type {Tree} */ (
            await runClang(
                ["clang++", ...compileFlags, "-O0", "-g", "-S", "-emit-llvm", path, "-o", "program.ll"],
                files,
                {
                    stdout: hear,
                    stderr: hear,
                },
            )
        )["program.ll"]
    );
    /**
     * @param {string} file
     * @param {string | null} name
     */
    const stepped = (file, name) =>
        (file === path || file in headers) &&
        !oneStep.functions.includes(/** @type {string} */ (name)) &&
        !oneStep.files.some((one) => file.startsWith(one));
    const made = instrument(ir, { path, stepped, headers });
    const built = /** @type {Tree} */ (
        await runClang(
            ["clang++", ...linkFlags, "-O0", "program.ll", "-o", "program.wasm"],
            { "program.ll": made.ir },
            { stdout: hear, stderr: hear },
        )
    );
    return { built: /** @type {Uint8Array<ArrayBuffer>} */ (built["program.wasm"]), table: made.table };
}

/**
 * Compiles as a message from PORT asks, and answers there.
 * @param {CompileRequest} request
 * @param {Port} port
 */
async function compile({ path, source, record, learner = false }, port) {
    const { flags: own, learnerFlags, headers, waiting: pauses } = await manifest;
    const flags = learner ? learnerFlags : own;
    const decoder = new TextDecoder();
    let said = "";
    /** @param {Uint8Array | null} bytes */
    const hear = (bytes) => {
        if (bytes) said += decoder.decode(bytes, { stream: true });
    };
    // When each part of the compile ended, in ms from its start.
    const began = performance.now();
    /** @type {Record<string, number>} */
    const times = {};
    /** @param {string} part */
    const mark = (part) => (times[part] = Math.round(performance.now() - began));
    try {
        waiting.add(port);
        const binaryen = await prepare().finally(() => waiting.delete(port));
        mark("ready");
        if (record) {
            // A recorded run sleeps no time and hands its writes on without
            // waiting: only a read may have to pause it.
            const { built, table } = await recorded(path, source, flags, await manifest, hear);
            const reads = WebAssembly.Module.imports(await WebAssembly.compile(built)).some(
                ({ module, name }) => `${module}.${name}` === READ,
            );
            const program = reads ? pausable(binaryen, built, [READ]) : built;
            port.postMessage({ program, said, table }, [program.buffer]);
            return;
        }
        const built = /** @type {Tree} */ (
            await runClang(["clang++", ...flags, path, "-o", "program.wasm"], tree({ ...headers, [path]: source }), {
                stdout: hear,
                stderr: hear,
            })
        );
        mark("compiled");
        const program = pausable(binaryen, /** @type {Uint8Array} */ (built["program.wasm"]), pauses);
        mark("pausable");
        port.postMessage({ program, said, times }, [program.buffer]);
    } catch (error) {
        // The compiler ends with a status when the source does not compile.
        const failed = /** @type {{ code?: unknown, files?: unknown, message?: string }} */ (error);
        if (typeof failed.code === "number" && failed.files) port.postMessage({ said });
        else port.postMessage({ broke: String(failed.message ?? error) });
    }
}

// One compile at a time, in the order asked, whichever tab asked.
/** @type {Promise<void>} */
let queue = Promise.resolve();
/** @param {Port} port */
function serve(port) {
    port.addEventListener("message", ({ data }) => {
        if ("warm" in data && data.warm)
            prepare().catch(() => {}); // a compile asked for says what went wrong
        else queue = queue.then(() => compile(/** @type {CompileRequest} */ (data), port));
    });
    port.start?.();
}

if ("onconnect" in globalThis)
    addEventListener("connect", (event) => serve(/** @type {MessageEvent} */ (event).ports[0]));
else serve(/** @type {Port} */ (/** @type {unknown} */ (globalThis)));
