// The form that makes an exercise (form[data-exercise-maker], in the page
// as it loads): a title, a statement, the way it asks for, a reference
// program if the outputs are to be its, and its cases, each a pasted input
// and output, hidden or not, as an online judge's problem gives its
// samples. Its link (a[data-exercise-link]) is the exercise made, as an
// address, kept current as the form changes.
import { text } from "../running/index.js";
import { ASKED_WAYS } from "./definition.js";

/** @typedef {import("./definition.js").Exercise} Exercise */
/** @typedef {import("./definition.js").AskedWay} AskedWay */
/** @typedef {typeof import("../editing/index.js")} Editing */

/** @type {WeakSet<HTMLFormElement>} */
const wired = new WeakSet();

/**
 * The exercise FORM holds.
 * @param {HTMLFormElement} form
 * @returns {Exercise}
 */
export function madeExercise(form) {
    const field = (/** @type {string} */ name) =>
        /** @type {HTMLInputElement | HTMLTextAreaElement} */ (form.elements.namedItem(name)).value;
    /** @type {Exercise} */
    const exercise = { title: field("title"), statement: field("statement"), cases: [] };
    const way = /** @type {HTMLInputElement | null} */ (form.querySelector('input[name="way"]:checked'))?.value;
    if (ASKED_WAYS.includes(/** @type {AskedWay} */ (way))) exercise.way = /** @type {AskedWay} */ (way);
    const reference = field("reference");
    if (reference.trim()) exercise.reference = reference;
    for (const group of form.querySelectorAll("[data-maker-case]")) {
        const part = (/** @type {string} */ name) =>
            /** @type {HTMLInputElement | HTMLTextAreaElement} */ (group.querySelector(`[name="${name}"]`));
        const input = part("input").value;
        const output = part("output").value;
        const hidden = /** @type {HTMLInputElement} */ (part("hidden")).checked;
        // A case left empty is no case; one without output is its reference's.
        if (!input && !output && !hidden) continue;
        exercise.cases.push({
            input,
            ...(output || !reference.trim() ? { output } : {}),
            ...(hidden ? { hidden } : {}),
        });
    }
    return exercise;
}

/**
 * A case group more in FORM, empty, like its first.
 * @param {HTMLFormElement} form
 */
function addCase(form) {
    const groups = form.querySelectorAll("[data-maker-case]");
    const first = /** @type {HTMLElement} */ (groups[0]);
    const made = /** @type {HTMLElement} */ (first.cloneNode(true));
    for (const field of made.querySelectorAll("textarea")) /** @type {HTMLTextAreaElement} */ (field).value = "";
    /** @type {HTMLInputElement} */ (made.querySelector('[name="hidden"]')).checked = false;
    /** @type {HTMLElement} */ (made.querySelector("legend")).textContent = text("maker_case", {
        n: groups.length + 1,
    });
    /** @type {HTMLElement} */ (groups[groups.length - 1]).after(made);
    /** @type {HTMLElement} */ (made.querySelector('[name="input"]')).focus();
}

/**
 * Makes FORM's link the exercise it holds; EVENT, that which first used
 * the form, is acted on too (a case added).
 * @param {Editing} editing
 * @param {HTMLFormElement} form
 * @param {Event} [event]
 */
export async function useMaker(editing, form, event) {
    const link = /** @type {HTMLAnchorElement} */ (form.querySelector("[data-exercise-link]"));
    const update = async () => {
        const made = madeExercise(form);
        link.href = `#exercise/${await editing.packSource(JSON.stringify(made))}`;
    };
    if (!wired.has(form)) {
        wired.add(form);
        form.addEventListener("input", update);
        form.addEventListener("change", update);
        form.addEventListener("click", (clicked) => {
            if (!(/** @type {Element} */ (clicked.target).closest("[data-add-case]"))) return;
            addCase(form);
            update();
        });
        form.addEventListener("submit", (submitted) => submitted.preventDefault());
        if (event?.type === "click" && /** @type {Element} */ (event.target).closest("[data-add-case]")) addCase(form);
    }
    await update();
}
