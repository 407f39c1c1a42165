// The cases of a check, as Practice and the exercises show them: each
// target's output, and, once checked, the attempt's beside it, the cells
// that differ marked in both (comparison.js) and listed, each linked to the
// step of the checked run that wrote it. A case that is typed something
// says what, and its own verdict; a hidden one shows nothing of itself
// until it is checked. A picture too large to show whole is shown in part,
// around its first cell that differs; the list holds them all, put in a few
// hundred at a time, so that the page answers meanwhile.
import { escapeHtml, reading, text } from "../running/index.js";
import { verdictOf } from "./verdicts.js";
import { writerOf } from "./writers.js";
import { differencesHtml, pictureHtml } from "./comparison.js";
import { MOST, rowStarts } from "./judge.js";
import { caseVerdict } from "./verdict_words.js";

/** @typedef {import("./check.js").Check} Check */
/** @typedef {import("./check.js").Case} Case */
/** @typedef {import("./judge.js").Difference} Difference */
/** @typedef {import("./comparison.js").Window} Window */

// The most rows and columns of a picture shown, and the rows and columns
// shown before its first cell that differs when it is shown in part; and
// the most rows of such a part read aloud.
const SHOWN_ROWS = 200;
const SHOWN_COLS = 400;
const BEFORE = 20;
const READ_ROWS = 40;

// The items of a list of cells put in at a time.
const AT_A_TIME = 400;

/**
 * The cells that differ in the case DONE, if checked.
 * @param {Case | undefined} done
 * @returns {Difference[]}
 */
const differencesOf = (done) =>
    done?.judgement && done.judgement.verdict !== "same" ? done.judgement.differences : [];

/**
 * A case as it is shown: its heading (HTML), if it has one, and the
 * attributes its box carries (data-case and those after it), if any; its
 * target, and that target's caption (HTML); and whether it is hidden until
 * checked; and the name its verdict's words give what it is checked against.
 * @typedef {object} ShownCase
 * @property {string} name
 * @property {string | null} heading
 * @property {string | null} attributes
 * @property {string} target
 * @property {string} caption
 * @property {boolean} [hidden]
 */

/**
 * The cases SHOWN, each with what CHECK found of it if checked, its lists
 * of cells left empty for showCases.
 * @param {ShownCase[]} shown
 * @param {Check | null} check
 */
export function casesHtml(shown, check) {
    return shown.map((one, i) => caseHtml(one, check?.cases[i])).join("\n");
}

/**
 * Shows the cases SHOWN in BOX, as CHECK found them, each cell that
 * differs leading to its step at ADDRESS, the attempt's own; answers once
 * every list is in.
 * @param {HTMLElement} box
 * @param {ShownCase[]} shown
 * @param {Check} check
 * @param {string} address
 */
export async function showCases(box, shown, check, address) {
    box.innerHTML = casesHtml(shown, check);
    const lists = box.querySelectorAll("ol.differing-cells");
    let list = 0;
    for (const done of check.cases) {
        const found = differencesOf(done);
        if (!found.length) continue;
        const into = lists[list++];
        for (let from = 0; from < found.length; from += AT_A_TIME) {
            const part = found.slice(from, from + AT_A_TIME);
            into.insertAdjacentHTML(
                "beforeend",
                differencesHtml(part, (difference) => `${address}/step/${writerOf(done, difference)}`),
            );
            await new Promise((next) => setTimeout(next));
        }
    }
}

/**
 * How many rows TEXT has, and how many characters (UTF-16 units, a line
 * feed among them) its widest row.
 * @param {string} text
 */
function sizeOf(text) {
    const starts = rowStarts(text);
    let widest = 0;
    for (let r = 1; r < starts.length; r++) widest = Math.max(widest, starts[r] - starts[r - 1]);
    return { rows: starts.length - 1, cols: widest };
}

/**
 * The part of OUTPUT and TARGET shown: the whole, if it is small enough,
 * or else as much as may be shown from a little before the first cell
 * that differs; and, if only a part, what it is, in words.
 * @param {string} target
 * @param {string} output
 * @param {Difference | undefined} first
 * @returns {{ window: Window, said: string | null }}
 */
