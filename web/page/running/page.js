// The page: each section's terminal first shows, as text in the page, the
// screen its program printed when the page was made. When the section comes
// near the view, the program starts in a terminal of xterm.js that takes the
// place of that text, and keeps running when scrolled away. Run starts it
// again on a clean screen, Stop or Ctrl-C ends it; the section's data-state
// says whether it is waiting to start, running, reading (waiting for a typed
// line) or exited, and the line under the terminal gives the exit status.
// A section held for another program's run (an edit opened by its address)
// is preparing: its own program does not start, and its terminal says what
// is being done, until that run starts.
import { element } from "./html.js";
import { lineDiscipline } from "./line_discipline.js";
import { loadPart, loadProgram, loadStyle } from "./loading.js";
import { text } from "./texts.js";
import { STOPPED, startProgram } from "./wasi.js";

/** @typedef {import("@xterm/xterm").Terminal} Terminal */
/** @typedef {import("./line_discipline.js").LineDiscipline} LineDiscipline */
/** @typedef {import("./wasi.js").Io} Io */
/** @typedef {import("./wasi.js").Program} Program */

/**
 * How a run of another program than the section's own goes, in its place
 * (an edit of it): start(io) starts that one; written(data) sees each of
 * its writes before the terminal does; ended() is called once it has ended,
 * and superseded() instead when another run took its place first.
 * @typedef {object} RunHow
 * @property {(io: Io) => Program} start
 * @property {(data: Uint8Array | string) => void} [written]
 * @property {() => void} [ended]
 * @property {() => void} [superseded]
 */

/**
 * What a section's terminal answers once it is set up: run(how) runs the
 * section's own program, or, as HOW gives, another one in its place; and
 * hold(said) stops what runs and says SAID on a clean screen, until the
 * next run.
 * @typedef {object} SectionTerminal
 * @property {(how?: RunHow | null) => Promise<void>} run
 * @property {(said: string) => Promise<void>} hold
 * @property {Terminal} terminal
 */

// The page's monospace stack, whose Hangul is exactly two columns wide, read
// when the first terminal is made rather than as the page loads, which would
// have its style worked out before it is first painted.
const monospace = () => getComputedStyle(document.documentElement).getPropertyValue("--monospace").trim();

// The most of a write the terminal is given at once: it parses each piece
// whole before it looks at the time, and yields to the page between pieces.
const PIECE = 4096;

// Output to a terminal that never runs ahead of it: a write is handed over at
// once when the terminal has taken everything before it, and otherwise, in
// the order written, once it has; write answers with a promise in that case,
// kept until the write is handed over. settled() answers once the terminal
// has taken everything written.
/** @param {Terminal} terminal */
function terminalOutput(terminal) {
    /**
     * Gives the terminal DATA, a piece at a time, and then calls TAKEN.
     * @param {Uint8Array | string} data
     * @param {() => void} taken
     */
    function handOver(data, taken) {
        for (let at = 0; at < data.length; at += PIECE) {
            const last = at + PIECE >= data.length;
            terminal.write(data.slice(at, at + PIECE), last ? taken : undefined);
        }
        if (!data.length) terminal.write(data, taken);
    }
    /** @type {{ data: Uint8Array | string, handedOver: () => void }[]} */
    const waiting = []; // the writes not yet handed over, each with its promise's resolve
    let busy = false; // whether the terminal has a write it has not yet taken
    /** @type {(() => void)[]} */
    const settling = []; // what settled() answered, to resolve once it is not busy
    function next() {
        const queued = waiting.shift();
        if (!queued) {
            busy = false;
            for (const resolve of settling.splice(0)) resolve();
            return;
        }
        queued.handedOver();
        handOver(queued.data, next);
    }
    /**
     * @param {Uint8Array | string} data
     * @returns {Promise<void> | undefined}
     */
    function write(data) {
        if (busy) return new Promise((handedOver) => waiting.push({ data, handedOver }));
        busy = true;
        handOver(data, next);
        return undefined;
    }
    /** @returns {Promise<void>} */
    const settled = () => (busy ? new Promise((resolve) => settling.push(resolve)) : Promise.resolve());
    return { write, settled };
}

/**
 * The reading of the section's first screen, for a reader who hears it.
 * @param {HTMLElement} section
 */
const firstReading = (section) => element(section, '[data-picture-reading="first"]');

