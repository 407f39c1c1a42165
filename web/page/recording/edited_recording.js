// Step through an edited program: its run is recorded in the page, by the
// compiler Run uses, and played in the same player as the program's own.
// The edit is compiled to record its run (instrument.js, in the compiler's
// worker) and run in the section's terminal, as Run runs it, so that a
// program that reads is recorded with what the reader types; its recorder
// (recorder.js, in the run's worker) hands the page its steps as they come.
// Once the run ends, by itself, by Stop, or at the recording's cap, the
// player opens on what was recorded; a run that went on past the cap is
// held by its last steps instead, if it ends (last_steps.js). A source's run is recorded once: Step
// through again, or an address of the same edit, plays it again.
import { STOPPED, element, loadPart, runInSection, text } from "../running/index.js";
import { lastSteps } from "./last_steps.js";

/** @typedef {import("../playing/recording_format.js").Recording} Recording */
/** @typedef {import("../editing/editor.js").Editor} Editor */
/** @typedef {import("../editing/edited_run.js").EditedProgram} EditedProgram */

/**
 * An edit's recorded run: its source, its recording, and how it ended, as
 * the line under the terminal said it.
 * @typedef {{ source: string, recording: Recording, end: string }} EditedRun
 */

/** @type {Map<HTMLElement, EditedRun>} */
const editedRuns = new Map(); // each section's last recorded edit

/**
 * SECTION's last recorded edit, if any.
 * @param {HTMLElement} section
 */
export const editedRun = (section) => editedRuns.get(section);

/**
 * Records the run of what SECTION's EDITOR holds, unless that source's is
 * recorded already; answers null when the source did not compile or
 * another run took the terminal's place.
 * @param {HTMLElement} section
 * @param {Editor} editor
 * @returns {Promise<EditedRun | null>}
 */
async function recordEditedRun(section, editor) {
    const source = editor.source();
    const recorded = editedRuns.get(section);
    if (recorded?.source === source) return recorded;
    const [player, editing] = await Promise.all([loadPart("player"), loadPart("editor")]);
    // The compile is followed in the editor, and the run seen, and typed
    // into, in the terminal, both of which a player covers.
    player.removePlayer(section);
    const compiled = await editor.compileEdit(true);
    if (!compiled) return null;
    const program = /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
    /** @type {EditedRun | null} */
    const done = await new Promise((resolve) =>
        runInSection(section, (terminal) => {
            const written = editing.growingTerminal(section, terminal);
            /** @type {EditedProgram | null} */
            let run = null;
            /** @type {string | null} */
            let end = null;
            return {
                start(io) {
                    const started = editing.startEditedProgram(program, section.id, io, compiled.table);
                    run = started;
                    started.finished.then(
                        (status) => {
                            end = status === STOPPED ? text("stopped") : text("exit_status", { status });
                        },
                        (error) => {
                            end = error.message;
                        },
                    );
                    return started;
                },
                written,
                ended() {
                    written.finish();
                    const recording = /** @type {Recording} */ ({ program: section.id, ...run?.recording });
                    resolve({ source, recording, end: /** @type {string} */ (end) });
                },
                superseded: () => resolve(null),
            };
        }),
    );
    // A run longer than a recording holds is held by its last steps, where
    // its picture is, if it ends.
    if (done?.recording.capped && compiled.table) {
        const exit = element(section, ".exit");
        const said = exit.textContent;
        exit.textContent = text("recording_counting");
        const last = await lastSteps(editing, program, compiled.table, section.id, done.recording);
        exit.textContent = said;
        if (last) Object.assign(done, last);
    }
    if (done) editedRuns.set(section, done);
    return done;
}

/**
 * Opens SECTION's player at PLACE on its edited program's run.
 * @param {HTMLElement} section
 * @param {import("../playing/player.js").Place} place
 */
export async function openEditedPlayer(section, place) {
    const [player, editing] = await Promise.all([loadPart("player"), loadPart("editor")]);
    const editor = /** @type {Editor} */ (editing.editorOf(section));
    const done = await recordEditedRun(section, editor);
    if (!done) return;
    const address = await editor.address(done.source);
    const listing = () => editing.editedListing(done.source);
    player.showPlayer(section, done.recording, place, { listing, address, end: done.end });
}
