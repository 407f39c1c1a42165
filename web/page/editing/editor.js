// The editor: Edit turns a section's listing into an editor of the program's
// source (CodeMirror). While it is open, Run compiles what it holds in the
// page (compiling.js) and runs that in the section's terminal
// (edited_run.js), which grows to what it writes (growing_terminal.js), and
// marks where its screen differs from the program's own (differences.js).
// What the compiler says is listed under the editor, each line of the
// source it names linked to and marked there; a source that does not
// compile leaves the terminal as it was. What is typed is kept in the
// browser until Reset, and the address follows the editor as
// #NAME/edit/DATA (edit_address.js).
//
// Practice has an editor of the same kind, of a learner's own program
// rather than of the program's source: it is made with what it edits, how
// it is kept and addressed, and where it stands (an EditorKind). A section
// has one editor of each kind, and at most one open.
import { defaultKeymap, history as undoHistory, historyKeymap } from "@codemirror/commands";
import { cpp } from "@codemirror/lang-cpp";
import { bracketMatching, indentOnInput, syntaxHighlighting } from "@codemirror/language";
import { EditorState, StateEffect, StateField, Transaction } from "@codemirror/state";
import {
    Decoration,
    EditorView,
    drawSelection,
    highlightActiveLineGutter,
    keymap,
    lineNumbers,
} from "@codemirror/view";
import { classHighlighter } from "@lezer/highlight";
import {
    PAGE_FOLDER,
    element,
    escapeHtml,
    followInAddress,
    runInSection,
    runInstead,
    tellPreparing,
    text,
} from "../running/index.js";
import { canCompile, compileSource } from "./compiling.js";
import { clearDifferencesOnRun, markDifferences } from "./differences.js";
import { editAddress } from "./edit_address.js";
import { startEditedProgram } from "./edited_run.js";
import { growingTerminal } from "./growing_terminal.js";

/** @typedef {import("./compiler_messages.js").Compiled} Compiled */

/**
 * What a section's editor answers: open(source, follow) opens it, holding
 * SOURCE if given, or else what it held, the edit kept or the program's own
 * source, the address following it unless FOLLOW is false (a player is to
 * open); source() is what it holds, and edited() whether the section's
 * program is edited, the editor open and holding other than the program's
 * own source (a learner's own program always is); compileEdit(record)
 * compiles what it holds, and status() says how its last compile went, as
 * its data-compile-status does; address(source) is the address of the editor
 * holding SOURCE; close() closes it, keeping the edit; reset() gives back
 * the program's own source, no edit kept; run() compiles and runs what it
 * holds; refuse(size) says that a source of SIZE bytes is too large to
 * compile; and view is its CodeMirror view, for what drives the editor
 * from outside, as the page's tests do.
 * @typedef {object} Editor
 * @property {(source: string | null, follow?: boolean) => Promise<void>} open
 * @property {() => string} source
 * @property {() => boolean} edited
 * @property {(record?: boolean) => Promise<Compiled | null>} compileEdit
 * @property {() => string} status
 * @property {(source: string) => Promise<string>} address
 * @property {() => void} close
 * @property {() => void} reset
 * @property {() => Promise<void>} run
 * @property {(size: number) => void} refuse
 * @property {EditorView} view
 */

/**
 * What an editor edits, and how: the source it begins with, which Reset
 * gives back (own); where what is typed is kept in the browser (kept); the
 * address of the editor holding a source; the class its section has while
 * it is open; the button that opens and closes it, pressed while it is
 * open; where its box goes in the section; and whether what it holds is a
 * learner's own program, compiled with the warnings learners expect. own
 * and kept are asked each time, as a kind may change what it edits.
 * @typedef {object} EditorKind
 * @property {() => string} own
 * @property {() => string} kept
 * @property {(source: string) => Promise<string>} address
 * @property {string} opened
 * @property {HTMLElement} button
 * @property {(box: HTMLElement) => void} place
 * @property {boolean} learner
 */

/**
 * A line the compiler spoke of: the line of the source, if any, the kind
 * of what it said, and what it said.
 * @typedef {{ line: number | null, kind: string, message: string }} Diagnostic
 */

/** @type {Map<HTMLElement, Editor>} */
const editors = new Map(); // each section's editor of its program, made when it first opens
/** @type {Map<HTMLElement, { kind: EditorKind, editor: Editor }>} */
const learners = new Map(); // each section's editor of a learner's program, with its kind
const MOST_SOURCE_KB = 100; // the largest source the page compiles, in KB of 1024 bytes

