// How Practice opens: from a section's Practice button, or from an
// address, when the page loads and whenever the address changes:
// #NAME/practice/WAY opens it by that way, on the attempt kept for it or
// its starting program; #NAME/practice/WAY/DATA on the attempt DATA holds
// (as an edit's address holds its source), checked at once; and
// #NAME/practice/WAY/DATA/step/K then opens the player of its checked run
// at step K. An address brings its section into view. It loads with the
// page, and marks at once, in the page's table, each picture and way the
// learner has drawn; Practice itself (practice.js, from index.js here),
// the editor, the player and their texts and styles load only when it
// first opens.
import { element } from "../running/html.js";
import { loadPart, loadScript, loadStyle } from "../running/loading.js";
import { markProgress } from "./progress.js";

/** @typedef {import("./way.js").Way} Way */

// What Practice needs, loaded when it first opens.
const loadPractice = async () =>
    (
        await Promise.all([
            loadPart("practice"),
            loadPart("editor"),
            loadScript("texts.js"),
            loadScript("judge_texts.js"),
            loadStyle("editor.css"),
            loadStyle("player.css"),
            loadStyle("practice.css"),
        ])
    )[0];

/**
 * Opens SECTION's Practice as OPENING says.
 * @param {HTMLElement} section
 * @param {import("./practice.js").Opening} [opening]
 */
async function openPractice(section, opening) {
    try {
        const [practice, editing] = await Promise.all([loadPractice(), loadPart("editor")]);
        editing.warmCompiler(!opening?.check);
        await practice.practise(section, opening);
    } catch (error) {
        element(section, ".exit").textContent = /** @type {Error} */ (error).message;
    }
}

async function followPracticeAddress() {
    const found = /^#(\w+)\/practice\/(canvas|raster|recursion)(?:\/([\w-]+)(?:\/step\/(\d+))?)?$/.exec(location.hash);
    const section = found && document.getElementById(found[1]);
    if (!found || !section?.matches("section[data-program]") || !section.querySelector(".practice")) return;
    if (!section.classList.contains("practising")) section.scrollIntoView();
    const way = /** @type {Way} */ (found[2]);
    if (found[3] === undefined) return openPractice(section, { way });
    let editing;
    try {
        editing = await loadPart("editor");
    } catch (error) {
        element(section, ".exit").textContent = /** @type {Error} */ (error).message;
        return;
    }
    let source;
    try {
        source = await editing.sourceOfAddress(found[3]);
    } catch {
        return; // an address that holds no attempt opens nothing
    }
    const step = found[4] === undefined ? null : Number(found[4]);
    await openPractice(section, { way, source, check: true, step });
}

for (const section of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll("section[data-program]"))) {
    const button = section.querySelector(".practice");
    button?.addEventListener("click", async () => {
        if (button.getAttribute("aria-pressed") === "true") (await loadPractice()).closePractice(section);
        else openPractice(section);
    });
}
markProgress();
addEventListener("hashchange", followPracticeAddress);
followPracticeAddress();
