// The messages between a page and the compiler's worker (compile_worker.js),
// which compiling.js sends and reads.
export {};

/**
 * What a page asks of the compiler: to be made ready, its files fetched
 * or taken from where they are kept, before anything is compiled; or a
 * program's source compiled at its path in the repository, made to record
 * its run when RECORD is set.
 * @typedef {{ warm: true } | CompileRequest} ToCompiler
 */

/**
 * @typedef {object} CompileRequest
 * @property {string} path
 * @property {string} source
 * @property {boolean} record
 * @property {boolean} [learner]
 */

/**
 * What the compiler answers: how much of its files have come in, as they
 * come, to the pages waiting for it; then, to the page that asked, what it
 * compiled, or that it could not run at all.
 * @typedef {{ fetched: number, total: number } | Compiled | { broke: string }} FromCompiler
 */

/**
 * A compile's end: the program, pausable, and what the compiler said; with
 * no program when the source did not compile. A program made to record its
 * run comes with its instrumentation's table, which the recorder reads; any
 * other with when the compiler was ready, had compiled and had made the
 * program pausable, in ms from the compile's start.
 * @typedef {object} Compiled
 * @property {string} said
 * @property {Uint8Array<ArrayBuffer>} [program]
 * @property {import("../recording/instrument.js").Table} [table]
 * @property {Record<string, number>} [times]
 */