// What the compiler says of a line: FILE:LINE:COLUMN: KIND: MESSAGE.
const DIAGNOSTIC = /^(.+?):(\d+):\d+: ((?:fatal )?error|warning|note): (.*)$/;
const INCLUDED = /^In file included from (.+?):(\d+):$/;
const LINKER = /^wasm-ld: (error|warning): (.*)$/;

/**
 * The editor of the section's program: its source, kept under its name,
 * addressed as #NAME/edit/DATA, in place of its listing.
 * @param {HTMLElement} section
 * @returns {EditorKind}
 */
function programKind(section) {
    const name = section.id;
    const listing = element(section, ".listing");
    const own = /** @type {string} */ (listing.textContent); // the program's own source, exactly
    return {
        own: () => own,
        kept: () => `textpictures:edit:${name}`,
        address: (source) => editAddress(name, source),
        opened: "editing",
        button: element(section, ".edit"),
        place: (box) => listing.after(box),
        learner: false,
    };
}

/**
 * Opens the section's editor of its program, made if need be, as its
 * open() does, closing its editor of a learner's program if open.
 * @param {HTMLElement} section
 * @param {string | null} source
 * @param {boolean} [follow]
 */
export function showEditor(section, source, follow = true) {
    let editor = editors.get(section);
    if (!editor) {
        editor = makeEditor(section, programKind(section));
        editors.set(section, editor);
    }
    const learner = learners.get(section);
    if (learner && section.classList.contains(learner.kind.opened)) learner.editor.close();
    return editor.open(source, follow);
}

/**
 * The section's editor of a learner's program, of KIND, made the first
 * time it is asked for; opening it closes the editor of the program.
 * @param {HTMLElement} section
 * @param {EditorKind} kind
 * @returns {Editor}
 */
export function learnerEditor(section, kind) {
    let made = learners.get(section);
    if (!made) {
        const editor = makeEditor(section, kind);
        const open = editor.open;
        editor.open = (source, follow) => {
            if (section.classList.contains("editing")) editors.get(section)?.close();
            return open(source, follow);
        };
        made = { kind, editor };
        learners.set(section, made);
    }
    return made.editor;
}

/**
 * The section's editor that is open, or else its editor of the program,
 * once either has been opened.
 * @param {HTMLElement} section
 */
export function editorOf(section) {
    const learner = learners.get(section);
    if (learner && section.classList.contains(learner.kind.opened)) return learner.editor;
    return editors.get(section);
}

// The diagnostics in what the compiler SAID of the source at PATH, each
// { line, kind, message }: the line is the source's, or, for one in a
// header, that of the source's #include that brought the header in.
/**
 * @param {string} said
 * @param {string} path
 */
function diagnostics(said, path) {
    /** @type {Diagnostic[]} */
    const found = [];
    /** @type {number | null} */
    let including = null;
    for (const line of said.split("\n")) {
        const included = INCLUDED.exec(line);
        const diagnostic = DIAGNOSTIC.exec(line);
        const linker = LINKER.exec(line);
        if (included) {
            if (included[1] === path) including = Number(included[2]);
        } else if (diagnostic) {
            const [, file, at, kind, message] = diagnostic;
            const own = file === path;
            found.push({
                line: own ? Number(at) : including,
                kind,
                message: own ? `${kind}: ${message}` : `${file}:${at}: ${kind}: ${message}`,
            });
            if (kind !== "note") including = null;
        } else if (linker) {
            found.push({ line: null, kind: linker[1], message: line });
        }
    }
    return found;
}

/**
 * @param {HTMLElement} section
 * @param {EditorKind} kind
 * @returns {Editor}
 */