/**
 * Makes a section's terminal COLS by ROWS, and its box with it.
 * @param {HTMLElement} section
 * @param {Terminal} terminal
 * @param {number} cols
 * @param {number} rows
 */
export function resizeTerminal(section, terminal, cols, rows) {
    const screen = element(section, ".first-screen");
    screen.style.setProperty("--cols", String(cols));
    screen.style.setProperty("--rows", String(rows));
    terminal.resize(cols, rows);
}

/**
 * Sets up the section's terminal.
 * @param {HTMLElement} section
 * @returns {Promise<SectionTerminal>}
 */
async function setUpSection(section) {
    const name = section.id;
    const cols = Number(section.dataset.cols);
    const rows = Number(section.dataset.rows);
    const module = loadProgram(name);
    // Its failure is said where it is awaited, if the terminal is set up;
    // one that is not (xterm.js did not load either) says its own.
    module.catch(() => {});
    // xterm.js's style comes with it, not with the page: a first screen needs none.
    const [{ Terminal }] = await Promise.all([loadPart("xterm"), loadStyle("xterm.css")]);
    Terminal.strings.promptLabel = text("terminal_input");
    Terminal.strings.tooMuchOutput = text("too_much_output");
    const scrollback = name === "stairprompt" ? 1000 : 0;
    const terminal = new Terminal({
        cols,
        rows,
        convertEol: true,
        fontFamily: monospace(),
        fontSize: 15,
        scrollback,
        theme: { background: "#1d1f21", foreground: "#e0e0e0", cursor: "#e0e0e0" },
    });
    terminal.open(element(section, ".terminal-box"));
    // Cells as wide and rows as tall as the first screen's, so that the
    // picture stays where it stood. Its rows are taller than any font's own;
    // its columns are the font's own, which xterm.js measures for itself,
    // and a browser may now and then measure otherwise than it lays out text.
    const wanted = element(section, ".first-screen").getBoundingClientRect();
    const drawn = element(section, ".xterm-screen").getBoundingClientRect();
    terminal.options.lineHeight = Math.max(1, wanted.height / drawn.height);
    terminal.options.letterSpacing = Math.round((wanted.width - drawn.width) / cols);
    const exitLine = element(section, ".exit");
    /** @type {HTMLButtonElement} */
    const stopButton = element(section, ".stop");
    /** @type {Program | null} */
    let program = null; // the run under way, if any
    /** @type {LineDiscipline | null} */
    let keyboard = null; // where typed characters go while it runs
    /** @type {ReturnType<typeof terminalOutput> | null} */
    let output = null; // the run's output to the terminal
    let runs = 0;

    /** @param {string} state */
    function show(state) {
        section.dataset.state = state;
        stopButton.disabled = state === "exited" || state === "preparing";
    }

    /** @param {string} said */
    async function hold(said) {
        const thisRun = ++runs;
        if (program) program.stop();
        program = keyboard = null;
        await output?.settled();
        if (thisRun !== runs) return;
        show("preparing");
        exitLine.textContent = "";
        terminal.reset();
        // Through an output of its own, which the next run waits for before
        // it clears the screen.
        output = terminalOutput(terminal);
        output.write(`\x1b[2m${said}\x1b[0m`);
    }

    /** @param {RunHow | null} [how] */
    async function run(how = null) {
        preparing.delete(section);
        const thisRun = ++runs;
        if (program) program.stop();
        program = keyboard = null;
        // What a stopped run wrote reaches the terminal before it is cleared.
        await output?.settled();
        const compiled = await module;
        if (thisRun !== runs) return how?.superseded?.(); // a later run took over
        show("running");
        // The first screen's reading is the picture's while the section's
        // own program runs, and no other's.
        firstReading(section).hidden = Boolean(how);
        // Every run starts in the program's own terminal; an edited one may
        // grow it, and keeps what scrolls off its top.
        terminal.options.scrollback = how ? 1000 : scrollback;
        resizeTerminal(section, terminal, cols, rows);
        terminal.reset();
        exitLine.textContent = "";
        const thisOutput = terminalOutput(terminal);
        output = thisOutput;
        const written = how?.written;
        // What is written goes to the output of the run under way when it is written.
        const write = written
            ? (/** @type {Uint8Array | string} */ data) => (written(data), (output ?? thisOutput).write(data))
            : thisOutput.write;
        const discipline = lineDiscipline(write, () => program?.stop());
        /** @type {Io} */
        const io = {
            write,
            read(most) {
                const typed = discipline.read(most);
                if (!(typed instanceof Promise)) return typed;
                show("reading");
                return typed.then((bytes) => {
                    if (thisRun === runs) show("running");
                    return bytes;
                });
            },
        };
        const started = how ? how.start(io) : startProgram(compiled, name, io);
        program = started;
        keyboard = discipline;
        let end;
        try {
            const status = await started.finished;
            end = status === STOPPED ? text("stopped") : text("exit_status", { status });
        } catch (error) {
            end = /** @type {Error} */ (error).message; // a program that crashed says how
        }
        if (thisRun !== runs) return how?.superseded?.();
        program = keyboard = null;
        show("exited");
        exitLine.textContent = end;
        if (how?.ended) {
            // Once the terminal shows all the run wrote.
            await thisOutput.settled();
            if (thisRun === runs) how.ended();
            else how.superseded?.();
        }
    }

    terminal.onData((data) => keyboard && keyboard.type(data));
    stopButton.addEventListener("click", () => program && program.stop());
    return { run, hold, terminal };
}