function windowOf(target, output, first) {
    const [a, b] = [sizeOf(target), sizeOf(output)];
    const rows = Math.max(a.rows, b.rows);
    const cols = Math.max(a.cols, b.cols);
    const top = rows <= SHOWN_ROWS ? 1 : Math.max(1, Math.min((first?.row ?? 1) - BEFORE, rows - SHOWN_ROWS + 1));
    const left = cols <= SHOWN_COLS ? 1 : Math.max(1, Math.min((first?.col ?? 1) - BEFORE, cols - SHOWN_COLS + 1));
    const window = { top, left, rows: SHOWN_ROWS, cols: SHOWN_COLS };
    if (rows <= SHOWN_ROWS && cols <= SHOWN_COLS) return { window, said: null };
    const [bottom, right] = [Math.min(rows, top + SHOWN_ROWS - 1), Math.min(cols, left + SHOWN_COLS - 1)];
    return { window, said: text("picture_part", { top, bottom, left, right, rows, cols }) };
}

/**
 * A picture with its CAPTION: OUTPUT as WINDOW shows it, the places in
 * DIFFERING marked, and, for a reader who hears it, the target's first
 * READ rows of it read aloud (the attempt's differences are said in their
 * list).
 * @param {string} caption
 * @param {string} output
 * @param {Set<string>} differing
 * @param {Window} window
 * @param {number} [read]
 */
function picture(caption, output, differing, window, read = 0) {
    const html = pictureHtml(output, differing, window);
    const heard = read
        ? `<div class="visually-hidden" data-picture-reading="target">${escapeHtml(
              reading(
                  output
                      .split("\n", window.top - 1 + read)
                      .slice(window.top - 1)
                      .filter((row, i, all) => i < all.length - 1 || row !== "")
                      .map((row) => row.replaceAll("\x1b", "␛")),
              ),
          )}</div>`
        : "";
    return `<figure class="picture-box"><figcaption>${caption}</figcaption>
<div class="picture-scroll"><pre class="picture" aria-hidden="true">${html}</pre></div>${heard}</figure>`;
}

/**
 * A case, as SHOWN says, and, once checked (DONE), what the attempt wrote,
 * with its verdict and an empty list for its cells that differ.
 * @param {ShownCase} shown
 * @param {Case | undefined} done
 */
function caseHtml({ name, heading, attributes, target, caption, hidden = false }, done) {
    const found = differencesOf(done);
    const verdict = done ? ` data-verdict="${verdictOf(done)}"` : "";
    const head = heading === null ? "" : `<h4>${heading}</h4>\n`;
    const wrap = (/** @type {string[]} */ parts) =>
        attributes === null
            ? `<div class="case">${head}${parts.join("\n")}</div>`
            : `<div class="case" ${attributes}${verdict}>\n${head}${parts.join("\n")}</div>`;
    if (hidden && !done) return wrap([`<p class="case-hidden">${text("case_hidden")}</p>`]);
    const { window, said } = windowOf(target, done?.output ?? "", found[0]);
    /** @type {string[]} */
    const parts = [];
    if (done && heading !== null) parts.push(`<p class="case-verdict">${escapeHtml(caseVerdict(name, done))}</p>`);
    // A hidden case that came out the same shows no more of itself.
    if (!hidden || found.length) {
        const differing = new Set(found.map(({ row, col }) => `${row},${col}`));
        const pictures = [picture(caption, target, differing, window, said ? READ_ROWS : SHOWN_ROWS)];
        if (done) pictures.push(picture(text("practice_yours"), done.output, differing, window));
        parts.push(`<div class="pictures">${pictures.join("\n")}</div>`);
        if (said) parts.push(`<p class="picture-part">${escapeHtml(said)}</p>`);
    }
    if (done && found.length) {
        const count = done.judgement && "count" in done.judgement ? done.judgement.count : found.length;
        parts.push(`<ol class="differing-cells"></ol>`);
        if (count > found.length)
            parts.push(`<p class="more-cells">${text("more_cells", { n: count - found.length, most: MOST })}</p>`);
    }
    return wrap(parts);
}
