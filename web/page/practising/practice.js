// Practice: a learner draws a section's picture themselves, by a way they
// choose, in an editor of their own program (the editor's, of a learner's
// kind), and Check judges it. The target is the section's own program's
// output, taken from running it (target.js), for each of its cases: one,
// with no input, or one for each count stairprompt is typed. Check
// compiles the attempt and runs it on each case (attempt.js), judges its
// bytes (judge.js), then runs it again recorded, for the way it drew
// (way.js) and for the step that wrote each cell: every cell that differs
// leads to that step, in the player that steps through an edit, at the
// attempt's address #NAME/practice/WAY/DATA/step/K. An attempt checked the
// same, or the same picture, and drawn the way chosen is kept as solved
// (progress.js).
import { STOPPED, element, escapeHtml, loadPart, text } from "../running/index.js";
import { recordAttempt, runAttempt } from "./attempt.js";
import { describe, differencesHtml, pictureHtml } from "./comparison.js";
import { joinRecordings } from "./joined_recording.js";
import { judge, rowsOf } from "./judge.js";
import { keepSolved } from "./progress.js";
import { startingProgram } from "./starting_programs.js";
import { targetOf } from "./target.js";
import { WAYS, judgeWay } from "./way.js";

/** @typedef {import("./way.js").Way} Way */
/** @typedef {import("./judge.js").Judgement} Judgement */
/** @typedef {import("./judge.js").Difference} Difference */
/** @typedef {import("./attempt.js").AttemptRun} AttemptRun */
/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../editing/editor.js").Editor} Editor */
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

/**
 * One case of a check: the input typed (none but for stairprompt), the
 * target's output, the attempt's run, how it was judged, where its steps
 * begin in the checked run's recording, and the step that wrote each
 * character of its recorded output.
 * @typedef {object} Case
 * @property {string} input
 * @property {string} target
 * @property {AttemptRun} run
 * @property {string} output
 * @property {Judgement | null} judgement null when the run did not end
 * @property {number} start
 * @property {number} steps
 * @property {number[]} writers
 */

/**
 * A check done: of which source, by which way; its verdict; its cases; and
 * the recording of its runs, one after another.
 * @typedef {object} Check
 * @property {string} source
 * @property {Way} way
 * @property {string} verdict
 * @property {Case[]} cases
 * @property {Recording | null} recording
 */

// stairprompt's counts, each a case: none, one, a few, fewer than none and many.
const COUNTS = ["0", "1", "5", "-3", "20"];

// The verdicts, the best first: a program's is the worst of its cases'.
const VERDICTS = ["same", "same-picture", "differs", "not-ended"];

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
 * The inputs of NAME's cases: each count typed, with its line's end, or
 * none at all.
 * @param {string} name
 */
