// The player: a program's recorded run (recording.js), stepped through in
// place of its terminal, its source beside it. After each step it shows the
// screen as a terminal shows it, the cells just written marked; the line
// just run, marked in the listing, or named with its file when it is in a
// header; the calls under way, innermost first, with their arguments and
// locals; what a call that just returned gave back; and, in a canvas
// program, the step that stored the cell just printed. Any cell of the
// screen leads to the step that wrote it. Under it, every call of the run
// (calls.js): choosing one goes to its last step and marks what it drew.
// The address follows the player as #NAME/step/K. A long run may be held
// from a step of its own, and several runs one after another: the player
// shows and addresses each step by its number in its run
// (step_numbers.js), and says which steps it holds. It plays the program's
// own run, recorded when the page was made, or an edit's, recorded in the
// page (../recording/): then it steps through the edited source, its screen
// is as large as the edit's terminal grew, and its addresses are the
// edit's, #NAME/edit/DATA/step/K.
import { element, escapeHtml, followInAddress, reading, text } from "../running/index.js";
import { branchesOf, makeBranchView } from "./branches.js";
import { makeCallsView } from "./calls.js";
import { canvasOf, makeCanvasView } from "./canvas_view.js";
import { firstWriter, replayCalls, replayScreen, rowCharacters, screenSize, stepLine, stepNotes } from "./recording.js";
import { stepNumbers } from "./step_numbers.js";

/** @typedef {import("./recording_format.js").Recording} Recording */
/** @typedef {import("./recording_format.js").Step} Step */

/**
 * Where a player opens: after step K, or at the first step that wrote the
 * cell at [ROW, COL] of its screen.
 * @typedef {{ step: number } | { cell: [row: number, col: number] }} Place
 */

/**
 * What a player of an edited run is given: the listing of the edited
 * source, made when the player is; the edit's address, #NAME/edit/DATA;
 * how its run ended, as the line under the terminal said; and what the
 * player says of the run, if not that it is an edit's (a learner's
 * attempt's, in Practice).
 * @typedef {object} Edit
 * @property {() => HTMLElement} listing
 * @property {string} address
 * @property {string} end
 * @property {string} [note]
 */

/**
 * What a section's player answers: open(place) opens it there; remove()
 * takes it away.
 * @typedef {object} Player
 * @property {(place: Place) => void} open
 * @property {() => void} remove
 */

/** @type {Map<HTMLElement, { recording: Recording, player: Player }>} */
const players = new Map(); // each section's player, with the recording it plays
const SPEEDS = [2, 10, 50, 250]; // steps a second

/**
 * Takes SECTION's player away, if it is open, as when its terminal is to run.
 * @param {HTMLElement} section
 */
export function removePlayer(section) {
    players.get(section)?.player.remove();
}

/**
 * Opens SECTION's player of RECORDING at PLACE; EDIT is given for an edited run.
 * @param {HTMLElement} section
 * @param {Recording} recording
 * @param {Place} place
 * @param {Edit | null} [edit]
 */
export function showPlayer(section, recording, place, edit = null) {
    let shown = players.get(section);
    if (shown?.recording !== recording) {
        shown?.player.remove();
        shown = { recording, player: makePlayer(section, recording, edit) };
        players.set(section, shown);
    }
    shown.player.open(place);
}

/**
 * The listing's lines, each put in a span of its own; a span of
 * highlight.js's that crosses a line's end is closed there and opened again
 * on the next line.
 * @param {HTMLElement} code
 * @returns {HTMLElement[]}
 */
function listingLines(code) {
    if (code.dataset.lines !== undefined) return /** @type {HTMLElement[]} */ ([...code.children]);
    code.dataset.lines = "";
    /** @type {string[]} */
    const open = [];
    code.innerHTML = code.innerHTML
        .split("\n")
        .map((part) => {
            const html = open.join("") + part;
            for (const tag of part.match(/<span[^>]*>|<\/span>/g) ?? []) {
                if (tag === "</span>") open.pop();
                else open.push(tag);
            }
            return `<span class="line">${html}${"</span>".repeat(open.length)}</span>`;
        })
        .join("\n");
    return /** @type {HTMLElement[]} */ ([...code.children]);
}

