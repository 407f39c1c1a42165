// Practice: a learner draws a section's picture themselves, by a way they
// choose, in an editor of their own program (the editor's, of a learner's
// kind), and Check judges it (check.js). The target is the section's own
// program's output, taken from running it (target.js), for each of its
// cases: one, with no input, or one for each count stairprompt is typed.
// The cases are shown as soon as Practice opens, and once checked with
// the attempt's output beside each (cases.js), each cell that differs
// leading to the step that wrote it, in the player that steps through an
// edit, at the attempt's address #NAME/practice/WAY/DATA/step/K; the
// verdict is said in words (verdict_words.js), and set last. An attempt
// checked the same, or the same picture, and drawn the way chosen is kept
// as solved (progress.js).
import { STOPPED, element, escapeHtml, loadPart, loadedPart, text } from "../running/index.js";
import { casesHtml, showCases } from "./cases.js";
import { COUNTS, checkAttempt, inputsOf, typedFor } from "./check.js";
import { keepSolved } from "./progress.js";
import { startingProgram } from "./starting_programs.js";
import { targetOf } from "./target.js";
import { failureHtml, firstDifference, verdictSaid, wayJudged } from "./verdict_words.js";
import { WAYS } from "./way.js";

/** @typedef {import("./way.js").Way} Way */
/** @typedef {import("./check.js").Check} Check */
/** @typedef {typeof import("../editing/index.js")} Editing */

/**
 * How Practice opens: by the WAY given, or the one last chosen; holding
 * SOURCE, or the attempt kept for that way, or its starting program;
 * checked at once if CHECK; and then at step STEP of its checked run's
 * player, if given.
 * @typedef {object} Opening
 * @property {Way} [way]
 * @property {string | null} [source]
 * @property {boolean} [check]
 * @property {number | null} [step]
 */

/** @type {Map<HTMLElement, ReturnType<typeof makePractice>>} */
const practices = new Map();

/**
 * Where the attempt at NAME by WAY is kept in the browser.
 * @param {string} name
 * @param {string} way
 */
const keptKey = (name, way) => `textpictures:practice:${name}:${way}`;

/** @param {string} key */
function kept(key) {
    try {
        return localStorage.getItem(key);
    } catch {
        return null;
    }
}

/**
 * Opens SECTION's Practice as OPENING says.
 * @param {HTMLElement} section
 * @param {Opening} [opening]
 */
export async function practise(section, opening = {}) {
    let practice = practices.get(section);
    if (!practice) {
        practice = makePractice(section, await loadPart("editor"));
        practices.set(section, practice);
    }
    await practice.open(opening);
}

/**
 * Closes SECTION's Practice, keeping the attempt.
 * @param {HTMLElement} section
 */
export function closePractice(section) {
    practices.get(section)?.close();
}

/**
 * @param {HTMLElement} section
 * @param {Editing} editing
 */
