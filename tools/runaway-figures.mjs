// The figures of programs that never end, for tools/web-benchmark, in
// Chromium, with the page served by SERVE(): the longest task of the
// page's thread while each is checked in apex's Practice, from Check to its
// verdict, and while each runs in funnel's Edit, from Run to the exit line,
// Stop pressed after four seconds: one that writes stars without end, one
// that loops without writing, one that writes line feeds without end, and
// one that reads without end. The compiler is made ready first, by a check
// and a run of a program that ends at once. Buttons are pressed from the
// page, so that nothing scrolls and no other section starts meanwhile.
import { launch } from "../tests/web/browsers.mjs";
import { inView } from "../tests/web/section.mjs";

export const RUNAWAY = {
    "writes stars": "#include <cstdio>\nint main() { for (;;) putchar('*'); }\n",
    "loops without writing": "int main() { for (volatile int i = 0;; i++) {} }\n",
    "writes line feeds": "#include <cstdio>\nint main() { for (;;) putchar('\\n'); }\n",
    reads: "#include <cstdio>\nint main() { for (;;) getchar(); }\n",
};

// In the page: puts SOURCE in NAME's editor, presses the button BUTTON, and
// answers the longest task of the page's thread, in milliseconds, until
// DONE(section) is true, pressing Stop after STOP ms if given, and the time
// it took.
/**
 * @param {string} name
 * @param {string} source
 * @param {string} button
 * @param {string} done the body of a function of the section
 * @param {number | null} stop
 */
function longestTask(name, source, button, done, stop) {
    const section = /** @type {HTMLElement} */ (document.getElementById(name));
    const { view } = textpictures.editor.editorOf(section);
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: source } });
    const ended = /** @type {(section: HTMLElement) => boolean} */ (new Function("section", done));
    return new Promise((resolve) => {
        let longest = 0;
        const tasks = new PerformanceObserver((list) => {
            for (const task of list.getEntries()) longest = Math.max(longest, task.duration);
        });
        tasks.observe({ type: "longtask" });
        const start = performance.now();
        const observer = new MutationObserver(() => {
            if (!ended(section)) return;
            observer.disconnect();
            // The tasks of this very moment are reported at the next.
            setTimeout(() => {
                tasks.disconnect();
                resolve([longest, performance.now() - start]);
            }, 200);
        });
        observer.observe(section, { attributes: true, subtree: true, childList: true, characterData: true });
        /** @type {HTMLElement} */ (section.querySelector(button)).click();
        if (stop !== null) setTimeout(() => /** @type {HTMLElement} */ (section.querySelector(".stop")).click(), stop);
    });
}

const VERDICT = "return Boolean(section.querySelector('[data-verdict]:not([data-case])')?.dataset.verdict);";
const EXIT = "return Boolean(section.querySelector('.exit')?.textContent);";

/**
 * The longest tasks, in milliseconds, each program's check's and run's.
 * @param {() => Promise<{ url: string, close: () => void }>} serve
 */
export async function runawayFigures(serve) {
    const server = await serve();
    const tab = await launch("chromium");
    /** @type {Record<string, { check: [number, number], edit: [number, number] }>} */
    const figures = {};
    try {
        await tab.goto({ url: server.url, folder: server.url });
        await inView(tab, "apex");
        await tab.click("#apex .practice");
        await tab.waitFor(() => document.querySelector("#apex .practice-panel .cm-content"), [], 30000);
        await tab.click('#apex .practice-panel input[value="raster"]');
        await inView(tab, "funnel");
        await tab.click("#funnel .edit");
        await tab.waitFor(() => document.querySelector('#funnel [contenteditable="true"]'), [], 30000);
        const clear = (/** @type {string} */ name) =>
            tab.evaluate((id) => {
                const verdict = /** @type {HTMLElement} */ (document.querySelector(`#${id} [data-verdict]`));
                if (verdict) verdict.dataset.verdict = "";
                /** @type {HTMLElement} */ (document.querySelector(`#${id} .exit`)).textContent = "";
            }, name);
        // The compiler made ready, and the sections near both started.
        await clear("apex");
        await tab.evaluate(longestTask, "apex", "int main() {}\n", ".check", VERDICT, null);
        await clear("funnel");
        await tab.evaluate(longestTask, "funnel", "int main() {}\n", ".run", EXIT, null);
        for (const [what, source] of Object.entries(RUNAWAY)) {
            await clear("apex");
            const check = await tab.evaluate(longestTask, "apex", source, ".check", VERDICT, null);
            await clear("funnel");
            const edit = await tab.evaluate(longestTask, "funnel", source, ".run", EXIT, 4000);
            figures[what] = { check, edit };
        }
        return figures;
    } finally {
        await tab.close();
        server.close();
    }
}

/** @param {Awaited<ReturnType<typeof runawayFigures>>} figures */
export function printRunawayFigures(figures) {
    const ms = (/** @type {number} */ n) => `${Math.round(n)} ms`;
    console.log(
        "programs that never end, in Chromium: the longest task of the page's thread (limit 100 ms), " +
            "from Check to its verdict in apex's Practice, and from Run to the exit line in funnel's Edit, " +
            "Stop pressed after 4 s:",
    );
    for (const [what, { check, edit }] of Object.entries(figures))
        console.log(
            `  ${what.padEnd(22)} checked ${ms(check[0]).padStart(6)} (verdict after ${ms(check[1])}), ` +
                `run ${ms(edit[0]).padStart(6)} (exit line after ${ms(edit[1])})`,
        );
}
