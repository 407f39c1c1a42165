// What the page fetches only when first asked for, so that none of it stands
// in the way of the first paint: xterm.js, and each program compiled to
// WebAssembly, in a script of its own (programs/NAME.js), since a page opened
// from disk may load scripts but not fetch files, when a program first
// starts; and the player, the editor and the recording of an edited run,
// each a part of the page bundled into a script of its own, with the
// program's recorded run (recordings/NAME.js) and the texts of the player
// and the editor (texts.js), when first used; and an exercise of the page's
// own set, with its reference program (exercises/NAME.js), when it first
// opens. The page is in English
// (index.html) and in Korean (ko/index.html); both load the same files,
// from the folder this script is in.
import { text } from "./texts.js";

/**
 * The parts of the page loaded when first asked for, by name: each is the
 * script NAME.js, which holds what its entry module exports and stands for
 * it on the window as textpictures.NAME.
 * @typedef {object} Parts
 * @property {typeof import("./xterm.js")} xterm the terminals, xterm.js
 * @property {typeof import("../playing/index.js")} player the player of a recorded run
 * @property {typeof import("../editing/index.js")} editor the editor and its compiler
 * @property {typeof import("../recording/index.js")} recording the recording of an edited run
 * @property {typeof import("../practising/index.js")} practice a learner's attempt, drawn and checked
 * @property {typeof import("../exercising/index.js")} exercise an exercise, its attempt checked
 */

// The folder of the page's files, whichever page loaded them.
export const PAGE_FOLDER = new URL(".", /** @type {HTMLScriptElement} */ (document.currentScript).src);
/** @type {Map<string, Promise<unknown>>} */
const scripts = new Map(); // a promise of each script's or style's loading, by address
/** @type {Record<string, string>} */
const programs = {}; // each program's module, gzip-compressed, in base64
// The window, with the parts that have loaded.
const loaded = /** @type {{ textpictures?: Partial<Parts> }} */ (/** @type {unknown} */ (globalThis));

/**
 * Loads the script at SRC, a path in the page's folder, once; answers when it has run.
 * @param {string} src
 */
export function loadScript(src) {
    if (!scripts.has(src)) {
        scripts.set(
            src,
            new Promise((resolve, reject) => {
                const script = document.createElement("script");
                script.src = String(new URL(src, PAGE_FOLDER));
                script.onload = resolve;
                script.onerror = () => reject(new Error(text("not_loaded", { file: src })));
                document.head.append(script);
            }),
        );
    }
    return /** @type {Promise<unknown>} */ (scripts.get(src));
}

/**
 * Loads the part of the page called NAME, once; answers with what it exports.
 * @template {keyof Parts} P
 * @param {P} name
 * @returns {Promise<Parts[P]>}
 */
export async function loadPart(name) {
    await loadScript(`${name}.js`);
    return /** @type {Parts[P]} */ (loaded.textpictures?.[name]);
}

/**
 * The part of the page called NAME, if it has loaded.
 * @template {keyof Parts} P
 * @param {P} name
 * @returns {Parts[P] | undefined}
 */
export const loadedPart = (name) => loaded.textpictures?.[name];

/**
 * Called by programs/NAME.js as it runs.
 * @param {string} name
 * @param {string} base64
 */
export function programLoaded(name, base64) {
    programs[name] = base64;
}

/**
 * The bytes that BASE64 holds gzip-compressed.
 * @param {string} base64
 */
async function unpacked(base64) {
    const packed = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

/**
 * Answers with the program's compiled module.
 * @param {string} name
 */
export async function loadProgram(name) {
    await loadScript(`programs/${name}.js`);
    return WebAssembly.compile(await unpacked(programs[name]));
}

/** @type {Record<string, { definition: unknown, base64: string }>} */
const exercises = {}; // each exercise of the page's own set, with its reference program

/**
 * Called by exercises/NAME.js as it runs: the exercise's DEFINITION, and its
 * reference program, compiled to WebAssembly, gzip-compressed, in BASE64.
 * @param {string} name
 * @param {unknown} definition
 * @param {string} base64
 */
export function exerciseLoaded(name, definition, base64) {
    exercises[name] = { definition, base64 };
}

/**
 * Answers with the exercise's definition and its reference program's bytes.
 * @param {string} name
 */
export async function loadExercise(name) {
    await loadScript(`exercises/${name}.js`);
    const { definition, base64 } = exercises[name];
    return { definition, program: await unpacked(base64) };
}

/** @type {Record<string, import("../playing/recording_format.js").Recording>} */
const recordings = {}; // each program's recorded run, for its player

/**
 * Called by recordings/NAME.js as it runs.
 * @param {string} name
 * @param {import("../playing/recording_format.js").Recording} recording
 */
export function recordingLoaded(name, recording) {
    recordings[name] = recording;
}

/**
 * Answers with the program's recorded run (record.py).
 * @param {string} name
 */
export async function loadRecording(name) {
    await loadScript(`recordings/${name}.js`);
    return recordings[name];
}

/**
 * Loads the style sheet at HREF, a path in the page's folder, once; answers when it applies.
 * @param {string} href
 */
export function loadStyle(href) {
    if (!scripts.has(href)) {
        scripts.set(
            href,
            new Promise((resolve, reject) => {
                const link = document.createElement("link");
                link.rel = "stylesheet";
                link.href = String(new URL(href, PAGE_FOLDER));
                link.onload = resolve;
                link.onerror = () => reject(new Error(text("not_loaded", { file: href })));
                document.head.append(link);
            }),
        );
    }
    return /** @type {Promise<unknown>} */ (scripts.get(href));
}