function makePractice(section, editing) {
    const name = section.id;
    const button = element(section, ".practice");
    /** @type {Way} */
    let way = /** @type {Way} */ (kept(`textpictures:practice:${name}`) ?? firstWay(section));

    const panel = document.createElement("div");
    panel.className = "practice-panel judged";
    panel.setAttribute("role", "region");
    panel.setAttribute("aria-label", text("practice_label", { name }));
    panel.innerHTML = `<h3>${text("practice_heading", { name: `<code>${name}</code>` })}</h3>
<fieldset class="ways"><legend>${text("practice_ways")}</legend>
${WAYS.map((each) => `<label><input type="radio" name="way-${name}" value="${each}"> ${text(`way_name_${each}`)}</label>`).join("\n")}
</fieldset>
<p class="practice-note">${text(name === "stairprompt" ? "practice_note_counts" : "practice_note", { name: `<code>${name}</code>`, counts: COUNTS.join(", ") })}</p>
<div class="practice-editor"></div>
<p class="check-line"><button class="check" type="button">${text("check")}</button>
<span class="checking" aria-live="polite"></span></p>
<div class="practice-result">
<p class="verdict" data-verdict="" aria-live="polite"></p>
<p class="way-check" data-way-check hidden></p>
<p class="first-difference" data-first-difference hidden></p>
<p class="failure" data-failure hidden></p>
<div class="cases"></div>
</div>`;
    element(section, ".listing").after(panel);
    /** @param {string} selector */
    const part = (selector) => element(panel, selector);
    /** @type {HTMLButtonElement} */
    const checkButton = element(panel, ".check");
    const verdictLine = part("[data-verdict]");
    const wayLine = part("[data-way-check]");
    const firstLine = part("[data-first-difference]");
    const failureLine = part("[data-failure]");
    const casesBox = part(".cases");

    /**
     * The address of the attempt SOURCE by the way BY.
     * @param {Way} by
     * @param {string} source
     */
    const addressOf = async (by, source) => `#${name}/practice/${by}/${await editing.packSource(source)}`;

    const editor = editing.learnerEditor(section, {
        own: () => startingProgram(name, way),
        kept: () => keptKey(name, way),
        address: (source) => addressOf(way, source),
        opened: "practising",
        button,
        place: (box) => part(".practice-editor").append(box),
        learner: true,
    });

    /** @type {{ source: string, way: Way, done: Promise<Check | null> } | null} */
    let last = null; // the last check asked for

    /**
     * The cases as shown, each target one of WANTED.
     * @param {string[]} wanted
     * @returns {import("./cases.js").ShownCase[]}
     */
    const shownCases = (wanted) =>
        inputsOf(name).map((input, i) => ({
            name,
            heading: input === null ? null : text("case_heading", { input: `<code>${escapeHtml(input)}</code>` }),
            attributes: input === null ? null : `data-case data-input="${escapeHtml(input)}"`,
            target: wanted[i],
            caption: text("practice_target", { name: `<code>${name}</code>` }),
        }));

    // The targets, shown as soon as Practice opens, before any check.
    const targets = Promise.all(
        inputsOf(name).map(async (input) => new TextDecoder().decode(await targetOf(name, typedFor(input)))),
    );

    /**
     * Checks what the editor holds, by the way chosen, and shows it all,
     * the verdict last.
     * @returns {Promise<Check | null>}
     */
    async function checkNow() {
        const [source, by] = [editor.source(), way];
        verdictLine.dataset.verdict = "";
        verdictLine.textContent = "";
        wayLine.hidden = firstLine.hidden = failureLine.hidden = true;
        delete failureLine.dataset.line;
        checkButton.disabled = true;
        part(".checking").textContent = text("checking");
        try {
            const wanted = await targets;
            casesBox.innerHTML = casesHtml(shownCases(wanted), null);
            const check = await checkAttempt(editing, editor, name, by, source, wanted);
            if (check === "not-compiled") say(check, text("verdict_not_compiled"));
            if (check === null || check === "not-compiled") return null;
            const address = await addressOf(by, source);
            await showCases(casesBox, shownCases(wanted), check, address);
            const first = check.cases.find((done) => done.judgement && done.judgement.verdict !== "same");
            if (first) {
                const where = name === "stairprompt" ? text("case_prefix", { input: first.input }) : "";
                show(firstLine, where + firstDifference(first));
            }
            const failed = check.cases.find((done) => done.judgement && done.failure);
            if (failed?.failure) {
                const where = name === "stairprompt" ? text("case_prefix", { input: failed.input }) : "";
                failureLine.innerHTML = escapeHtml(where) + failureHtml(failed.failure, address);
                if (failed.failure.line !== undefined) failureLine.dataset.line = String(failed.failure.line);
                failureLine.hidden = false;
            }
            if (check.verdict === "same" || check.verdict === "same-picture") {
                const { yes, said } = wayJudged(check);
                wayLine.dataset.wayCheck = yes ? "yes" : "no";
                show(wayLine, said);
                if (yes) keepSolved(name, by);
            }
            say(check.verdict, verdictSaid(name, check));
            return check;
        } finally {
            checkButton.disabled = false;
            part(".checking").textContent = "";
        }
    }

    /**
     * Shows LINE, saying SAID.
     * @param {HTMLElement} line
     * @param {string} said
     */
    function show(line, said) {
        line.textContent = said;
        line.hidden = false;
    }

    /**
     * Says the verdict VERDICT in words, SAID: the verdict last, once all
     * else is shown.
     * @param {string} verdict
     * @param {string} said
     */
    function say(verdict, said) {
        verdictLine.textContent = said;
        verdictLine.dataset.verdict = verdict;
    }

    /**
     * Checks what the editor holds, unless the same source by the same way
     * was checked last, or is being checked.
     */
    function check() {
        const source = editor.source();
        if (!last || last.source !== source || last.way !== way) last = { source, way, done: checkNow() };
        return last.done;
    }

    /**
     * Opens the player of the checked run at step K.
     * @param {Check} done
     * @param {number} k
     */
    async function openStep(done, k) {
        if (!done.recording) return;
        const player = await loadPart("player");
        const address = await addressOf(/** @type {Way} */ (done.way), done.source);
        const inputs = name === "stairprompt" ? text("practice_player_counts", { counts: COUNTS.join(", ") }) : "";
        const last = done.cases.at(-1);
        const end = last?.run.end === "crashed" ? last.run.said : text("exit_status", { status: last?.run.said ?? "" });
        player.showPlayer(
            section,
            done.recording,
            { step: k },
            {
                listing: () => editing.editedListing(done.source),
                address,
                end: last?.run.said === STOPPED ? text("stopped") : end,
                note: text("practice_player_note", { name, way: text(`way_name_${done.way}`), inputs }),
            },
        );
    }

    /** @param {Way} chosen */
    function choose(chosen) {
        way = chosen;
        for (const radio of /** @type {NodeListOf<HTMLInputElement>} */ (panel.querySelectorAll("input[type=radio]")))
            radio.checked = radio.value === way;
        try {
            localStorage.setItem(`textpictures:practice:${name}`, way);
        } catch {
            // Kept for this visit alone.
        }
    }

    for (const radio of /** @type {NodeListOf<HTMLInputElement>} */ (panel.querySelectorAll("input[type=radio]")))
        radio.addEventListener("change", () => {
            choose(/** @type {Way} */ (radio.value));
            editor.open(kept(keptKey(name, way)) ?? startingProgram(name, way));
        });
    checkButton.addEventListener("click", () => check());
    // A cell of a picture that differs leads where its link in the list does.
    casesBox.addEventListener("click", (event) => {
        const cell = /** @type {HTMLElement | null} */ (/** @type {Element} */ (event.target).closest(".differ"));
        const box = cell?.closest(".case");
        const link = box?.querySelector(
            `[data-differ][data-row="${cell?.dataset.r}"][data-col="${cell?.dataset.c}"] a`,
        );
        if (link instanceof HTMLAnchorElement) link.click();
    });
    targets.then((wanted) => {
        if (!last) casesBox.innerHTML = casesHtml(shownCases(wanted), null);
    });

    return {
        /** @param {Opening} opening */
        async open({ way: asked, source = null, check: checking = false, step = null }) {
            // A player open on another run gives way to Practice.
            loadedPart("player")?.removePlayer(section);
            choose(asked ?? way);
            await editor.open(source ?? kept(keptKey(name, way)) ?? startingProgram(name, way), step === null);
            if (!checking && step === null) return;
            const done = await check();
            if (done && step !== null) await openStep(done, step);
        },
        close() {
            editor.close();
        },
    };
}

/**
 * The way a section's Practice first offers: the first way it has not
 * been drawn by yet, by the page's table, or else the first.
 * @param {HTMLElement} section
 * @returns {Way}
 */
function firstWay(section) {
    const solved = (/** @type {Way} */ way) =>
        document.querySelector(`[data-progress] td[data-picture="${section.id}"][data-way="${way}"][data-done="yes"]`);
    return WAYS.find((way) => !solved(way)) ?? WAYS[0];
}
