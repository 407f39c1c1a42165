// An exercise, as it is made, shared and opened: UTF-8 JSON of a title, a
// statement, the way it asks for (if any), a reference program in C++ (if
// any), and its cases, each what is typed, the exact bytes to print (which
// a reference program's output stands for where a case has none), and
// whether it is hidden until Check. A made exercise's address holds it as
// an edit's holds its source: raw DEFLATE, in base64url.

/** @typedef {"canvas" | "raster" | "recursion" | "loops"} AskedWay */

/**
 * A case of an exercise.
 * @typedef {object} ExerciseCase
 * @property {string} input
 * @property {string} [output]
 * @property {boolean} [hidden]
 */

/**
 * An exercise.
 * @typedef {object} Exercise
 * @property {string} title
 * @property {string} statement
 * @property {AskedWay} [way]
 * @property {string} [reference]
 * @property {ExerciseCase[]} cases
 */

export const ASKED_WAYS = /** @type {const} */ (["canvas", "raster", "recursion", "loops"]);

// The most cases an exercise may have.
const MOST_CASES = 100;

/**
 * VALUE as an exercise, only what an exercise holds kept; fails, saying
 * why, when it is none.
 * @param {unknown} value
 * @returns {Exercise}
 */
export function exerciseOf(value) {
    const given = /** @type {Record<string, unknown>} */ (value);
    if (!given || typeof given !== "object" || Array.isArray(given)) throw new Error("not an object");
    const { title, statement, way, reference, cases } = given;
    if (typeof title !== "string" || !title.trim()) throw new Error("no title");
    if (typeof statement !== "string") throw new Error("no statement");
    if (way !== undefined && !ASKED_WAYS.includes(/** @type {AskedWay} */ (way))) throw new Error(`no way ${way}`);
    if (reference !== undefined && typeof reference !== "string") throw new Error("a reference that is no program");
    if (!Array.isArray(cases) || !cases.length || cases.length > MOST_CASES)
        throw new Error(`not 1 to ${MOST_CASES} cases`);
    const exercise = /** @type {Exercise} */ ({ title, statement, cases: [] });
    if (way !== undefined) exercise.way = /** @type {AskedWay} */ (way);
    if (reference !== undefined && reference.trim()) exercise.reference = reference;
    for (const [i, one] of cases.entries()) {
        const { input, output, hidden } = /** @type {Record<string, unknown>} */ (one ?? {});
        if (typeof input !== "string") throw new Error(`case ${i + 1} has no input`);
        if (output !== undefined && typeof output !== "string") throw new Error(`case ${i + 1}'s output is no text`);
        if (hidden !== undefined && typeof hidden !== "boolean")
            throw new Error(`case ${i + 1}'s hidden is no boolean`);
        if (output === undefined && exercise.reference === undefined)
            throw new Error(`case ${i + 1} has no output, and there is no reference program`);
        /** @type {ExerciseCase} */
        const made = { input };
        if (output !== undefined) made.output = output;
        if (hidden) made.hidden = true;
        exercise.cases.push(made);
    }
    return exercise;
}
