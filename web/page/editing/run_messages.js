// The messages between the page and an edited program's run, which
// edited_run.js sends and reads: the run's worker (run_worker.js) passes
// them between the page and the worker the program runs in
// (program_worker.js), gathering the program's writes.
export {};

/**
 * What the page tells the run's worker: the program to run, under its
 * name, with its instrumentation's table if it records its run; then how
 * many of the bytes it wrote the terminal has taken, and the bytes typed
 * for a read.
 * @typedef {{ program: Uint8Array<ArrayBuffer>, name: string, record: import("../recording/instrument.js").Table | null } | { taken: number } | { typed: Uint8Array }} ToRun
 */

/**
 * What the run's worker tells the page: bytes the program wrote; that it
 * reads, at most so many bytes; of a recorded run, its finished steps with
 * the facts they refer to, some thousands at a time, and at its end the
 * facts again and whether it stopped at its cap; then how the program
 * ended, with its exit status (or STOPPED) or the kind of trap that ended
 * it and what the engine said.
 * @typedef {{ write: Uint8Array } | { read: number } | { steps: import("../playing/recording_format.js").Step[], facts: Facts } | { facts: Facts, capped: boolean } | { exit: number | "stopped" } | { crash: [kind: string, said: string] }} FromRun
 */

/**
 * A recording's own facts, beside its steps.
 * @typedef {Pick<import("../playing/recording_format.js").Recording, "files" | "text" | "typed" | "functions">} Facts
 */
