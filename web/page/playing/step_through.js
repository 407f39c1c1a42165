// How a player opens: from a section's Step through button, or from an
// address, #NAME/step/K or #NAME/cell/ROW/COL, when the page loads and
// whenever the address changes. It loads with the page; the player itself
// (player.js, from index.js here), its style, its texts and the program's
// recording load only then. While the program is edited, Step through plays
// the edit's run, recorded in the page (../recording/), whose addresses are
// the editor's (../editing/editing.js); the program's own addresses still
// play its own run.
import { element } from "../running/html.js";
import { loadPart, loadRecording, loadScript, loadStyle, loadedPart } from "../running/loading.js";

/**
 * Opens the section's player at PLACE, on the program's OWN run, or else on
 * the edit's if the program is edited.
 * @param {HTMLElement} section
 * @param {import("./player.js").Place} place
 * @param {boolean} [own]
 */
export async function openPlayer(section, place, own = false) {
    try {
        const [recording, player] = await Promise.all([
            loadRecording(section.id),
            loadPart("player"),
            loadScript("texts.js"),
            loadStyle("player.css"),
        ]);
        if (!own && loadedPart("editor")?.editorOf(section)?.edited())
            await (await loadPart("recording")).openEditedPlayer(section, place);
        else player.showPlayer(section, recording, place);
    } catch (error) {
        element(section, ".exit").textContent = /** @type {Error} */ (error).message;
    }
}

function followAddress() {
    const found = /^#(\w+)\/(?:step\/(\d+)|cell\/(\d+)\/(\d+))$/.exec(location.hash);
    const section = found && document.getElementById(found[1]);
    if (!found || !section?.matches("section[data-program]")) return;
    openPlayer(
        section,
        found[2] !== undefined ? { step: Number(found[2]) } : { cell: [Number(found[3]), Number(found[4])] },
        true,
    );
}

for (const section of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll("section[data-program]")))
    element(section, ".step-through").addEventListener("click", () => openPlayer(section, { step: 0 }));
addEventListener("hashchange", followAddress);
followAddress();
