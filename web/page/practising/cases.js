// The cases of a picture, as Practice shows them: each target's output,
// and, once checked, the attempt's beside it, the cells that differ marked
// in both (comparison.js) and listed, each linked to the step of the
// checked run that wrote it. stairprompt's cases each say the count they
// are typed, and their own verdict.
import { escapeHtml, reading, text } from "../running/index.js";
import { inputsOf, verdictOf, writerOf } from "./check.js";
import { differencesHtml, pictureHtml } from "./comparison.js";
import { caseVerdict } from "./verdict_words.js";

/** @typedef {import("./check.js").Check} Check */
/** @typedef {import("./check.js").Case} Case */

/**
 * NAME's cases: each of WANTED, the targets' outputs, with what CHECK
 * found of it if checked, its steps at ADDRESS, the attempt's own.
 * @param {string} name
 * @param {string[]} wanted
 * @param {Check | null} check
 * @param {string} address
 */
export function casesHtml(name, wanted, check, address) {
    return wanted.map((target, i) => caseHtml(name, target, inputsOf(name)[i], check?.cases[i], address)).join("\n");
}

/**
 * A picture with its CAPTION: OUTPUT, the places in DIFFERING marked, and,
 * for a reader who hears it, the target's read aloud (the attempt's
 * differences are said in their list).
 * @param {string} caption
 * @param {string} output
 * @param {Set<string>} differing
 * @param {boolean} [read]
 */
const picture = (
    caption,
    output,
    differing,
    read = false,
) => `<figure class="picture-box"><figcaption>${caption}</figcaption>
<div class="picture-scroll"><pre class="picture" aria-hidden="true">${pictureHtml(output, differing)}</pre></div>${
    read
        ? `<div class="visually-hidden" data-picture-reading="target">${escapeHtml(
              reading(output.replace(/\n$/, "").replaceAll("\x1b", "␛").split("\n")),
          )}</div>`
        : ""
}</figure>`;

/**
 * A case of NAME's: its TARGET, the INPUT it is typed, if any, and, once
 * checked (DONE), what the attempt wrote, with its verdict and its cells
 * that differ, each leading to its step at ADDRESS.
 * @param {string} name
 * @param {string} target
 * @param {string | null} input
 * @param {Case | undefined} done
 * @param {string} address
 */
function caseHtml(name, target, input, done, address) {
    const found = done?.judgement?.verdict === "differs" ? done.judgement.differences : [];
    const differing = new Set(found.map(({ row, col }) => `${row},${col}`));
    const pictures = [picture(text("practice_target", { name: `<code>${name}</code>` }), target, differing, true)];
    if (done) pictures.push(picture(text("practice_yours"), done.output, differing));
    const parts = [`<div class="pictures">${pictures.join("\n")}</div>`];
    if (input !== null && done) parts.push(`<p class="case-verdict">${escapeHtml(caseVerdict(name, done))}</p>`);
    if (done && found.length)
        parts.push(
            `<ol class="differing-cells">${differencesHtml(found, (difference) => `${address}/step/${writerOf(done, difference)}`)}</ol>`,
        );
    if (input === null) return `<div class="case">${parts.join("\n")}</div>`;
    const verdict = done ? ` data-verdict="${verdictOf(done)}"` : "";
    return `<div class="case" data-case data-input="${escapeHtml(input)}"${verdict}>
<h4>${text("case_heading", { input: `<code>${escapeHtml(input)}</code>` })}</h4>
${parts.join("\n")}</div>`;
}
