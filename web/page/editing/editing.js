// How an editor opens: from a section's Edit button, or from an address,
// #NAME/edit/DATA, when the page loads and whenever the address changes,
// which also runs what it holds; #NAME/edit/DATA/step/K and
// #NAME/edit/DATA/cell/ROW/COL open the editor and then the player of that
// edit's run, recorded first. An address brings its section into view. Edit
// again closes the editor, keeping the edit; Reset gives back the program's
// own source. A section whose program has an edit kept in the browser says
// so. It loads with the page; the editor, CodeMirror and the rest of what
// editing needs (editor.js, from index.js here) load only when an editor
// first opens, and the compiler only when an edit is first run.
import { openPlayer } from "../playing/step_through.js";
import { element } from "../running/html.js";
import { loadPart, loadScript, loadStyle, loadedPart } from "../running/loading.js";
import { prepareRun, releaseRun, runInstead } from "../running/page.js";
import { text } from "../running/texts.js";

/** @typedef {import("./editor.js").Editor} Editor */

// What editing needs, loaded when an editor first opens: the editor and
// the texts it shows.
const loadEditing = () => Promise.all([loadPart("editor"), loadScript("texts.js")]);

/** @param {string} name */
const isKept = (name) => {
    try {
        return localStorage.getItem(`textpictures:edit:${name}`) !== null;
    } catch {
        return false;
    }
};

/**
 * Opens the section's editor, holding SOURCE if given, the address
 * following it unless FOLLOW is false; answers the editor. From the moment
 * it is asked for, Run runs what the editor will hold, once it is open.
 * @param {HTMLElement} section
 * @param {string | null} [source]
 * @param {boolean} [follow]
 * @returns {Promise<Editor | null>}
 */
async function openEditor(section, source = null, follow = true) {
    const opening = (async () => {
        const [[editing]] = await Promise.all([loadEditing(), loadStyle("editor.css")]);
        editing.warmCompiler(true);
        await editing.showEditor(section, source, follow);
        section.querySelector(".kept")?.remove();
        return /** @type {Editor} */ (editing.editorOf(section));
    })();
    if (!runInstead.has(section)) runInstead.set(section, () => opening.then((editor) => editor?.run()));
    try {
        return await opening;
    } catch (error) {
        runInstead.delete(section);
        element(section, ".exit").textContent = /** @type {Error} */ (error).message;
        return null;
    }
}

async function followEditAddress() {
    const found = /^#(\w+)\/edit\/([\w-]*)(?:\/(?:step\/(\d+)|cell\/(\d+)\/(\d+)))?$/.exec(location.hash);
    const section = found && document.getElementById(found[1]);
    if (!found || !section?.matches("section[data-program]")) return;
    if (!section.classList.contains("editing")) section.scrollIntoView();
    // Until the edit first runs, the section's own program does not, and
    // its terminal says what is being done. A section that has recorded an
    // edit's run has its terminal already, which its own program no longer
    // starts in: it keeps what it shows until the address is read, as the
    // address may be of that edit, whose run then only plays again.
    const recorded = loadedPart("recording")?.editedRun(section);
    if (!recorded) prepareRun(section, text("opening_edit"));
    // The address compiles its edit: the compiler is made ready meanwhile.
    loadPart("editor")
        .then((editing) => editing.warmCompiler())
        .catch(() => {});
    const [editing] = await loadEditing();
    let source;
    try {
        source = await editing.sourceOfAddress(found[2]);
    } catch (error) {
        // An address that holds no source opens nothing; one whose source
        // is far too large opens the editor as it was, refusing it.
        const { tooLarge } = /** @type {{ tooLarge?: number }} */ (error);
        releaseRun(section);
        if (tooLarge) (await openEditor(section))?.refuse(tooLarge);
        return;
    }
    /** @type {import("../playing/player.js").Place | null} */
    const place =
        found[3] !== undefined
            ? { step: Number(found[3]) }
            : found[4] !== undefined
              ? { cell: [Number(found[4]), Number(found[5])] }
              : null;
    // A run already recorded plays again: nothing runs in the terminal.
    if (place && recorded?.source === source) releaseRun(section);
    else if (recorded) prepareRun(section, text("opening_edit"));
    const editor = await openEditor(section, source, !place);
    if (editor && place) openPlayer(section, place);
    else editor?.run();
}

for (const section of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll("section[data-program]"))) {
    const edit = element(section, ".edit");
    /** @type {HTMLButtonElement} */
    const reset = element(section, ".reset");
    edit.addEventListener("click", () => {
        if (edit.getAttribute("aria-pressed") === "true") loadedPart("editor")?.editorOf(section)?.close();
        else openEditor(section);
    });
    reset.addEventListener("click", async () => {
        const editor = loadedPart("editor")?.editorOf(section);
        if (editor) {
            editor.reset();
        } else {
            try {
                localStorage.removeItem(`textpictures:edit:${section.id}`);
            } catch {
                // Nothing was kept.
            }
            reset.disabled = true;
        }
        if (edit.getAttribute("aria-pressed") !== "true") section.querySelector(".kept")?.remove();
    });
    if (isKept(section.id)) {
        const note = document.createElement("p");
        note.className = "kept";
        note.textContent = text("edit_kept");
        element(section, ".controls").after(note);
        reset.disabled = false;
    }
}
addEventListener("hashchange", followEditAddress);
followEditAddress();