// A section's program starts when the section comes within half a screen of
// the view, or when its Run button is pressed first, whichever is sooner;
// none starts before the page's first paint. While something else is to run
// in a section's terminal (an edit of its program), Run runs that instead,
// and it is that which starts there.
const near = new IntersectionObserver(
    (entries) => {
        for (const entry of entries) if (entry.isIntersecting) start(/** @type {HTMLElement} */ (entry.target));
    },
    { rootMargin: "50% 0px" },
);

/** @type {Map<Element, Promise<SectionTerminal>>} */
const terminals = new Map(); // each started section's terminal
/** @type {Map<Element, () => unknown>} */
export const runInstead = new Map(); // what Run does in a section, if not to run its own program
/** @type {Set<Element>} */
const preparing = new Set(); // the sections held for another program's first run

/**
 * Answers with the section's terminal, setting it up first if need be.
 * @param {HTMLElement} section
 * @returns {Promise<SectionTerminal>}
 */
function start(section) {
    if (!terminals.has(section)) {
        near.unobserve(section);
        const setUp = setUpSection(section);
        terminals.set(section, setUp);
        setUp
            .then(({ run }) => {
                if (!runInstead.has(section) && !preparing.has(section)) return run();
            })
            .catch((error) => {
                // A program that could not be loaded says so under its first screen.
                element(section, ".exit").textContent = error.message;
            });
    }
    return /** @type {Promise<SectionTerminal>} */ (terminals.get(section));
}

/**
 * Runs in the section's terminal, once it is set up, what HOW(terminal)
 * gives: a run's how, as a section terminal's run takes it.
 * @param {HTMLElement} section
 * @param {(terminal: Terminal) => RunHow} how
 */
export function runInSection(section, how) {
    return start(section).then(({ run, terminal }) => run(how(terminal)));
}

/**
 * Holds SECTION for another program's first run, which runInSection will
 * start: its own program does not run meanwhile, nor go on running, and
 * its terminal says SAID, what is being done.
 * @param {HTMLElement} section
 * @param {string} said
 */
export function prepareRun(section, said) {
    preparing.add(section);
    section.dataset.state = "preparing";
    firstReading(section).hidden = true;
    element(section, ".exit").textContent = "";
    tellPreparing(section, said);
}

/**
 * Says SAID in SECTION's terminal, if it is held for another program's
 * first run.
 * @param {HTMLElement} section
 * @param {string} said
 */
export function tellPreparing(section, said) {
    if (!preparing.has(section)) return;
    start(section).then(({ hold }) => {
        if (preparing.has(section)) hold(said);
    });
}

/**
 * Lets SECTION go, held for another program's run that will not come after
 * all: it shows its first screen again, as before anything ran.
 * @param {HTMLElement} section
 */
export function releaseRun(section) {
    if (!preparing.delete(section)) return;
    section.dataset.state = "waiting";
    firstReading(section).hidden = false;
}

/** @type {NodeListOf<HTMLElement>} */
const sections = document.querySelectorAll("section[data-program]");
for (const section of sections) {
    element(section, ".run").addEventListener("click", () => {
        const instead = runInstead.get(section);
        const terminal = terminals.get(section);
        if (instead) instead();
        else if (terminal) terminal.then(({ run }) => run());
        else start(section);
    });
}
addEventListener("load", () =>
    requestAnimationFrame(() =>
        requestAnimationFrame(() => {
            for (const section of sections) near.observe(section);
        }),
    ),
);
