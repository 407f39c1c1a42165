// The messages of an edited program's run, which edited_run.js sends and
// reads. The page starts two workers for a run and joins them with a
// channel: the program's (program_worker.js), which the page tells what to
// run and answers, and the run's (run_worker.js), which passes on what the
// program tells, gathering its writes.
export {};

/**
 * What the page tells the program's worker: the program to run, under its
 * name, with its instrumentation's table if it records its run, how it
 * runs, and the port of the channel to the run's worker, where it tells
 * all it has to tell; then how many of the bytes it wrote the terminal has
 * taken, and the bytes typed for a read.
 * @typedef {{ program: Uint8Array<ArrayBuffer>, name: string, record: import("../recording/instrument.js").Table | null, how: RunOptions, port: MessagePort } | { taken: number } | { typed: Uint8Array }} ToProgram
 */

/**
 * How an edited program runs: whether its sleeps take their time (a run
 * that is judged, not watched, need not wait); its input, if it is given
 * whole rather than typed; the most bytes it may write before it is
 * stopped; and whether its writes wait for the page to take those before,
 * as a terminal's must (paced), or go as fast as it writes them, as a
 * judged run's may. Of a recorded run: whether its recorder watches the pictures it
 * writes, to say whether each stood in memory before it was written; the
 * most steps it holds, and the steps only counted before them; the bytes of
 * output whose writers it notes, in order; and the milliseconds after
 * which it stops recording (recorder.js has RecorderOptions).
 * @typedef {object} RunOptions
 * @property {boolean} [sleeps]
 * @property {Uint8Array} [input]
 * @property {number} [most]
 * @property {boolean} [paced]
 * @property {boolean} [watch]
 * @property {number} [cap]
 * @property {number} [from]
 * @property {number[]} [bytes]
 * @property {number} [longest]
 */

/**
 * What the page tells the run's worker: the port of the channel from the
 * program's worker.
 * @typedef {{ port: MessagePort }} ToRun
 */

/**
 * What the program's worker tells, and the run's worker passes on to the
 * page: that the program has started, its module compiled; bytes the
 * program wrote; that it reads, at most so many bytes; of a
 * recorded run, its finished steps with the facts they refer to, some
 * thousands at a time, and at its end the facts again and whether it
 * stopped at its cap; then how the program ended, with its exit status (or
 * STOPPED) or the kind of trap that ended it and what the engine said.
 * @typedef {{ started: true } | { write: Uint8Array } | { read: number } | { steps: import("../playing/recording_format.js").Step[], facts: Facts } | { facts: Facts, capped: boolean } | { exit: number | "stopped" } | { crash: [kind: string, said: string] }} FromRun
 */

/**
 * A recording's own facts, beside its steps.
 * @typedef {Pick<import("../playing/recording_format.js").Recording, "files" | "text" | "typed" | "functions" | "pictures" | "canvases" | "numbers" | "total" | "crash" | "writers">} Facts
 */
