// The predicate's answers, by branch: in the player of a raster program,
// every cell written so far coloured by the branch of the predicate that
// answered for it, the return statement that gave the answer, so that
// funnel's four quadrants and waist's two bands are seen as regions of the
// picture. A legend names each branch by its line and the comment beside
// it or on the line above, if the source has one ("line 13: upper left");
// picking a branch there marks its cells. The branches differ by a mark and
// a pattern as well as by colour, and each cell says its branch in its
// accessible name.
//
// A run is a raster program's when every cell it wrote (a star or a blank,
// written alone) came after a call of the program's that returned a value:
// that call answered for it, whatever its name, in the program's own run
// or an edit's. Its branch is the last line the call ran that returns,
// which both recorders step through before the call's end.
import { escapeHtml, text } from "../running/index.js";
import { stepLine, stepNotes } from "./recording.js";

/** @typedef {import("./recording_format.js").Recording} Recording */
/** @typedef {import("./recording.js").Cell} Cell */

// The marks that tell the branches apart besides their colours.
const MARKS = ["●", "▲", "■", "◆", "★", "✚", "▼", "◀"];

/**
 * The line of the branch that answered for each step that wrote a cell, by
 * step; or null when some cell had no answer before it.
 * @param {Recording} recording
 * @param {string[]} lines the source's lines
 * @returns {Map<number, number> | null}
 */
export function branchesOf(recording, lines) {
    /** @type {{ depth: number, start: number }[]} */
    const calls = [];
    /** @type {number[]} */
    const depths = []; // the calls under way as each step began
    /** @type {Map<number, number>} */
    const found = new Map();
    /** @type {number | null} */
    let answer = null; // the branch that answered since the last cell
    const returns = (/** @type {number} */ k) => {
        const [file, line] = stepLine(recording.steps[k - 1]);
        return file === 0 && /\breturn\b/.test(lines[line - 1] ?? "") ? line : null;
    };
    for (let k = 1; k <= recording.steps.length; k++) {
        const step = recording.steps[k - 1];
        depths[k] = calls.length;
        const written = step[1] ?? "";
        if (/^[* \n]*[* ][* \n]*$/.test(written)) {
            if (answer === null || written.replace(/\n/g, "").length > 1) return null;
            found.set(k, answer);
            answer = null;
        }
        for (const op of step[2] ?? []) {
            if (op[0] === 1) calls.push({ depth: calls.length + 1, start: k + 1 });
            if (op[0] !== 0) continue;
            const left = calls.splice(calls.length - op[1]);
            const call = left[0];
            if (!call || stepNotes(step).r === undefined) continue;
            // The last line of the call's own that returns.
            let branch = null;
            for (let j = k; j >= call.start && branch === null; j--) if (depths[j] === call.depth) branch = returns(j);
            answer = branch ?? stepLine(step)[1];
        }
    }
    return found.size ? found : null;
}

/**
 * What a branch is called: its line, and the comment beside it or on the
 * line above, if any.
 * @param {string[]} lines
 * @param {number} line
 */
function branchName(lines, line) {
    const comment = (/** @type {string | undefined} */ source) => /\/\/\s*(.*?)\s*$/.exec(source ?? "")?.[1] ?? "";
    const said = comment(lines[line - 1]) || comment(lines[line - 2]);
    return said ? text("branch_named", { line, said }) : text("branch_line", { line });
}

/**
 * Makes the branch view in BOX, for RECORDING's run, whose answers by step
 * are BRANCHES; it shows the cells of the screens screenAt(k) gives.
 * @param {HTMLElement} box
 * @param {Map<number, number>} branches
 * @param {string[]} lines
 */
export function makeBranchView(box, branches, lines) {
    const order = [...new Set(branches.values())].sort((a, b) => a - b);
    /** @type {Set<number>} */
    const picked = new Set();
    box.innerHTML = `<h3>${text("branches_heading")}</h3>
<ul class="branch-legend">${order
        .map(
            (line, i) =>
                `<li><label class="branch-${i % MARKS.length}"><input type="checkbox" data-branch="${line}"> ` +
                `<span class="branch-mark" aria-hidden="true">${MARKS[i % MARKS.length]}</span> ${escapeHtml(branchName(lines, line))}</label></li>`,
        )
        .join("")}</ul>
<div class="branch-scroll"><div data-branches role="group" aria-label="${text("branches_label")}"></div></div>`;
    const view = /** @type {HTMLElement} */ (box.querySelector("[data-branches]"));
    /** @type {(Cell | undefined)[][]} */
    let shown = [];

    function render() {
        view.innerHTML = shown
            .map(
                (cells, row) =>
                    `<div class="branch-row">${cells
                        .map((cell, col) => {
                            const line = cell && branches.get(cell.step);
                            if (!line) return `<span class="branch-none"></span>`;
                            const i = order.indexOf(line);
                            const name = text("branch_cell", { row: row + 1, col: col + 1, line });
                            return (
                                `<span role="img" aria-label="${escapeHtml(name)}" data-row="${row + 1}" data-col="${col + 1}" ` +
                                `data-line="${line}" class="branch-${i % MARKS.length}${picked.has(line) ? " picked" : ""}">` +
                                `${MARKS[i % MARKS.length]}</span>`
                            );
                        })
                        .join("")}</div>`,
            )
            .join("");
    }

    box.addEventListener("change", (event) => {
        const input = /** @type {HTMLInputElement} */ (event.target);
        if (!input.dataset.branch) return;
        const line = Number(input.dataset.branch);
        if (input.checked) picked.add(line);
        else picked.delete(line);
        render();
    });

    return {
        /**
         * Shows the cells of a screen, each row's cells as the player has them.
         * @param {(Cell | undefined)[][]} cells
         */
        show(cells) {
            shown = cells;
            render();
        },
    };
}
