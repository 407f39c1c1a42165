// The exercise open in section#exercise: its title and statement, the way
// it asks for or the way to choose, a learner's editor (the editor's, of a
// learner's kind) holding a program that reads the size and draws nothing
// yet, Check, and its cases, each shown as Practice shows its own, but for
// a hidden one, unseen until Check. Check judges the attempt on every case
// with Practice's judge (the practice part's checkCases), says which ways
// its run drew (data-way) and whether that is the way asked, and leads each
// cell that differs to the step of the run that wrote it, in the player at
// #exercise/KEY/DATA/step/K; a case too large to record whole (a judge's
// largest size) is recorded around that step when it is asked for. KEY
// names one of the page's own set, or holds a made exercise (definition.js).
import { STOPPED, element, escapeHtml, loadExercise, loadPart, loadedPart, text } from "../running/index.js";
import { ASKED_WAYS, exerciseOf } from "./definition.js";
import { keepOpened, keepSolved } from "./kept.js";
import { startingProgram } from "./starting_program.js";
import { statementHtml } from "./statement.js";
import { targetsOf } from "./targets.js";

/** @typedef {import("./definition.js").Exercise} Exercise */
/** @typedef {import("./targets.js").Target} Target */
/** @typedef {import("../practising/check.js").Check} Check */
/** @typedef {import("../practising/check.js").Case} Case */
/** @typedef {import("../practising/cases.js").ShownCase} ShownCase */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {typeof import("../editing/index.js")} Editing */
/** @typedef {typeof import("../practising/index.js")} Practice */

/**
 * How an exercise opens: KEY, its name in the set or its data; DATA, an
 * attempt's, to check at once, if given; and STEP, of that check's run, to
 * open the player at, if given.
 * @typedef {{ key: string, data: string | null, step: number | null }} Opening
 */

/**
 * An exercise open: its key, the exercise in the page's language, and the
 * promise of its cases' targets.
 * @typedef {{ key: string, exercise: Exercise, targets: Promise<Target[]> }} Open
 */

const PATH = "exercise.cpp";

/** @type {ReturnType<typeof makeView> | null} */
let view = null; // the section's view, made when an exercise first opens

/**
 * Opens, in SECTION, the exercise OPENING says.
 * @param {HTMLElement} section
 * @param {Opening} opening
 */
export async function openExercise(section, opening) {
    const [editing, practice] = await Promise.all([loadPart("editor"), loadPart("practice")]);
    view ??= makeView(section, editing, practice);
    await view.open(opening);
}

/**
 * The exercise at KEY: one of the page's own set, with its reference
 * program, or one made, which its key holds.
 * @param {Editing} editing
 * @param {string} key
 * @returns {Promise<{ exercise: Exercise, program: Uint8Array<ArrayBuffer> | null }>}
 */
async function exerciseAt(editing, key) {
    if (document.querySelector(`[data-exercises] a[data-exercise="${key}"]`)) {
        const { definition, program } = await loadExercise(key);
        const { way, cases, texts } =
            /** @type {{ way?: string, cases: Exercise["cases"], texts: Record<string, { title: string, statement: string }> }} */ (
                definition
            );
        const words = texts[document.documentElement.lang] ?? texts.en;
        // Made when the page was made: its outputs are its reference program's.
        /** @type {Exercise} */
        const exercise = { ...words, cases };
        if (way) exercise.way = /** @type {Exercise["way"]} */ (way);
        return { exercise, program: /** @type {Uint8Array<ArrayBuffer>} */ (program) };
    }
    return { exercise: exerciseOf(JSON.parse(await editing.sourceOfAddress(key))), program: null };
}

/**
 * Why the targets could not be made, ERROR said it, in words: from disk,
 * the page may start no worker to run the reference program in.
 * @param {Error} error
 */
const targetsFailed = (error) =>
    location.protocol === "file:"
        ? text("exercise_targets_need_http")
        : text("exercise_targets_failed", { reason: error.message });

/**
 * @param {HTMLElement} section
 * @param {Editing} editing
 * @param {Practice} practice
 */
