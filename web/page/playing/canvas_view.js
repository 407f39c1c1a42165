// The canvas, seen as it fills: in the player of a program that stores
// characters into an array before it prints, a view of that array beside
// the screen, as it stands after the player's step. It shows the rows and
// columns in use (gasket's canvas has 3,072 rows by 6,144 columns, of which
// its picture uses 12 by 24), each cell stored so far with its character
// (a NUL as a dot in a box), the cells stored in this step marked; so
// moving through the steps fills it as a person would draw. A cell leads
// to the step that stored it. Its text read aloud is beside it.
//
// The canvas is the array of characters the run stored into most: gasket's
// and gridshapes' arr, or an edit's array of any name, its stores recorded
// step by step (the steps' c notes) by either recorder.
import { escapeHtml, reading, text } from "../running/index.js";
import { stepNotes } from "./recording.js";

/** @typedef {import("./recording_format.js").Recording} Recording */

// How often the canvas as it stands is kept, so that any step is reached at once.
const KEPT_EVERY = 2048;

// The most rows and columns of a canvas shown, from its top left: one of
// 10,000 by 10,000 cells in use is too large for the page to lay out.
const SHOWN_ROWS = 100;
const SHOWN_COLS = 200;

/**
 * The canvas RECORDING's run filled, if any: its number among the
 * recording's canvases, its name, and the rows and columns in use.
 * @param {Recording} recording
 * @returns {{ number: number, name: string, rows: number, cols: number } | null}
 */
export function canvasOf(recording) {
    if (!recording.canvases?.length) return null;
    /** @type {Map<number, { stores: number, rows: number, cols: number }>} */
    const used = new Map();
    for (const step of recording.steps) {
        for (const [number, row, col] of stepNotes(step).c ?? []) {
            const canvas = used.get(number) ?? { stores: 0, rows: 0, cols: 0 };
            canvas.stores++;
            canvas.rows = Math.max(canvas.rows, row + 1);
            canvas.cols = Math.max(canvas.cols, col + 1);
            used.set(number, canvas);
        }
    }
    const most = [...used].sort((a, b) => b[1].stores - a[1].stores)[0];
    if (!most) return null;
    const [number, { rows, cols }] = most;
    return { number, name: recording.canvases[number].name, rows, cols };
}

/**
 * Makes the canvas view in BOX for RECORDING's CANVAS; GO(k) moves the
 * player to step k, as a cell that leads to the step that stored it does.
 * @param {HTMLElement} box
 * @param {Recording} recording
 * @param {NonNullable<ReturnType<typeof canvasOf>>} canvas
 * @param {(k: number) => void} go
 */
export function makeCanvasView(box, recording, canvas, go) {
    const { number, name, rows, cols } = canvas;
    const [shownRows, shownCols] = [Math.min(rows, SHOWN_ROWS), Math.min(cols, SHOWN_COLS)];
    const part =
        shownRows < rows || shownCols < cols
            ? `<p class="canvas-part">${text("canvas_part", { rows: shownRows, cols: shownCols, all: rows, wide: cols })}</p>\n`
            : "";
    box.innerHTML = `<h3>${text("canvas_heading", { name: `<code>${escapeHtml(name)}</code>` })}</h3>
${part}<div class="canvas-scroll"><div data-canvas role="group" aria-label="${escapeHtml(text("canvas_label", { name }))}"></div></div>
<div class="visually-hidden" data-picture-reading="canvas"></div>`;
    const view = /** @type {HTMLElement} */ (box.querySelector("[data-canvas]"));
    const said = /** @type {HTMLElement} */ (box.querySelector("[data-picture-reading]"));

    /** @type {{ k: number, cells: Map<number, [ch: string, step: number]> }} */
    let state = { k: 0, cells: new Map() };
    /** @type {Map<number, [string, number]>[]} */
    const kept = []; // the cells after every KEPT_EVERY steps

    // The cells stored up to step K, each at row * cols + col, with its
    // character and the step that stored it.
    /** @param {number} k */
    function cellsAfter(k) {
        if (state.k > k) {
            const from = Math.min(Math.floor(k / KEPT_EVERY), kept.length);
            state = { k: from * KEPT_EVERY, cells: new Map(kept[from - 1] ?? []) };
        }
        while (state.k < k) {
            const step = recording.steps[state.k++];
            for (const [which, row, col, ch] of stepNotes(step).c ?? [])
                if (which === number) state.cells.set(row * cols + col, [ch, state.k]);
            if (state.k % KEPT_EVERY === 0 && !kept[state.k / KEPT_EVERY - 1])
                kept[state.k / KEPT_EVERY - 1] = new Map(state.cells);
        }
        return state.cells;
    }

    view.addEventListener("click", (event) => {
        const cell = /** @type {Element} */ (event.target).closest("[data-cell]");
        if (cell) go(Number(cell.getAttribute("data-step")));
    });

    return {
        /**
         * Shows the canvas as it stands after step K.
         * @param {number} k
         */
        show(k) {
            const cells = cellsAfter(k);
            /** @type {string[]} */
            const lines = [];
            /** @type {string[]} */
            const read = [];
            for (let row = 0; row < shownRows; row++) {
                let line = "";
                let heard = "";
                let stored = false;
                for (let col = 0; col < shownCols; col++) {
                    const cell = cells.get(row * cols + col);
                    if (!cell) {
                        line += '<span class="unstored"></span>';
                        heard += " ";
                        continue;
                    }
                    const [ch, step] = cell;
                    const nul = ch === "\u0000";
                    stored = true;
                    line +=
                        `<span data-cell data-row="${row}" data-col="${col}" data-step="${step}"` +
                        `${step === k ? " data-stored-now" : ""}${nul ? ' class="nul"' : ""}>${nul ? "" : escapeHtml(ch)}</span>`;
                    heard += nul ? " " : ch;
                }
                lines.push(`<div class="canvas-row">${line}</div>`);
                read.push(stored ? heard : "");
            }
            view.innerHTML = lines.join("");
            said.textContent = reading(read);
        },
    };
}