/**
 * @param {HTMLElement} section
 * @param {Recording} recording
 * @param {Edit | null} edit
 * @returns {Player}
 */
function makePlayer(section, recording, edit) {
    const name = section.id;
    const [rows, cols] = edit
        ? screenSize(recording, Number(section.dataset.rows), Number(section.dataset.cols))
        : [Number(section.dataset.rows), Number(section.dataset.cols)];
    const total = recording.steps.length;
    const numbers = stepNumbers(recording);
    const lowest = numbers.windowed ? 1 : 0; // the first step the player goes to
    const address = edit?.address ?? `#${name}`;
    const callsAfter = replayCalls(recording);
    const screenAfter = replayScreen(recording, rows, cols);
    const listing = edit ? edit.listing() : element(section, ".listing");
    const lines = listingLines(element(listing, "code"));
    const typed = recording.typed ? text("player_typed", { typed: escapeHtml(recording.typed.trim()) }) : "";
    const notes = edit
        ? `<p class="player-note">${edit.note ?? text("edited_player_note", { name, typed })}</p>
<p class="player-note"${recording.capped ? " data-capped" : ""}>${
              numbers.windowed && recording.capped
                  ? text("recording_window_part", { from: numbers.shown(1), to: numbers.shown(total) })
                  : numbers.windowed
                    ? text("recording_window", {
                          from: numbers.shown(1),
                          to: numbers.shown(total),
                          total: recording.total ?? "?",
                          end: escapeHtml(edit.end),
                      })
                    : recording.capped
                      ? text("recording_capped", { n: total })
                      : text("recording_ended", { n: total, end: escapeHtml(edit.end) })
          }</p>`
        : `<p class="player-note">${text("player_note", { name, typed })}</p>`;

    const player = document.createElement("div");
    player.className = "player";
    player.tabIndex = -1;
    player.setAttribute("role", "region");
    player.setAttribute("aria-label", text("player_label", { name }));
    player.style.setProperty("--cols", String(cols));
    player.style.setProperty("--rows", String(rows));
    player.innerHTML = `
${notes}
<div class="player-views"><div class="player-screen"><pre data-screen tabindex="0" role="group" aria-label="${text("screen_label")}"></pre></div>
<div class="visually-hidden" data-picture-reading="step"></div>
<div class="canvas-view" hidden></div></div>
<p class="cell-note" aria-live="polite"></p>
<p class="step-count">${text("step_count", { k: '<span class="step-number">0</span>', total: numbers.shown(total) })}</p>
<input type="range" min="${numbers.shown(lowest)}" max="${numbers.shown(total)}" value="0" aria-label="${text("step_label")}">
<p class="player-buttons"><button type="button" class="previous">${text("previous")}</button>
<button type="button" class="next">${text("next")}</button>
<button type="button" class="play">${text("play")}</button>
<label>${text("speed")} <select>${SPEEDS.map((s) => `<option value="${s}"${s === 10 ? " selected" : ""}>${text("speed_option", { n: s })}</option>`).join("")}</select></label>
<button type="button" class="close">${text("close")}</button></p>
<div class="branch-view" hidden></div>
<p class="where"></p>
<h3>${text("calls")}</h3>
<ol data-calls></ol>
<p class="returned" hidden></p>
<p class="stored" hidden></p>
<div class="calls-view"><h3 id="every-call-${name}">${text("every_call")}</h3>
<p class="drawn-note" aria-live="polite"></p></div>`;
    /** @param {string} selector */
    const part = (selector) => element(player, selector);
    const screen = part("[data-screen]");
    /** @type {HTMLInputElement} */
    const slider = element(player, "input[type=range]");
    const playButton = part(".play");
    /** @type {HTMLSelectElement} */
    const speed = element(player, "select");

    let k = 0;
    /** @type {[row: number, col: number] | null} */
    let picked = null; // the cell [row, column] picked or moved to
    /** @type {ReturnType<typeof setInterval> | undefined} */
    let playing;
    /** @type {{ at: number, cells: Map<string, string | null> } | null} */
    let drawn = null; // the cells the call chosen drew, at its last step
    const calls = makeCallsView(part(".calls-view"), recording, chooseCall);
    // A raster program's cells by the branch of its predicate that answered.
    const sourceLines = /** @type {string} */ (listing.textContent).split("\n");
    const branches = branchesOf(recording, sourceLines);
    const branchView = branches && makeBranchView(part(".branch-view"), branches, sourceLines);
    part(".branch-view").hidden = !branchView;
    // A program that fills an array before it prints: its canvas as it fills.
    const filled = canvasOf(recording);
    const canvasView = filled && makeCanvasView(part(".canvas-view"), recording, filled, go);
    part(".canvas-view").hidden = !canvasView;
    // The screen after the step, as rows of cells.
    function screenNow() {
        const screen = screenAfter(k);
        return Array.from({ length: rows }, (_, row) => screen.cells(row));
    }

    /** @param {number} to */
    function go(to) {
        k = Math.min(Math.max(Math.trunc(to) || 0, lowest), total);
        if (drawn && drawn.at !== k) drawn = null;
        render();
        followInAddress(`${address}/step/${numbers.shown(k)}`);
    }

    // The cells written while CALL was under way, by it or by the calls
    // under it, as the screen shows them at its last step: each by "row,col",
    // with, for a canvas program's cell the call stored that is printed only
    // later, the character printed there.
    /** @type {boolean | null} */
    let canvas = null;
    /** @param {import("./calls.js").CallNode} call */
    function drawnBy(call) {
        const [from, to] = [call.first, call.last ?? total];
        /** @type {Map<string, string | null>} */
        const cells = new Map();
        canvas ??= recording.steps.some((step) => stepNotes(step).s);
        if (canvas) {
            const end = screenAfter(total);
            for (let row = 0; row < rows; row++) {
                rowCharacters(end.cells(row)).forEach((cell, col) => {
                    const stored = stepNotes(recording.steps[cell.step - 1]).s;
                    if (stored !== undefined && stored > from && stored <= to) cells.set(`${row},${col}`, cell.ch);
                });
            }
        }
        const then = screenAfter(to);
        for (let row = 0; row < rows; row++) {
            rowCharacters(then.cells(row)).forEach((cell, col) => {
                if (cell.step > from && cell.step <= to) cells.set(`${row},${col}`, null);
            });
        }
        return cells;
    }

    // Goes to the last step of the call chosen in the calls view, and marks
    // what it drew.
    /** @param {import("./calls.js").CallNode} call */
    function chooseCall(call) {
        const cells = drawnBy(call);
        const rowsDrawn = [...cells.keys()].map((key) => Number(key.split(",")[0]));
        const [top, bottom] = [Math.min(...rowsDrawn), Math.max(...rowsDrawn)];
        const named =
            call.returned === null ? call.label : text("returned", { call: call.label, value: call.returned });
        part(".drawn-note").textContent = text(
            !cells.size ? "drew_nothing" : cells.size === 1 ? "drew_one" : top === bottom ? "drew_in_row" : "drew",
            { call: named, n: cells.size, row: top, from: top, to: bottom },
        );
        go(call.last ?? total);
        drawn = { at: k, cells };
        renderScreen();
    }

    function render() {
        const step = recording.steps[k - 1];
        part(".step-number").textContent = String(numbers.shown(k));
        slider.value = String(numbers.shown(k));
        slider.setAttribute("aria-valuetext", text("step_count", { k: numbers.shown(k), total: numbers.shown(total) }));
        renderScreen();
        canvasView?.show(k);
        renderLine(step);
        calls.follow(k);
        const { calls: under, returned } = callsAfter(k);
        part("[data-calls]").innerHTML = [...under]
            .reverse()
            .map((call) => {
                const args = call.args.map(([arg, value]) => `${arg} = ${value}`).join(", ");
                const locals = [...call.locals].map(([local, value]) => `${local} = ${value}`).join(", ");
                return (
                    `<li><code>${escapeHtml(`${call.name}(${args})`)}</code>` +
                    `${locals ? ` <code>${escapeHtml(locals)}</code>` : ""}</li>`
                );
            })
            .join("");
        const returnedLine = part(".returned");
        returnedLine.hidden = !returned;
        returnedLine.toggleAttribute("data-returned", Boolean(returned));
        returnedLine.innerHTML = returned ? `<code>${escapeHtml(returned)}</code>` : "";
        const stored = stepNotes(step).s;
        const storedLine = part(".stored");
        storedLine.hidden = !stored;
        storedLine.innerHTML = stored
            ? text("stored", {
                  step: `<a data-stored href="${address}/step/${numbers.shown(stored)}">${text("step_link", { k: numbers.shown(stored) })}</a>`,
              })
            : "";
    }

    // The screen, each cell a span: those the step wrote marked new, the
    // one picked, and those the call chosen drew, with data-drawn; a canvas
    // cell it stored that is not printed yet shows what will be printed
    // there, as stored.
    function renderScreen() {
        /** @type {Map<number, number>} */
        const widest = new Map(); // the last column of each row that a mark needs shown
        if (picked) widest.set(picked[0], picked[1]);
        for (const key of drawn?.cells.keys() ?? []) {
            const [row, col] = key.split(",").map(Number);
            widest.set(row, Math.max(widest.get(row) ?? -1, col));
        }
        const now = screenNow();
        branchView?.show(now);
        part("[data-picture-reading]").textContent = reading(
            now.map((cells) =>
                rowCharacters(cells)
                    .map((cell) => cell.ch || "")
                    .join(""),
            ),
        );
        screen.innerHTML = now
            .map((cells, row) => {
                const characters = rowCharacters(cells);
                while (characters.length <= (widest.get(row) ?? -1)) characters.push({ ch: " ", step: 0 });
                return `<span data-r="${row}">${characters
                    .map((cell, col) => {
                        const ahead = drawn?.cells.get(`${row},${col}`);
                        const stored = typeof ahead === "string" && !cell.step;
                        const marks = [
                            cell.step === k && k > 0 ? "new" : "",
                            picked?.[0] === row && picked[1] === col ? "picked" : "",
                            stored ? "stored" : "",
                        ]
                            .filter(Boolean)
                            .join(" ");
                        return (
                            `<span data-c="${col}"${marks ? ` class="${marks}"` : ""}${ahead !== undefined ? " data-drawn" : ""}>` +
                            `${escapeHtml(stored ? ahead : cell.ch)}</span>`
                        );
                    })
                    .join("")}</span>`;
            })
            .join("\n");
    }

    /** @param {Step | null | undefined} step */
    function renderLine(step) {
        for (const line of listing.querySelectorAll("[aria-current]")) {
            line.removeAttribute("aria-current");
            line.removeAttribute("data-line");
        }
        const where = part(".where");
        if (!step) {
            where.textContent = text("nothing_ran");
            return;
        }
        const [file, line] = stepLine(step);
        const path = escapeHtml(recording.files[file]);
        if (file === 0) {
            const marked = lines[line - 1];
            marked.setAttribute("aria-current", "step");
            marked.dataset.line = String(line);
            showInListing(marked);
            where.innerHTML = text("line_ran", { line, file: `<code>${path}</code>` });
        } else {
            where.innerHTML = text("header_line_ran", {
                line,
                file: `<code aria-current="step" data-line="${line}" data-file="${path}">${path}</code>`,
                text: `<code>${escapeHtml(recording.text[file][line].trim())}</code>`,
            });
        }
    }

    /**
     * Scrolls the listing, not the page, to the line.
     * @param {HTMLElement} line
     */
    function showInListing(line) {
        const top = line.offsetTop;
        if (top < listing.scrollTop || top + line.offsetHeight > listing.scrollTop + listing.clientHeight)
            listing.scrollTop = Math.max(0, top - listing.clientHeight / 3);
    }

    /**
     * Goes to the step that wrote the character at ROW and COL of the screen.
     * @param {number} row
     * @param {number} col
     */
    function pick(row, col) {
        picked = [row, col];
        const cell = rowCharacters(screenNow()[row])[col];
        const note = part(".cell-note");
        if (!cell?.step) {
            note.textContent = text("cell_empty", { row, col });
            render();
            return;
        }
        note.textContent = text("cell_written", { row, col, ch: JSON.stringify(cell.ch), k: numbers.shown(cell.step) });
        go(cell.step);
    }

    function play() {
        if (k >= total) go(lowest);
        clearInterval(playing);
        playing = setInterval(() => (k >= total ? pause() : go(k + 1)), 1000 / Number(speed.value));
        playButton.textContent = text("pause");
    }

    function pause() {
        clearInterval(playing);
        playing = undefined;
        playButton.textContent = text("play");
    }

    function remove() {
        pause();
        player.remove();
        if (edit) listing.remove();
        section.classList.remove("stepping", "stepping-edit");
        renderLine(null);
    }

    function close() {
        remove();
        followInAddress(address);
        element(section, ".step-through").focus();
    }

    part(".previous").addEventListener("click", () => go(k - 1));
    part(".next").addEventListener("click", () => go(k + 1));
    playButton.addEventListener("click", () => (playing ? pause() : play()));
    speed.addEventListener("change", () => playing && play());
    part(".close").addEventListener("click", close);
    slider.addEventListener("input", () => go(numbers.held(Number(slider.value))));
    // A cell clicked or tapped; then ← and → step again.
    screen.addEventListener("click", (event) => {
        const cell = /** @type {HTMLElement | null} */ (/** @type {Element} */ (event.target).closest("[data-c]"));
        if (!cell) return;
        pick(Number(/** @type {HTMLElement} */ (cell.parentElement).dataset.r), Number(cell.dataset.c));
        player.focus({ preventScroll: true });
    });

    // On the screen the arrow keys move to a cell and Enter picks it;
    // elsewhere in the player ← and → step and Space plays or pauses.
    /** @type {Record<string, [down: number, right: number]>} */
    const MOVES = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
    player.addEventListener("keydown", (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        if (event.target === screen && (event.key in MOVES || event.key === "Enter")) {
            event.preventDefault();
            if (event.key === "Enter") {
                if (picked) pick(...picked);
                return;
            }
            const [down, right] = MOVES[event.key];
            const [row, col] = picked ?? [0, -right];
            picked = [Math.min(Math.max(row + down, 0), rows - 1), Math.min(Math.max(col + right, 0), cols - 1)];
            part(".cell-note").textContent = text("cell_at", { row: picked[0], col: picked[1] });
            renderScreen();
        } else if (
            (event.key === "ArrowLeft" || event.key === "ArrowRight") &&
            event.target !== slider &&
            event.target !== speed
        ) {
            event.preventDefault();
            go(k + (event.key === "ArrowRight" ? 1 : -1));
        } else if (event.key === " " && event.target !== speed) {
            event.preventDefault();
            if (!event.repeat) playButton.click();
        }
    });
    // A button takes Space on its release.
    player.addEventListener("keyup", (event) => {
        if (event.key === " " && event.target !== speed) event.preventDefault();
    });

    return {
        remove,
        open(place) {
            if (!player.isConnected) {
                element(section, ".about").after(player);
                section.classList.add("stepping");
                if (edit) {
                    element(section, ".listing").after(listing);
                    section.classList.add("stepping-edit");
                }
            }
            pause();
            if ("cell" in place) {
                const [row, col] = place.cell;
                const first = firstWriter(recording, row, col, rows, cols);
                picked = [row, col];
                part(".cell-note").textContent = text(first ? "cell_first" : "cell_never", {
                    row,
                    col,
                    k: numbers.shown(first),
                });
                go(first || total);
            } else {
                go(numbers.held(place.step));
            }
            player.focus();
        },
    };
}