function makeView(section, editing, practice) {
    const box = element(section, ".exercise-open");
    /** @type {Open | null} */
    let current = null;
    /** @type {{ source: string, way: string, key: string, done: Promise<Check | null> } | null} */
    let last = null; // the last check asked for
    /** @type {Map<string, Recording>} */
    const windows = new Map(); // the steps recorded of counted cases, by case and window

    // Its statement and what Check found on one side, and its code on the
    // other, where there is room, as a program's section has them.
    box.innerHTML = `<div role="region" class="exercise-view">
<div class="exercise-about">
<h3 data-exercise-title></h3>
<div class="about statement"></div>
<p class="way-asked" hidden></p>
<fieldset class="ways" hidden><legend>${text("exercise_ways")}</legend>
${["", ...ASKED_WAYS].map((way) => `<label><input type="radio" name="exercise-way" value="${way}"${way ? "" : " checked"}> ${way ? text(`way_name_${way}`) : text("exercise_way_any")}</label>`).join("\n")}
</fieldset>
</div>
<div class="exercise-code">
<p class="source-name" hidden><code>${PATH}</code></p>
<pre class="listing" hidden><code></code></pre>
<div class="exercise-editor"></div>
<p class="check-line"><button class="check" data-check type="button">${text("check")}</button>
<button class="reset" type="button">${text("exercise_reset")}</button>
<button class="step-through" type="button" disabled>${text("exercise_step_through")}</button>
<button class="exercise-toggle" type="button" hidden></button>
<span class="checking" aria-live="polite"></span></p>
</div>
<div class="judged exercise-result">
<p class="verdict" data-verdict="" aria-live="polite"></p>
<p class="ways-drawn" data-way hidden></p>
<p class="way-check" data-way-check hidden></p>
<p class="first-difference" data-first-difference hidden></p>
<p class="failure" data-failure hidden></p>
<h4>${text("exercise_cases")}</h4>
<div class="cases"></div>
</div>
</div>`;
    /** @param {string} selector */
    const part = (selector) => element(box, selector);
    /** @type {HTMLButtonElement} */
    const checkButton = element(box, "[data-check]");
    /** @type {HTMLButtonElement} */
    const stepButton = element(box, ".step-through");
    const verdictLine = part("[data-verdict]");
    const waysLine = part("[data-way]");
    const wayLine = part("[data-way-check]");
    const firstLine = part("[data-first-difference]");
    const failureLine = part("[data-failure]");
    const casesBox = part(".cases");
    // A player's screen grows from here to what the case it plays writes.
    section.dataset.rows = "6";
    section.dataset.cols = "40";

    /** @param {string} source */
    const addressOf = async (source) => `#exercise/${current?.key}/${await editing.packSource(source)}`;

    const editor = editing.learnerEditor(section, {
        own: startingProgram,
        kept: () => `textpictures:exercise:${current?.key}`,
        address: addressOf,
        opened: "exercising",
        button: part(".exercise-toggle"),
        place: (editorBox) => part(".exercise-editor").append(editorBox),
        learner: true,
    });

    // The way asked for: the exercise's, or the learner's choice, if any.
    const askedWay = () =>
        current?.exercise.way ??
        /** @type {HTMLInputElement | null} */ (box.querySelector('input[name="exercise-way"]:checked'))?.value ??
        "";

    /**
     * The cases as shown: their targets as TARGETS give them, and a hidden
     * one's input and target only once REVEALED.
     * @param {Target[]} targets
     * @param {boolean} revealed
     * @returns {ShownCase[]}
     */
    function shownCases(targets, revealed) {
        const exercise = /** @type {Open} */ (current).exercise;
        return exercise.cases.map((one, i) => {
            const hidden = Boolean(one.hidden);
            const shownInput = one.input.replaceAll(" ", "·").replaceAll("\n", "↵");
            const heading =
                hidden && !revealed
                    ? text("exercise_case_hidden", { n: i + 1 })
                    : one.input
                      ? text("exercise_case", { n: i + 1, input: `<code>${escapeHtml(shownInput)}</code>` })
                      : text("exercise_case_nothing", { n: i + 1 });
            return {
                name: exercise.title,
                heading,
                attributes: `data-case data-index="${i + 1}" data-hidden="${hidden ? "yes" : "no"}"`,
                target: targets[i]?.target ?? "",
                caption: text("exercise_expected"),
                hidden,
            };
        });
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
     * Checks what the editor holds on every case, and shows it all, the
     * verdict last.
     * @returns {Promise<Check | null>}
     */
    async function checkNow() {
        const open = /** @type {Open} */ (current);
        const source = editor.source();
        verdictLine.dataset.verdict = "";
        verdictLine.textContent = "";
        waysLine.hidden = wayLine.hidden = firstLine.hidden = failureLine.hidden = true;
        delete failureLine.dataset.line;
        checkButton.disabled = stepButton.disabled = true;
        part(".checking").textContent = text("checking");
        try {
            let targets;
            try {
                targets = await open.targets;
            } catch (error) {
                part(".checking").textContent = targetsFailed(/** @type {Error} */ (error));
                // The compile says why too, where it is why: from disk, it needs HTTP.
                await editor.compileEdit(false);
                return null;
            }
            casesBox.innerHTML = practice.casesHtml(shownCases(targets, false), null);
            const toCheck = open.exercise.cases.map((one, i) => ({
                input: one.input,
                typed: one.input,
                target: targets[i].target,
                longest: targets[i].longest,
                hidden: Boolean(one.hidden),
            }));
            const check = await practice.checkCases(editing, editor, "exercise", askedWay(), source, toCheck);
            if (check === "not-compiled") {
                verdictLine.textContent = text("verdict_not_compiled");
                verdictLine.dataset.verdict = check;
            }
            if (check === null || check === "not-compiled") return null;
            windows.clear();
            await practice.showCases(casesBox, shownCases(targets, true), check, await addressOf(source));
            sayWhatItFound(check, await addressOf(source));
            stepButton.disabled = !check.recording;
            verdictLine.textContent = practice.verdictSaid(open.exercise.title, check);
            verdictLine.dataset.verdict = check.verdict;
            return check;
        } finally {
            checkButton.disabled = false;
            if (part(".checking").textContent === text("checking")) part(".checking").textContent = "";
        }
    }

    /**
     * Says what CHECK found: its first difference, how a run failed, the
     * ways it drew, whether that is the way asked; keeps it solved if so.
     * @param {Check} check
     * @param {string} address
     */
    function sayWhatItFound(check, address) {
        const open = /** @type {Open} */ (current);
        const numbered = (/** @type {Case} */ done) =>
            text("exercise_case_prefix", { n: check.cases.indexOf(done) + 1 });
        const first = check.cases.find((done) => done.judgement && done.judgement.verdict !== "same");
        if (first) show(firstLine, numbered(first) + practice.firstDifference(first));
        const failed = check.cases.find((done) => done.judgement && done.failure);
        if (failed?.failure) {
            failureLine.innerHTML = escapeHtml(numbered(failed)) + practice.failureHtml(failed.failure, address);
            if (failed.failure.line !== undefined) failureLine.dataset.line = String(failed.failure.line);
            failureLine.hidden = false;
        }
        const ways = check.recording
            ? practice.waysOf(
                  check.recording,
                  check.cases.map((done) => done.start),
              )
            : null;
        waysLine.textContent = ways
            ? text("ways_drawn", { ways: ways.map((way) => text(`way_name_${way}`)).join(text("ways_and")) })
            : text("ways_drawn_unknown");
        waysLine.dataset.way = ways ? ways.join(" ") : "";
        waysLine.hidden = false;
        const asked = askedWay();
        const yes = Boolean(ways?.includes(/** @type {import("../practising/way.js").Way} */ (asked)));
        if (asked) {
            wayLine.dataset.wayCheck = yes ? "yes" : "no";
            show(wayLine, text(yes ? "way_check_yes" : "way_check_no", { way: text(`way_name_${asked}`) }));
        }
        if ((check.verdict === "same" || check.verdict === "same-picture") && (!asked || yes)) keepSolved(open.key);
    }

    /**
     * Checks what the editor holds, unless the same source, by the same
     * way, of the same exercise, was checked last, or is being checked.
     */
    function check() {
        const [source, way, key] = [editor.source(), askedWay(), current?.key ?? ""];
        if (!last || last.source !== source || last.way !== way || last.key !== key)
            last = { source, way, key, done: checkNow() };
        return last.done;
    }

    /**
     * The recording that holds step K of CHECK's run: the check's own, or,
     * for a counted case, its steps recorded around K.
     * @param {Check} check
     * @param {number} k
     * @returns {Promise<Recording | null>}
     */
    async function recordingAt(check, k) {
        const done = [...check.cases].reverse().find((one) => one.shownStart < k) ?? check.cases[0];
        // A case's own run, in a player of its own, its screen only as large as that case's picture.
        if (!done?.counted) return done?.recording ?? check.recording;
        for (const [key, held] of windows) {
            const [index, first, to] = key.split(",").map(Number);
            if (index === check.cases.indexOf(done) && k >= first && k <= to) return held;
        }
        const { program, table } = /** @type {import("../editing/compiling.js").Compiled} */ (check.recorder);
        part(".checking").textContent = text("exercise_recording", { k });
        try {
            const held = await practice.recordStepsOf(
                editing,
                /** @type {Uint8Array<ArrayBuffer>} */ (program),
                /** @type {import("../recording/instrument.js").Table} */ (table),
                "exercise",
                done,
                k - done.shownStart,
            );
            const first = held.numbers?.[0]?.[1] ?? 1;
            windows.set(`${check.cases.indexOf(done)},${first},${first + held.steps.length - 1}`, held);
            return held;
        } finally {
            part(".checking").textContent = "";
        }
    }

    /**
     * Opens the player of CHECK's run at step K.
     * @param {Check} check
     * @param {number} k
     */
    async function openStep(check, k) {
        const recording = await recordingAt(check, k);
        if (!recording) return;
        const player = await loadPart("player");
        const lastCase = check.cases.at(-1);
        const end =
            lastCase?.run.end === "crashed"
                ? lastCase.run.said
                : lastCase?.run.said === STOPPED
                  ? text("stopped")
                  : text("exit_status", { status: lastCase?.run.said ?? "" });
        player.showPlayer(
            section,
            recording,
            { step: k },
            {
                listing: () => editing.editedListing(check.source),
                address: await addressOf(check.source),
                end,
                note: text("exercise_player_note", { title: escapeHtml(/** @type {Open} */ (current).exercise.title) }),
            },
        );
    }

    /**
     * Shows the exercise at KEY, if it is not the one open.
     * @param {string} key
     */
    async function display(key) {
        if (current?.key === key) return;
        const { exercise, program } = await exerciseAt(editing, key);
        current = { key, exercise, targets: targetsOf(editing, exercise, program) };
        current.targets.catch(() => {}); // said when a check waits for them
        last = null;
        windows.clear();
        loadedPart("player")?.removePlayer(section);
        box.querySelector(".exercise-view")?.setAttribute(
            "aria-label",
            text("exercise_label", { title: exercise.title }),
        );
        part("[data-exercise-title]").textContent = exercise.title;
        part(".statement").innerHTML = statementHtml(exercise.statement);
        const named = exercise.way;
        part(".way-asked").hidden = !named;
        if (named) part(".way-asked").textContent = text("exercise_way_named", { way: text(`way_name_${named}`) });
        part(".ways").hidden = Boolean(named);
        for (const line of [verdictLine, waysLine, wayLine, firstLine, failureLine]) {
            line.textContent = "";
            if (line !== verdictLine) line.hidden = true;
        }
        verdictLine.dataset.verdict = "";
        stepButton.disabled = true;
        keepOpened(key, exercise.title);
        casesBox.innerHTML = `<p class="making">${text("exercise_targets")}</p>`;
        const shownFor = current;
        current.targets.then(
            (targets) => {
                if (current === shownFor && !last)
                    casesBox.innerHTML = practice.casesHtml(shownCases(targets, false), null);
            },
            (error) => {
                if (current === shownFor) casesBox.textContent = targetsFailed(error);
            },
        );
    }

    checkButton.addEventListener("click", () => check());
    part(".reset").addEventListener("click", () => editor.reset());
    stepButton.addEventListener("click", async () => {
        const done = await last?.done;
        if (done?.recording) await openStep(done, 1);
    });
    // A cell of a picture that differs leads where its link in the list does.
    casesBox.addEventListener("click", (event) => {
        const cell = /** @type {HTMLElement | null} */ (/** @type {Element} */ (event.target).closest(".differ"));
        const link = cell
            ?.closest(".case")
            ?.querySelector(`[data-differ][data-row="${cell.dataset.r}"][data-col="${cell.dataset.c}"] a`);
        if (link instanceof HTMLAnchorElement) link.click();
    });

    return {
        /** @param {Opening} opening */
        async open({ key, data, step }) {
            try {
                await display(key);
            } catch (error) {
                current = null;
                box.querySelector(".exercise-view")?.setAttribute("hidden", "");
                section.querySelector(".exercise-unknown")?.remove();
                const said = document.createElement("p");
                said.className = "exercise-unknown";
                said.textContent = text("exercise_unknown", { reason: /** @type {Error} */ (error).message });
                box.before(said);
                return;
            }
            section.querySelector(".exercise-unknown")?.remove();
            box.querySelector(".exercise-view")?.removeAttribute("hidden");
            const source = data === null ? null : await editing.sourceOfAddress(data).catch(() => null);
            let kept = null;
            try {
                kept = localStorage.getItem(`textpictures:exercise:${key}`);
            } catch {
                // Nothing is kept.
            }
            await editor.open(source ?? kept ?? startingProgram(), step === null);
            if (source === null) return;
            const done = await check();
            if (done && step !== null) await openStep(done, step);
        },
    };
}
