// The targets of an exercise's cases: a case's own output where it has
// one, or else what its reference program writes given its input, run in a
// worker of its own, as an attempt is (the editor's startEditedProgram):
// the page's own set's reference, compiled when the page was made, or a
// made exercise's, compiled in the page. Each case's time is set as a judge
// sets it, from the reference's own time on the reader's machine: ten times
// it, and at least 10 s, so that a slow or busy machine judges as a fast one.
import { STOPPED, text } from "../running/index.js";

/** @typedef {import("./definition.js").Exercise} Exercise */
/** @typedef {typeof import("../editing/index.js")} Editing */

/**
 * A case's target, and the longest an attempt's run on it may take, in ms.
 * @typedef {{ target: string, longest: number }} Target
 */

const LEAST = 10000;
const TIMES = 10;
const STARTING = 120000;

/**
 * What PROGRAM writes given INPUT, and how long it took, in ms, from its
 * start to its end.
 * @param {Editing} editing
 * @param {Uint8Array<ArrayBuffer>} program
 * @param {string} input
 */
async function runReference(editing, program, input) {
    /** @type {Uint8Array[]} */
    const written = [];
    const run = editing.startEditedProgram(
        program,
        "reference",
        { write: (data) => void written.push(data), read: () => new Uint8Array(0) },
        null,
        { sleeps: false, input: new TextEncoder().encode(input), paced: false },
    );
    // Its time runs from its start; one that never starts (a worker may not,
    // on a busy machine) is given up after a while.
    const given = setTimeout(() => run.stop(), STARTING);
    await Promise.race([run.started, run.finished]);
    clearTimeout(given);
    const began = performance.now();
    const status = await run.finished;
    if (status === STOPPED) throw new Error(text("stopped"));
    const took = performance.now() - began;
    const all = new Uint8Array(written.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of written) {
        all.set(part, at);
        at += part.length;
    }
    return { output: new TextDecoder().decode(all), took };
}

/**
 * The reference program of EXERCISE compiled, if it has one: PROGRAM, the
 * page's own set's, or its source compiled in the page.
 * @param {Editing} editing
 * @param {Exercise} exercise
 * @param {Uint8Array<ArrayBuffer> | null} program
 * @returns {Promise<Uint8Array<ArrayBuffer> | null>}
 */
async function referenceOf(editing, exercise, program) {
    if (program || exercise.reference === undefined) return program;
    const compiled = await editing.compileSource("reference.cpp", exercise.reference, () => {}, false, true);
    if (!compiled.program) throw new Error(text("exercise_reference_not_compiled", { said: compiled.said.trim() }));
    return /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
}

/**
 * The targets of EXERCISE's cases, its reference program PROGRAM if the
 * page's own set gives it.
 * @param {Editing} editing
 * @param {Exercise} exercise
 * @param {Uint8Array<ArrayBuffer> | null} program
 * @returns {Promise<Target[]>}
 */
export async function targetsOf(editing, exercise, program) {
    const reference = await referenceOf(editing, exercise, program);
    /** @type {Target[]} */
    const targets = [];
    for (const one of exercise.cases) {
        if (!reference) {
            targets.push({ target: one.output ?? "", longest: LEAST });
            continue;
        }
        const { output, took } = await runReference(editing, reference, one.input);
        targets.push({ target: one.output ?? output, longest: Math.max(LEAST, TIMES * took) });
    }
    return targets;
}