function makeEditor(section, kind) {
    const name = section.id;
    const path = /** @type {string} */ (element(section, ".source-name").textContent);
    /** @type {HTMLButtonElement} */
    const resetButton = element(section, ".reset");

    // The box is in the section only while the editor is open.
    const box = document.createElement("div");
    box.className = "editor";
    box.innerHTML = `<div class="editor-view"></div>
<p class="compile-status" data-compile-status aria-live="polite"></p>
<progress class="fetching" max="1" value="0" hidden></progress>
<h3 class="diagnostics-heading" hidden>${text("diagnostics")}</h3>
<ol data-diagnostics></ol>`;
    const status = element(box, "[data-compile-status]");
    /** @type {HTMLProgressElement} */
    const progress = element(box, "progress");
    const list = element(box, "[data-diagnostics]");

    // The lines the compiler named, marked in the editor.
    /** @type {import("@codemirror/state").StateEffectType<import("@codemirror/view").DecorationSet>} */
    const setMarks = StateEffect.define();
    const marks = StateField.define({
        create: () => Decoration.none,
        update(value, change) {
            value = value.map(change.changes);
            for (const effect of change.effects) if (effect.is(setMarks)) value = effect.value;
            return value;
        },
        provide: (field) => EditorView.decorations.from(field),
    });

    /** @type {string | null} */
    let kept = null;
    try {
        kept = localStorage.getItem(kind.kept());
    } catch {
        // Nothing is kept.
    }
    /** @type {ReturnType<typeof setTimeout> | undefined} */
    let saveTimer;
    const view = new EditorView({
        parent: element(box, ".editor-view"),
        state: EditorState.create({
            doc: kept ?? kind.own(),
            extensions: [
                lineNumbers(),
                highlightActiveLineGutter(),
                undoHistory(),
                drawSelection(),
                indentOnInput(),
                bracketMatching(),
                syntaxHighlighting(classHighlighter),
                cpp(),
                keymap.of([...defaultKeymap, ...historyKeymap]),
                marks,
                // Its text is in the page's order of focus, as the scroller it is in must show.
                EditorView.contentAttributes.of({ "aria-label": text("editor_label", { name }), tabindex: "0" }),
                EditorView.updateListener.of((update) => {
                    if (!update.docChanged) return;
                    // Only what the reader types is kept: an edit opened from
                    // a link does not replace one of their own until they
                    // change it.
                    const typed = update.transactions.some((change) => change.annotation(Transaction.userEvent));
                    clearTimeout(saveTimer);
                    saveTimer = setTimeout(() => save(typed), 300);
                }),
            ],
        }),
    });

    const current = () => view.state.doc.toString();

    /**
     * Keeps the text, if typed, and puts it in the address.
     * @param {boolean} typed
     */
    async function save(typed) {
        const source = current();
        if (typed) {
            try {
                if (source === kind.own()) localStorage.removeItem(kind.kept());
                else localStorage.setItem(kind.kept(), source);
            } catch {
                // A browser that keeps nothing keeps the address still.
            }
        }
        if (!section.classList.contains(kind.opened)) return;
        const address = await kind.address(source);
        // While a player is open, the address is the player's.
        if (section.classList.contains(kind.opened) && !section.classList.contains("stepping"))
            followInAddress(address, 250);
    }

    /** @param {string} source */
    function replace(source) {
        view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: source } });
    }

    // What the compiler is doing, said, and named in the status's
    // data-compile-status: fetching, compiling, done, failed, refused (a
    // source too large), needs-http or broken (the compiler could not run).
    /**
     * @param {string} phase
     * @param {string} key
     * @param {Record<string, unknown>} [values]
     */
    function say(phase, key, values) {
        status.dataset.compileStatus = phase;
        status.textContent = text(key, values);
        // A section held for the edit's first run says in its terminal too
        // what keeps it from running.
        if (phase !== "done") tellPreparing(section, status.textContent);
    }

    /** @param {Diagnostic[]} found */
    function showDiagnostics(found) {
        list.innerHTML = "";
        element(box, ".diagnostics-heading").hidden = found.length === 0;
        for (const { line, kind, message } of found) {
            const item = document.createElement("li");
            item.className = kind.replace("fatal ", "");
            if (line) {
                item.dataset.line = String(line);
                const to = document.createElement("button");
                to.type = "button";
                to.textContent = text("diagnostic_line", { line });
                to.addEventListener("click", () => {
                    const at = view.state.doc.line(Math.min(line, view.state.doc.lines));
                    view.dispatch({ selection: { anchor: at.from }, scrollIntoView: true });
                    view.focus();
                });
                item.append(to, " ");
            }
            const said = document.createElement("code");
            said.textContent = message;
            item.append(said);
            list.append(item);
        }
        const lines = found
            .filter(({ line, kind }) => line && kind !== "note")
            .map(({ line, kind, message }) =>
                Decoration.line({
                    class: kind === "warning" ? "marked-warning" : "marked-error",
                    attributes: { title: message },
                }).range(view.state.doc.line(Math.min(/** @type {number} */ (line), view.state.doc.lines)).from),
            );
        view.dispatch({ effects: setMarks.of(Decoration.set(lines, true)) });
    }

    /** @type {Promise<void>} */
    let compiled = Promise.resolve(); // the compile asked for last, once done
    /** @type {{ source: string, record: boolean } | null} */
    let asked = null; // that compile's source, and whether it records, until it is done

    // Compiles what the editor holds, after any compile asked for before,
    // saying how it goes, and lists what the compiler says; answers
    // { program, said } (and the recorder's table when RECORD asks for a
    // program that records its run), or null when there is nothing to run,
    // or when the same compile is asked for again before it is done.
    /**
     * @param {boolean} [record]
     * @returns {Promise<Compiled | null>}
     */
    async function compileEdit(record = false) {
        const source = current();
        if (asked?.source === source && asked.record === record) return null;
        const mine = { source, record };
        asked = mine;
        const before = compiled;
        let done = () => {};
        compiled = new Promise((resolve) => (done = resolve));
        try {
            await before;
            return await compileNow(source, record);
        } finally {
            if (asked === mine) asked = null;
            done();
        }
    }

    /**
     * @param {string} source
     * @param {boolean} record
     * @returns {Promise<Compiled | null>}
     */
    async function compileNow(source, record) {
        const size = new TextEncoder().encode(source).length;
        if (size > MOST_SOURCE_KB * 1024) {
            say("refused", "too_large", { size, limit: MOST_SOURCE_KB });
            return null;
        }
        if (!canCompile()) {
            // The one command that serves the page's folder, and where it then is.
            const folder = decodeURIComponent(PAGE_FOLDER.pathname);
            const page = location.pathname.slice(PAGE_FOLDER.pathname.length);
            /** @param {string} words */
            const code = (words) => `<code>${escapeHtml(words)}</code>`;
            say("needs-http", "needs_http", { command: "", address: "" });
            status.innerHTML = text("needs_http", {
                command: code(`python3 -m http.server -d ${/\s/.test(folder) ? `'${folder}'` : folder}`),
                address: code(`http://localhost:8000/${page === "index.html" ? "" : page}`),
            });
            tellPreparing(section, status.textContent);
            return null;
        }
        const started = performance.now();
        say("compiling", "compiling");
        try {
            const compiled = await compileSource(
                path,
                source,
                (done, total) => {
                    progress.hidden = false;
                    progress.value = done / total;
                    if (done < total)
                        say("fetching", "fetching", { done: (done / 1e6).toFixed(1), total: (total / 1e6).toFixed(1) });
                    else say("compiling", "compiling");
                },
                record,
                kind.learner,
            );
            progress.hidden = true;
            const found = diagnostics(compiled.said, path);
            showDiagnostics(found);
            if (!compiled.program) {
                say("failed", "compile_failed");
                return null;
            }
            const seconds = ((performance.now() - started) / 1000).toFixed(1);
            say("done", found.length ? "compiled_warnings" : "compiled", { seconds });
            // When the compiler was ready, had compiled and had made the
            // program pausable, in ms from the compile's start.
            status.dataset.compileTimes = JSON.stringify(compiled.times ?? {});
            return compiled;
        } catch (error) {
            progress.hidden = true;
            status.dataset.compileStatus = "broken";
            status.textContent = /** @type {Error} */ (error).message;
            tellPreparing(section, status.textContent);
            return null;
        }
    }

    async function run() {
        const compiled = await compileEdit();
        if (!compiled) return;
        const program = /** @type {Uint8Array<ArrayBuffer>} */ (compiled.program);
        runInSection(section, (terminal) => {
            const written = growingTerminal(section, terminal);
            return {
                start: (io) => startEditedProgram(program, name, io),
                written,
                ended: () => {
                    written.finish();
                    markDifferences(section, terminal);
                },
            };
        });
    }

    clearDifferencesOnRun(section);

    return {
        async open(source, follow = true) {
            if (source !== null && source !== current()) replace(source);
            if (!box.isConnected) kind.place(box);
            section.classList.add(kind.opened);
            kind.button.setAttribute("aria-pressed", "true");
            resetButton.disabled = false;
            runInstead.set(section, run);
            if (follow) followInAddress(await kind.address(current()), 250);
        },
        source: current,
        edited: () => section.classList.contains(kind.opened) && (kind.learner || current() !== kind.own()),
        compileEdit,
        status: () => status.dataset.compileStatus ?? "",
        address: kind.address,
        close() {
            section.classList.remove(kind.opened);
            kind.button.setAttribute("aria-pressed", "false");
            runInstead.delete(section);
            box.remove();
            followInAddress(`#${name}`, 250);
        },
        reset() {
            replace(kind.own());
            showDiagnostics([]);
            status.textContent = "";
            status.dataset.compileStatus = "";
            try {
                localStorage.removeItem(kind.kept());
            } catch {
                // Nothing was kept.
            }
        },
        run,
        refuse: (size) => say("refused", "too_large", { size, limit: MOST_SOURCE_KB }),
        view,
    };
}