const inputsOf = (name) => (name === "stairprompt" ? COUNTS : [null]);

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
    panel.className = "practice-panel";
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
<p class="run-end" hidden></p>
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
    const endLine = part(".run-end");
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

    // The targets, shown as soon as Practice opens, before any check.
    const targets = Promise.all(
        inputsOf(name).map(async (input) =>
            new TextDecoder().decode(await targetOf(name, input === null ? "" : `${input}\n`)),
        ),
    );

    /**
     * Shows the cases: each target, and the attempt's output beside it
     * once checked, the cells that differ marked and listed, each linked
     * to its step at ADDRESS.
     * @param {string[]} wanted
     * @param {Check | null} check
     * @param {string} [address]
     */
    function showCases(wanted, check, address = "") {
        casesBox.innerHTML = wanted.map((target, i) => caseHtml(target, i, check?.cases[i], address)).join("\n");
    }

    /**
     * A case: its target, the input it is typed (stairprompt's), and, once
     * checked, what the attempt wrote, with its verdict and its cells that
     * differ.
     * @param {string} target
     * @param {number} i
     * @param {Case | undefined} done
     * @param {string} address
     */
    function caseHtml(target, i, done, address) {
        const input = inputsOf(name)[i];
        const found = done?.judgement?.verdict === "differs" ? done.judgement.differences : [];
        const differing = new Set(found.map(({ row, col }) => `${row},${col}`));
        /**
         * @param {string} caption
         * @param {string} output
         */
        const picture = (caption, output) => `<figure class="picture-box"><figcaption>${caption}</figcaption>
<div class="picture-scroll"><pre class="picture" aria-hidden="true">${pictureHtml(output, differing)}</pre></div></figure>`;
        const parts = [
            `<div class="pictures">${picture(text("practice_target", { name: `<code>${name}</code>` }), target)}`,
            done ? `${picture(text("practice_yours"), done.output)}</div>` : "</div>",
        ];
        if (input !== null) {
            const verdict = done ? ` data-verdict="${verdictOf(done)}"` : "";
            parts.unshift(`<h4>${text("case_heading", { input: `<code>${input}</code>` })}</h4>`);
            if (done) parts.push(`<p class="case-verdict">${caseSaid(done)}</p>`);
            if (found.length) parts.push(differingHtml(found, done, address));
            return `<div class="case" data-case data-input="${escapeHtml(input)}"${verdict}>${parts.join("\n")}</div>`;
        }
        if (found.length) parts.push(differingHtml(found, done, address));
        return `<div class="case">${parts.join("\n")}</div>`;
    }

    /**
     * The list of the cells FOUND to differ in the case DONE, each linked to
     * the step at ADDRESS that wrote it.
     * @param {Difference[]} found
     * @param {Case | undefined} done
     * @param {string} address
     */
    const differingHtml = (found, done, address) =>
        `<ol class="differing-cells">${differencesHtml(
            found,
            (difference) => `${address}/step/${writerOf(/** @type {Case} */ (done), difference)}`,
        )}</ol>`;

    /**
     * The verdict on a case.
     * @param {Case} done
     */
    const verdictOf = (done) => (done.judgement ? done.judgement.verdict : "not-ended");

    /**
     * A case's verdict, in words.
     * @param {Case} done
     */
    function caseSaid(done) {
        const verdict = verdictOf(done);
        if (verdict === "not-ended") return escapeHtml(text(`verdict_not_ended_${done.run.end}`, { name, limit: 16 }));
        if (verdict === "differs") return escapeHtml(judgedSaid(done));
        return escapeHtml(text(`verdict_${verdict.replace("-", "_")}_case`));
    }

    /**
     * The step of the checked run that wrote the cell of DIFFERENCE in the
     * case DONE, or, where the run wrote nothing there, its last step.
     * @param {Case} done
     * @param {Difference} difference
     */
    function writerOf(done, difference) {
        const rows = rowsOf(done.output);
        let at = 0;
        for (let r = 0; r < difference.row - 1 && r < rows.length; r++) at += rows[r].length;
        const written = difference.got !== "" && difference.row <= rows.length;
        return (written && done.writers[at + difference.col - 1]) || done.start + done.steps;
    }

    /**
     * What differs in the case DONE, in words: the first difference.
     * @param {Case} done
     */
    function judgedSaid(done) {
        const judgement = /** @type {Judgement} */ (done.judgement);
        return judgement.verdict === "differs" ? describe(judgement.differences[0]) : "";
    }

    /**
     * How the attempt's output differs only in blanks and line feeds, in words.
     * @param {import("./judge.js").SamePicture} how
     */
    function samePictureSaid({ blanks, lineFeeds }) {
        const parts = [];
        if (blanks) {
            const key =
                blanks.want > blanks.got ? "same_blanks_wider" : blanks.want ? "same_blanks" : "same_blanks_none";
            parts.push(
                text(key, {
                    name,
                    row: blanks.row,
                    want: counted("blanks", blanks.want),
                    got: counted("blanks", blanks.got),
                    more: blanks.rows > 1 ? text("same_blanks_more", { n: blanks.rows - 1 }) : "",
                }),
            );
        }
        if (lineFeeds)
            parts.push(
                text("same_line_feeds", {
                    name,
                    want: counted("line_feeds", lineFeeds.want),
                    got: counted("line_feeds", lineFeeds.got),
                }),
            );
        return parts.join(" ");
    }

    /**
     * N of something, in words: none, one or N.
     * @param {string} what
     * @param {number} n
     */
    const counted = (what, n) => text(`${what}_${n === 0 ? "none" : n === 1 ? "one" : "many"}`, { n });

    /**
     * Checks what the editor holds, by the way chosen: compiles it, runs it
     * on each case and judges it, records its runs, and shows it all, the
     * verdict last.
     * @returns {Promise<Check | null>}
     */
    async function checkNow() {
        const source = editor.source();
        const by = way;
        verdictLine.dataset.verdict = "";
        verdictLine.textContent = "";
        wayLine.hidden = firstLine.hidden = endLine.hidden = true;
        checkButton.disabled = true;
        part(".checking").textContent = text("checking");
        try {
            const wanted = await targets;
            showCases(wanted, null);
            const compiled = await editor.compileEdit(false);
            if (!compiled) {
                const status = section.querySelector("[data-compile-status]")?.getAttribute("data-compile-status");
                if (status === "failed" || status === "refused") say("not-compiled", text("verdict_not_compiled"));
                return null;
            }
            const program = /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
            /** @type {Case[]} */
            const cases = [];
            for (const [i, input] of inputsOf(name).entries()) {
                const typed = input === null ? "" : `${input}\n`;
                const target = wanted[i];
                const run = await runAttempt(editing, program, name, typed, new TextEncoder().encode(target).length);
                const output = new TextDecoder().decode(run.bytes);
                const ended = run.end === "exited" || run.end === "crashed";
                cases.push({
                    input: input ?? "",
                    target,
                    run,
                    output,
                    judgement: ended ? judge(target, output) : null,
                    start: 0,
                    steps: 0,
                    writers: [],
                });
            }
            const verdict = cases.map(verdictOf).reduce((a, b) => (VERDICTS.indexOf(a) >= VERDICTS.indexOf(b) ? a : b));
            const recording = verdict === "not-ended" ? null : await record(cases);
            const address = await addressOf(by, source);
            /** @type {Check} */
            const check = { source, way: by, verdict, cases, recording };
            showCases(wanted, check, address);
            showVerdict(check);
            return check;
        } finally {
            checkButton.disabled = false;
            part(".checking").textContent = "";
        }
    }

    /**
     * Records the attempt's run on each case whose run ended, one after
     * another as one recording; notes in each case where its steps begin
     * and the step that wrote each character of its output.
     * @param {Case[]} cases
     * @returns {Promise<Recording | null>}
     */
    async function record(cases) {
        const compiled = await editor.compileEdit(true);
        if (!compiled?.program || !compiled.table) return null;
        /** @type {Recording[]} */
        const recordings = [];
        for (const done of cases) {
            const typed = name === "stairprompt" ? `${done.input}\n` : "";
            recordings.push(await recordAttempt(editing, compiled.program, compiled.table, name, typed));
        }
        const { recording, starts } = joinRecordings(recordings);
        cases.forEach((done, i) => {
            done.start = starts[i];
            done.steps = recordings[i].steps.length;
            recordings[i].steps.forEach((step, k) =>
                done.writers.push(...Array.from(step[1] ?? "", () => starts[i] + k + 1)),
            );
        });
        return recording;
    }

    /**
     * Says the verdict VERDICT in words, SAID; the verdict last, once all
     * else is shown.
     * @param {string} verdict
     * @param {string} said
     */
    function say(verdict, said) {
        verdictLine.textContent = said;
        verdictLine.dataset.verdict = verdict;
    }

    /** @param {Check} check */
    function showVerdict(check) {
        const { verdict, cases } = check;
        const differing = cases.reduce(
            (sum, done) => sum + (done.judgement?.verdict === "differs" ? done.judgement.differences.length : 0),
            0,
        );
        const first = cases.find((done) => done.judgement?.verdict === "differs");
        if (first) {
            const where = name === "stairprompt" ? text("case_prefix", { input: first.input }) : "";
            firstLine.textContent = where + judgedSaid(first);
            firstLine.hidden = false;
        }
        // How a run ended, when not as a program should, with status 0.
        const odd = cases.find(
            (done) => done.run.end === "crashed" || (done.run.end === "exited" && done.run.said !== "0"),
        );
        if (odd) {
            endLine.textContent = text(odd.run.end === "crashed" ? "run_crashed" : "run_status", {
                said: odd.run.said,
                name,
            });
            endLine.hidden = false;
        }
        if (verdict === "same" || verdict === "same-picture") {
            const judged = check.recording
                ? judgeWay(check.recording, check.way)
                : { yes: false, key: "way_capped", values: { n: 0 } };
            wayLine.dataset.wayCheck = judged.yes ? "yes" : "no";
            wayLine.textContent = text(judged.key, { ...judged.values, way: text(`way_name_${check.way}`) });
            wayLine.hidden = false;
            if (judged.yes) keepSolved(name, check.way);
        }
        const how = cases.find((done) => done.judgement?.verdict === "same-picture")?.judgement;
        if (verdict === "same") say(verdict, text("verdict_same", { name }));
        else if (verdict === "same-picture")
            say(
                verdict,
                text("verdict_same_picture", { how: how?.verdict === "same-picture" ? samePictureSaid(how.how) : "" }),
            );
        else if (verdict === "differs")
            say(verdict, text(differing === 1 ? "verdict_differs_one" : "verdict_differs", { name, n: differing }));
        else {
            const stopped = /** @type {Case} */ (cases.find((done) => !done.judgement));
            say(verdict, text(`verdict_not_ended_${stopped.run.end}`, { name, limit: 16 }));
        }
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
        const address = await addressOf(done.way, done.source);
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
        if (!last) showCases(wanted, null);
    });

    return {
        /** @param {Opening} opening */
        async open({ way: asked, source = null, check: checking = false, step = null }) {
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
