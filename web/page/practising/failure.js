// A run that failed, as an online judge's "runtime error": it ended with a
// status other than 0, or a trap ended it (a store or load outside its
// memory, an integer divided by zero, its stack run out, abort). Its
// output is judged all the same, so that a learner sees how far it got.
// Where the trap happened comes from the run's recording: the line of its
// last step, the step itself, and the calls under way, to say how deep a
// recursion went and in which function.

/** @typedef {import("./attempt.js").AttemptRun} AttemptRun */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */

/**
 * How a run failed: with a status, or by a trap of a kind (stack, abort,
 * memory, divide or other), with what the engine said; and, where its
 * recording tells, the line and the step (as numbered) where it happened,
 * how many calls were under way then, and the innermost one's function,
 * with how many of the calls were its.
 * @typedef {object} Failure
 * @property {number} [status]
 * @property {string} [trap]
 * @property {string} said
 * @property {number} [line]
 * @property {number} [step]
 * @property {number} [depth]
 * @property {string} [fn]
 * @property {number} [calls]
 */

/**
 * How RUN failed, or null if it did not: it ended with status 0, or was
 * stopped.
 * @param {AttemptRun} run
 * @returns {Failure | null}
 */
export function failureOf(run) {
    if (run.end === "crashed") return { trap: run.trap ?? "other", said: run.said };
    if (run.end === "exited" && run.said !== "0") return { status: Number(run.said), said: run.said };
    return null;
}

/**
 * FAILURE with where its trap happened, as the run's RECORDING tells it,
 * the recording's steps numbered from SHOWN_START on.
 * @param {Failure} failure
 * @param {Recording} recording
 * @param {number} shownStart
 * @returns {Failure}
 */
export function withCrash(failure, recording, shownStart) {
    const crash = recording.crash;
    if (failure.trap === undefined || !crash) return failure;
    // A line of a header is not the learner's own: the step still leads there.
    const line = typeof crash.line === "number" ? { line: crash.line } : {};
    return { ...failure, ...line, step: shownStart + crash.step, depth: crash.depth, fn: crash.fn, calls: crash.calls };
}
