// The figures of Practice, for tools/web-benchmark, in Chromium, with the
// page served by SERVE(): in one tab, once a first check has loaded the
// compiler, apex's attempt checked warm, from Check pressed to its verdict
// (an attempt with one cell wrong, so that it differs, and checked again
// with that cell right, so that it is the same); and a link of the cell
// that differs to its step, from the click to the player at that step.
import { launch } from "../tests/web/browsers.mjs";
import { inView } from "../tests/web/section.mjs";

// apex on a canvas; WRONG puts a dot at one cell of its row 4.
/** @param {boolean} wrong */
const attempt = (wrong) => `#include <cstdio>
#include <cstring>

char grid[11][22];

int main()
{
    for (int r = 0; r < 11; r++) {
        memset(grid[r], ' ', 21);
        for (int c = 10 - r; c <= 10 + r; c++)
            grid[r][c] = '*';
    }
${wrong ? "    grid[3][10] = '.';\n" : ""}    for (int r = 0; r < 11; r++)
        puts(grid[r]);
}
`;

// In the page: puts SOURCE in apex's Practice editor, presses Check, and
// answers the milliseconds to its verdict, and the verdict.
/** @param {string} source */
function checked(source) {
    const section = document.getElementById("apex");
    const { view } = textpictures.editor.editorOf(section);
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: source } });
    const verdict = /** @type {HTMLElement} */ (section.querySelector("[data-verdict]"));
    return new Promise((resolve) => {
        const start = performance.now();
        const observer = new MutationObserver(() => {
            if (!verdict.dataset.verdict) return;
            observer.disconnect();
            resolve([performance.now() - start, verdict.dataset.verdict]);
        });
        observer.observe(verdict, { attributes: true });
        /** @type {HTMLElement} */ (section.querySelector(".check")).click();
    });
}

// In the page: follows the link of the first cell that differs, and
// answers the milliseconds to the player at its step.
function followed() {
    const section = document.getElementById("apex");
    const link = /** @type {HTMLAnchorElement} */ (section.querySelector("[data-differ] a"));
    const step = /** @type {string} */ (/\/step\/(\d+)$/.exec(link.getAttribute("href") ?? "")?.[1]);
    return new Promise((resolve) => {
        const start = performance.now();
        const check = () => {
            const slider = /** @type {HTMLInputElement | null} */ (section.querySelector(".player input[type=range]"));
            if (slider?.value !== step) return;
            observer.disconnect();
            resolve(performance.now() - start);
        };
        const observer = new MutationObserver(check);
        observer.observe(section, { attributes: true, subtree: true, childList: true });
        link.click();
    });
}

/**
 * Practice's figures, in milliseconds.
 * @param {() => Promise<{ url: string, close: () => void }>} serve
 */
export async function practiceFigures(serve) {
    const server = await serve();
    const tab = await launch("chromium");
    try {
        await tab.goto({ url: server.url, folder: server.url });
        await inView(tab, "apex");
        await tab.click("#apex .practice");
        await tab.waitFor(() => document.querySelector("#apex .practice-panel .cm-content"), [], 30000);
        await tab.click('#apex .practice-panel input[value="canvas"]');
        const [first] = await tab.evaluate(checked, attempt(false).replace("puts", "std::puts"));
        const [differs, verdict] = await tab.evaluate(checked, attempt(true));
        const link = await tab.evaluate(followed);
        await tab.evaluate(() => /** @type {HTMLElement} */ (document.querySelector("#apex .player .close")).click());
        const [same, again] = await tab.evaluate(checked, attempt(false));
        return { first, differs, verdict, same, again, link };
    } finally {
        await tab.close();
        server.close();
    }
}

/** @param {Awaited<ReturnType<typeof practiceFigures>>} figures */
export function printPracticeFigures({ first, differs, verdict, same, again, link }) {
    const s = (/** @type {number} */ ms) => `${(ms / 1000).toFixed(1)} s`;
    console.log(
        `Practice in Chromium, apex on a canvas, from Check pressed to its verdict: the first, loading the ` +
            `compiler, ${s(first)}; warm, ${verdict} ${s(differs)} and ${again} ${s(same)} (limit 2 s); ` +
            `a cell that differs, from its link to the player at its step: ${Math.round(link)} ms warm (limit 4 s)`,
    );
}
