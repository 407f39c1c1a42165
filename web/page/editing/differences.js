// What changed: once an edited run has ended, each cell of its screen that
// differs from the program's own final screen is marked on the terminal, and
// the count of them is given beside it and in the section's data-differs.
// The program's own final screen is that of its recorded run (the player's
// recording, recordings/NAME.js): the program run when the page was made,
// stairprompt typed 5. Screens are compared cell by cell, row by row; a cell
// past the end of a row or of the screen is a blank.
import { element, loadPart, loadRecording, text } from "../running/index.js";

/** @typedef {import("@xterm/xterm").Terminal} Terminal */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */

/**
 * A screen as rows of cells, each a character, "" for the second column of
 * a wide one.
 * @param {Terminal} terminal
 * @returns {string[][]}
 */
function terminalScreen(terminal) {
    const buffer = terminal.buffer.active;
    return Array.from({ length: terminal.rows }, (_, y) => {
        const line = buffer.getLine(buffer.baseY + y);
        return Array.from({ length: terminal.cols }, (_, x) => {
            const cell = line?.getCell(x);
            if (!cell) return " ";
            return cell.getWidth() === 0 ? "" : cell.getChars() || " ";
        });
    });
}

/**
 * The screen RECORDING leaves, ROWS by COLS, as the player replays it.
 * @param {typeof import("../playing/index.js").replayScreen} replayScreen
 * @param {Recording} recording
 * @param {number} rows
 * @param {number} cols
 * @returns {string[][]}
 */
function ownScreen(replayScreen, recording, rows, cols) {
    const screen = replayScreen(recording, rows, cols)(recording.steps.length);
    return Array.from({ length: rows }, (_, y) => {
        const cells = screen.cells(y);
        return Array.from({ length: cols }, (_, x) => cells[x]?.ch ?? " ");
    });
}

/**
 * The cells [row, column] where two screens differ.
 * @param {string[][]} one
 * @param {string[][]} other
 */
function differingCells(one, other) {
    /** @type {[number, number][]} */
    const cells = [];
    for (let y = 0; y < Math.max(one.length, other.length); y++) {
        const [a, b] = [one[y] ?? [], other[y] ?? []];
        for (let x = 0; x < Math.max(a.length, b.length); x++) if ((a[x] ?? " ") !== (b[x] ?? " ")) cells.push([y, x]);
    }
    return cells;
}

/** @param {HTMLElement} section */
function unmark(section) {
    section.querySelector(".differences")?.remove();
    section.querySelector(".differs")?.remove();
    delete section.dataset.differs;
}

/**
 * Marks on the section's TERMINAL the cells where its screen differs from the
 * program's own.
 * @param {HTMLElement} section
 * @param {Terminal} terminal
 */
export async function markDifferences(section, terminal) {
    const name = section.id;
    const [recording, { replayScreen }] = await Promise.all([loadRecording(name), loadPart("player")]);
    unmark(section);
    const own = ownScreen(replayScreen, recording, Number(section.dataset.rows), Number(section.dataset.cols));
    const cells = differingCells(terminalScreen(terminal), own);
    const screen = element(section, ".xterm-screen");
    const box = element(section, ".terminal-box");
    const [at, inside] = [screen.getBoundingClientRect(), box.getBoundingClientRect()];
    const [width, height] = [at.width / terminal.cols, at.height / terminal.rows];
    const marks = document.createElement("div");
    marks.className = "differences";
    marks.setAttribute("aria-hidden", "true");
    marks.style.cssText = `left: ${at.left - inside.left}px; top: ${at.top - inside.top}px;`;
    marks.innerHTML = cells
        .map(
            ([y, x]) =>
                `<span style="left: ${x * width}px; top: ${y * height}px; width: ${width}px; height: ${height}px"></span>`,
        )
        .join("");
    box.append(marks);
    const count = document.createElement("p");
    count.className = "differs";
    count.setAttribute("role", "status");
    count.textContent =
        cells.length === 0
            ? text("differs_none", { name })
            : text(cells.length === 1 ? "differs_one" : "differs", { count: cells.length, name });
    element(section, ".controls").after(count);
    section.dataset.differs = String(cells.length);
}

/** @type {WeakSet<HTMLElement>} */
const watched = new WeakSet(); // the sections whose runs clear the marks

/**
 * A new run in the section, of whatever program, clears the marks.
 * @param {HTMLElement} section
 */
export function clearDifferencesOnRun(section) {
    if (watched.has(section)) return;
    watched.add(section);
    new MutationObserver(() => {
        if (section.dataset.state === "running") unmark(section);
    }).observe(section, { attributes: true, attributeFilter: ["data-state"] });
}
