// The verdicts on a check's cases, and on the check, the worst of them.

/** @typedef {import("./check.js").Case} Case */

// The verdicts, the best first: of a run that ended with status 0, of one
// that failed (another status, or a trap), and of one that did not end.
export const VERDICTS = ["same", "same-picture", "differs", "failed", "not-ended"];

/**
 * The verdict on a case.
 * @param {Case} done
 */
export function verdictOf(done) {
    if (!done.judgement) return "not-ended";
    return done.failure ? "failed" : done.judgement.verdict;
}

/**
 * The worst of VERDICTS.
 * @param {string[]} verdicts
 */
export const worstOf = (verdicts) => verdicts.reduce((a, b) => (VERDICTS.indexOf(a) >= VERDICTS.indexOf(b) ? a : b));
