// Which way a run drew its picture, judged from its recording (the form
// the player reads, ../playing/recording_format.js):
//   recursion  a function of the program called itself, directly or
//              through another, while the picture was written: a cell was
//              written while some function had more than one call under
//              way;
//   raster     a function of the program returned an answer for every cell
//              written, each before that cell's byte: between one cell and
//              the next, some call of the program's returned a value;
//   canvas     every cell of each picture but the line feeds stood in an
//              array of the program before the picture's first byte was
//              written, as the recorder's watch over the pictures found.
// The cells are the stars and blanks of what a step wrote when it wrote
// stars, blanks and line feeds alone, so that a prompt's words are not.
// A recording may hold several runs, one after another (stairprompt's, a
// run for each count): its rows are counted from each run's start, and
// what is said of a row names its run.

/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../playing/recording_format.js").Step} Step */

/**
 * A judgement of the way: whether the run drew the way chosen, and why,
 * as a text's key and the values it is said with; and the run (from 0)
 * the row it speaks of is in.
 * @typedef {{ yes: boolean, key: string, values: Record<string, string | number>, run?: number }} WayJudgement
 */

export const WAYS = /** @type {const} */ (["canvas", "raster", "recursion"]);
/** @typedef {typeof WAYS[number]} Way */

/**
 * The cells a step wrote: its text's stars and blanks, when its text is
 * stars, blanks and line feeds alone; and the line feeds it wrote.
 * @param {Step} step
 */
function written(step) {
    const text = step[1] ?? "";
    const cells = /^[* \n]*$/.test(text) ? text.replace(/\n/g, "").length : 0;
    return { cells, lineFeeds: text.split("\n").length - 1 };
}

/**
 * Each step of RECORDING, whose runs begin after the steps STARTS gives,
 * with the calls under way after it, innermost last, and those it left,
 * each as its function's name, and the row of its run's output it began
 * in, from 1, and its run: visit(step, stack, left, row, run) is called
 * for every step.
 * @param {Recording} recording
 * @param {number[]} starts
 * @param {(step: Step, stack: string[], left: string[], row: number, run: number) => void} visit
 */
function replay(recording, starts, visit) {
    /** @type {string[]} */
    const stack = [];
    let [row, run] = [1, 0];
    recording.steps.forEach((step, k) => {
        if (starts[run + 1] === k) [row, run] = [1, run + 1];
        /** @type {string[]} */
        const left = [];
        for (const op of step[2] ?? []) {
            if (op[0] === 0) left.push(...stack.splice(stack.length - op[1]).reverse());
            else if (op[0] === 1) stack.push(recording.functions[op[1]][0]);
        }
        visit(step, stack, left, row, run);
        row += written(step).lineFeeds;
    });
}

/**
 * Whether RECORDING, its runs beginning at STARTS, drew by recursion.
 * @param {Recording} recording
 * @param {number[]} starts
 * @returns {WayJudgement}
 */
function byRecursion(recording, starts) {
    /** @type {string | null} */
    let recursed = null; // a function that called itself, at any time
    /** @type {WayJudgement | null} */
    let found = null;
    replay(recording, starts, (step, stack, _, row, run) => {
        const repeated = stack.find((name, i) => stack.indexOf(name) !== i);
        if (!repeated) return;
        recursed ??= repeated;
        if (found) return;
        // A canvas filled by recursion is drawn by recursion too.
        const stored = (step[3]?.c ?? []).some(([, , , ch]) => ch === "*" || ch === " ");
        if (!written(step).cells && stored) {
            const calls = stack.filter((name) => name === repeated).length;
            found = { yes: true, key: "way_recursion_filled", values: { name: repeated, calls }, run };
            return;
        }
        if (!written(step).cells) return;
        const deepest = stack.lastIndexOf(repeated);
        const between = stack.slice(stack.indexOf(repeated) + 1, deepest).filter((name) => name !== repeated);
        const calls = stack.filter((name) => name === repeated).length;
        found = between.length
            ? {
                  yes: true,
                  key: "way_recursion_through",
                  values: { name: repeated, through: between[0], calls, row },
                  run,
              }
            : { yes: true, key: "way_recursion_yes", values: { name: repeated, calls, row }, run };
    });
    if (found) return found;
    if (recursed) return { yes: false, key: "way_recursion_not_writing", values: { name: recursed } };
    return { yes: false, key: "way_recursion_no", values: {} };
}

