// The target of an attempt: the bytes the section's own program writes, run
// in the page from the module the page runs it from, never written by hand.
// It is given its case's input, or none, and its sleeps end at once, so
// drain's frames come without their pauses. Each is run once.
import { loadProgram, startProgram } from "../running/index.js";

/** @type {Map<string, Promise<Uint8Array>>} */
const targets = new Map(); // each target, by program and input

/**
 * Standard streams that give INPUT, then the end of input, and keep what is
 * written, in WRITTEN.
 * @param {Uint8Array} input
 * @param {Uint8Array[]} written
 * @returns {import("../running/wasi.js").Io}
 */
export function fixedStreams(input, written) {
    let at = 0;
    return {
        write(data) {
            written.push(data.slice());
        },
        read(most) {
            const part = input.subarray(at, at + most);
            at += part.length;
            return part;
        },
    };
}

/**
 * The parts of WRITTEN as one.
 * @param {Uint8Array[]} written
 */
export function joined(written) {
    const all = new Uint8Array(written.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of written) {
        all.set(part, at);
        at += part.length;
    }
    return all;
}

/**
 * What NAME's own program writes, given INPUT.
 * @param {string} name
 * @param {string} input
 * @returns {Promise<Uint8Array>}
 */
export function targetOf(name, input) {
    const key = `${name}\n${input}`;
    if (!targets.has(key)) {
        targets.set(
            key,
            (async () => {
                /** @type {Uint8Array[]} */
                const written = [];
                const io = fixedStreams(new TextEncoder().encode(input), written);
                await startProgram(await loadProgram(name), name, io, { sleeps: false }).finished;
                return joined(written);
            })(),
        );
    }
    return /** @type {Promise<Uint8Array>} */ (targets.get(key));
}
