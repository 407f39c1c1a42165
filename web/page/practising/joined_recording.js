// The runs of an attempt given several inputs (stairprompt's counts), as
// one recording: each run's steps after the last's, as a judge runs its
// cases one after another, so that one player steps through them all and
// one address, #NAME/practice/WAY/DATA/step/K, reaches a step of any.
// Their functions are numbered anew in the order first called; a step that
// leads to the step that stored its byte leads to that step where it now
// stands; the arrays its steps store into are numbered anew as its
// functions are; each picture its recorder watched says which run wrote
// it; and each run's steps are numbered on from the last step of the run
// before, a run held from a step of its own (its first held step standing
// for those before) numbered as its own recording numbers it
// (../playing/step_numbers.js), and the next numbered on from its end,
// where it is known, even if none of its steps is held.

/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../playing/recording_format.js").Step} Step */

/**
 * RECORDINGS as one, and the step each begins after, as held and as
 * numbered.
 * @param {Recording[]} recordings
 * @returns {{ recording: Recording, starts: number[], shownStarts: number[] }}
 */
export function joinRecordings(recordings) {
    if (recordings.length === 1) return { recording: recordings[0], starts: [0], shownStarts: [0] };
    /** @type {[number, number][]} */
    const numbering = [];
    /** @type {number[]} */
    const shownStarts = [];
    let shown = 0; // the number of the last step of the runs joined so far
    /** @type {Recording["functions"]} */
    const functions = [];
    /** @type {Map<string, number>} */
    const numbers = new Map();
    /** @type {Step[]} */
    const steps = [];
    /** @type {number[]} */
    const starts = [];
    /** @type {NonNullable<Recording["canvases"]>} */
    const canvases = [];
    /** @type {Map<string, number>} */
    const canvasNumbers = new Map();
    for (const recording of recordings) {
        const start = steps.length;
        starts.push(start);
        shownStarts.push(shown);
        const first = recording.numbers?.[0]?.[1] ?? 1;
        if (recording.steps.length) numbering.push([start + 1, shown + first]);
        // A run numbered to its end where it is known, held or only counted.
        shown += recording.total ?? (recording.steps.length ? first + recording.steps.length - 1 : 0);
        const renumbered = recording.functions.map((fn) => {
            const key = JSON.stringify(fn);
            if (!numbers.has(key)) {
                numbers.set(key, functions.length);
                functions.push(fn);
            }
            return /** @type {number} */ (numbers.get(key));
        });
        const canvasesRenumbered = (recording.canvases ?? []).map((canvas) => {
            const key = JSON.stringify(canvas);
            if (!canvasNumbers.has(key)) {
                canvasNumbers.set(key, canvases.length);
                canvases.push(canvas);
            }
            return /** @type {number} */ (canvasNumbers.get(key));
        });
        for (const step of recording.steps) {
            const copy = /** @type {Step} */ ([...step]);
            if (copy[2]) copy[2] = copy[2].map((op) => (op[0] === 1 ? [1, renumbered[op[1]], ...op.slice(2)] : op));
            if (copy[3]?.s !== undefined) copy[3] = { ...copy[3], s: copy[3].s + start };
            if (copy[3]?.c)
                copy[3] = {
                    ...copy[3],
                    c: copy[3].c.map(([canvas, row, col, ch]) => [canvasesRenumbered[canvas], row, col, ch]),
                };
            steps.push(copy);
        }
    }
    const [first] = recordings;
    return {
        recording: {
            program: first.program,
            files: first.files,
            text: first.text,
            typed: recordings.map((recording) => recording.typed ?? "").join(""),
            ...(numbering.some(([held, number]) => held !== number) ? { numbers: numbering } : {}),
            functions,
            steps,
            capped: recordings.some((recording) => recording.capped),
            ...(canvases.length ? { canvases } : {}),
            pictures: recordings.flatMap((recording, run) =>
                (recording.pictures ?? []).map((picture) => ({ ...picture, run })),
            ),
        },
        starts,
        shownStarts,
    };
}
