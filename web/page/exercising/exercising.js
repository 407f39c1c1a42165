// How an exercise opens: from a link of the contents' list of the page's own
// set, of the list of those opened here, or of the form that makes one, as
// an address, when the page loads and whenever the address changes:
// #exercise/NAME opens one of the set, #exercise/EX a made one (EX its
// definition, as definition.js says), each on the attempt kept for it or
// the starting program; #exercise/KEY/DATA on the attempt DATA holds,
// checked at once; and #exercise/KEY/DATA/step/K then opens the player of
// its checked run at step K. It loads with the page, and marks at once what
// has been solved and lists what has been opened (kept.js); the exercise
// itself (index.js here), the editor, Practice's judge, the player and their
// texts and styles load only when one first opens, or the form is first
// used.
import { element } from "../running/html.js";
import { loadPart, loadScript, loadStyle } from "../running/loading.js";
import { showKept } from "./kept.js";

// What an exercise needs, loaded when one first opens.
const loadExercisePart = async () =>
    (
        await Promise.all([
            loadPart("exercise"),
            loadPart("editor"),
            loadPart("practice"),
            loadScript("texts.js"),
            loadScript("judge_texts.js"),
            loadStyle("editor.css"),
            loadStyle("player.css"),
            loadStyle("practice.css"),
            loadStyle("exercise.css"),
        ])
    )[0];

const ADDRESS = /^#exercise\/([\w-]+)(?:\/([\w-]+)(?:\/step\/(\d+))?)?$/;

async function followExerciseAddress() {
    const found = ADDRESS.exec(location.hash);
    const section = document.getElementById("exercise");
    if (!found || !section) return;
    if (!section.classList.contains("exercise-opened")) section.scrollIntoView();
    section.classList.add("exercise-opened");
    try {
        const [exercise, editing] = await Promise.all([loadExercisePart(), loadPart("editor")]);
        editing.warmCompiler(!found[2]);
        await exercise.openExercise(section, {
            key: found[1],
            data: found[2] ?? null,
            step: found[3] === undefined ? null : Number(found[3]),
        });
    } catch (error) {
        element(section, ".exercise-intro").textContent = /** @type {Error} */ (error).message;
    }
}

// The form that makes an exercise brings the part in at its first use.
const form = document.querySelector("[data-exercise-maker]");
for (const kind of ["input", "change", "click"])
    form?.addEventListener(kind, async (event) => {
        const [exercise, editing] = await Promise.all([loadExercisePart(), loadPart("editor")]);
        await exercise.useMaker(editing, /** @type {HTMLFormElement} */ (form), event);
    });

showKept();
addEventListener("hashchange", followExerciseAddress);
followExerciseAddress();