/**
 * Whether RECORDING, its runs beginning at STARTS, drew as a raster scan.
 * @param {Recording} recording
 * @param {number[]} starts
 * @returns {WayJudgement}
 */
function byRaster(recording, starts) {
    /** @type {Map<string, number>} */
    const answered = new Map(); // the cells each function answered for
    /** @type {string | null} */
    let answer = null; // the function that answered since the last cell was written
    let cells = 0;
    /** @type {WayJudgement | null} */
    let missed = null;
    replay(recording, starts, (step, _, left, row, run) => {
        const wrote = written(step);
        const text = step[1] ?? "";
        if (wrote.cells && !missed) {
            if (!answer) {
                // The row of the step's first cell.
                const before = text.slice(0, text.search(/[* ]/));
                missed = {
                    yes: false,
                    key: "way_raster_no",
                    values: { row: row + before.split("\n").length - 1 },
                    run,
                };
            } else if (wrote.cells > 1) {
                missed = { yes: false, key: "way_raster_many", values: { row, n: wrote.cells }, run };
            } else {
                answered.set(answer, (answered.get(answer) ?? 0) + 1);
                cells++;
            }
            answer = null;
        }
        // A call that returned a value in the step answered.
        if (step[3]?.r !== undefined && left.length) answer = /** @type {string} */ (left.at(-1));
    });
    if (missed) return missed;
    if (!cells) return { yes: false, key: "way_no_cells", values: {} };
    const [name] = [...answered].sort((a, b) => b[1] - a[1])[0];
    return { yes: true, key: "way_raster_yes", values: { name, n: cells } };
}

/**
 * Whether RECORDING drew on a canvas, from what its recorder's watch found.
 * @param {Recording} recording
 * @returns {WayJudgement}
 */
function byCanvas(recording) {
    const pictures = recording.pictures ?? [];
    if (!pictures.length) return { yes: false, key: "way_no_cells", values: {} };
    const missing = pictures.find((picture) => picture.missing);
    if (missing?.missing)
        return { yes: false, key: "way_canvas_no", values: { row: missing.missing.row }, run: missing.run };
    const rows = pictures.reduce((sum, picture) => sum + picture.rows, 0);
    const array = pictures[0].array;
    return array
        ? { yes: true, key: "way_canvas_named", values: { rows, array } }
        : { yes: true, key: "way_canvas_yes", values: { rows } };
}

/**
 * Whether RECORDING drew its picture the WAY chosen, and why; its runs
 * begin after the steps STARTS gives.
 * @param {Recording} recording
 * @param {Way} way
 * @param {number[]} [starts]
 * @returns {WayJudgement}
 */
export function judgeWay(recording, way, starts = [0]) {
    if (recording.capped) return { yes: false, key: "way_capped", values: { n: recording.steps.length } };
    if (way === "canvas") return byCanvas(recording);
    if (way === "raster") return byRaster(recording, starts);
    return byRecursion(recording, starts);
}

/**
 * The ways RECORDING, its runs beginning after the steps STARTS gives,
 * drew by: each of canvas, raster and recursion that holds, as judgeWay
 * judges it; or loops, when none does, its rows and runs written from
 * loops as they are decided; or null when the recording cannot tell, cut
 * short at its cap.
 * @param {Recording} recording
 * @param {number[]} [starts]
 * @returns {(Way | "loops")[] | null}
 */
export function waysOf(recording, starts = [0]) {
    if (recording.capped || !recording.steps.length) return null;
    const ways = WAYS.filter((way) => judgeWay(recording, way, starts).yes);
    return ways.length ? ways : ["loops"];
}
