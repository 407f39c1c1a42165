// The figures of the exercises, for tools/web-benchmark, in Chromium, with
// the page served by SERVE(): the triangle of triangles, whose hidden case
// of 3,072 rows writes 18.9 MB, checked warm (once a first check has loaded
// the compiler and made the targets), an attempt that is right and one with
// a cell wrong in row 3,000, from Check to its verdict; that cell's link to
// the player at its step; the longest task of the page's thread during
// each, and how much its memory (its JavaScript heap, sampled as it goes)
// grew at most.
import { launch } from "../tests/web/browsers.mjs";

/**
 * The triangle of triangles on a canvas filled by recursion; with WRONG,
 * a cell of row 3,000 turned the other way at the largest size.
 * @param {boolean} wrong
 */
const attempt = (wrong) => `#include <cstdio>

static char canvas[3072][6144];

void draw(int row, int col, int size)
{
    if (size == 3) {
        canvas[row][col] = '*';
        canvas[row + 1][col - 1] = canvas[row + 1][col + 1] = '*';
        for (int c = col - 2; c <= col + 2; c++)
            canvas[row + 2][c] = '*';
        return;
    }
    draw(row, col, size / 2);
    draw(row + size / 2, col - size / 2, size / 2);
    draw(row + size / 2, col + size / 2, size / 2);
}

int main()
{
    int n;
    scanf("%d", &n);
    for (int r = 0; r < n; r++)
        for (int c = 0; c < 2 * n - 1; c++)
            canvas[r][c] = ' ';
    draw(0, n - 1, n);
    if (n == 3072 && ${wrong ? 1 : 0})
        canvas[2999][3000] = canvas[2999][3000] == '*' ? ' ' : '*';
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < 2 * n - 1; c++)
            putchar(canvas[r][c]);
        putchar('\\n');
    }
}
`;

// In the page: does what START does, and answers the milliseconds until
// DONE() is true, the longest task of the page's thread meanwhile, and the
// most its JavaScript heap grew, in bytes.
/**
 * @param {string} start the body of a function that starts it
 * @param {string} done the body of a function that says it is done
 */
function measured(start, done) {
    const ended = /** @type {() => boolean} */ (new Function(done));
    const heap = () =>
        /** @type {{ memory: { usedJSHeapSize: number } }} */ (/** @type {unknown} */ (performance)).memory
            .usedJSHeapSize;
    return new Promise((resolve) => {
        let longest = 0;
        const tasks = new PerformanceObserver((list) => {
            for (const task of list.getEntries()) longest = Math.max(longest, task.duration);
        });
        tasks.observe({ type: "longtask" });
        const before = heap();
        let most = before;
        const began = performance.now();
        const sampling = setInterval(() => {
            most = Math.max(most, heap());
            if (!ended()) return;
            clearInterval(sampling);
            const took = performance.now() - began;
            setTimeout(() => {
                tasks.disconnect();
                resolve([took, longest, most - before]);
            }, 200);
        }, 20);
        new Function(start)();
    });
}

const CHECK = `
    document.querySelector("#exercise [data-verdict]:not([data-case])").dataset.verdict = "";
    document.querySelector("#exercise [data-check]").click();`;
const VERDICT = `return Boolean(document.querySelector("#exercise [data-verdict]:not([data-case])").dataset.verdict);`;

/**
 * The exercises' figures: each [milliseconds, longest task, heap grown].
 * @param {() => Promise<{ url: string, close: () => void }>} serve
 */
export async function exerciseFigures(serve) {
    const server = await serve();
    const tab = await launch("chromium");
    const put = (/** @type {string} */ source) =>
        tab.evaluate((text) => {
            const { view } = textpictures.editor.editorOf(
                /** @type {HTMLElement} */ (document.getElementById("exercise")),
            );
            view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
        }, source);
    try {
        await tab.goto({ url: `${server.url}#exercise/triangle-of-triangles`, folder: server.url });
        await tab.waitFor(() => document.querySelector("#exercise .cm-content"), [], 60000);
        // Warm: the compiler fetched, the targets made.
        await put(`${attempt(false)}// first\n`);
        await tab.evaluate(measured, CHECK, VERDICT);
        await put(attempt(false));
        const same = await tab.evaluate(measured, CHECK, VERDICT);
        const sameVerdict = await tab.evaluate(() =>
            document.querySelector("#exercise [data-verdict]:not([data-case])")?.getAttribute("data-verdict"),
        );
        await put(attempt(true));
        const differs = await tab.evaluate(measured, CHECK, VERDICT);
        const differsVerdict = await tab.evaluate(() =>
            document.querySelector("#exercise [data-verdict]:not([data-case])")?.getAttribute("data-verdict"),
        );
        const link = await tab.evaluate(
            measured,
            `window.linked = /\\/step\\/(\\d+)$/.exec(document.querySelector("#exercise [data-differ] a").getAttribute("href"))[1];
             document.querySelector("#exercise [data-differ] a").click();`,
            `return document.querySelector("#exercise .player input[type=range]")?.value === window.linked;`,
        );
        return { same, sameVerdict, differs, differsVerdict, link };
    } finally {
        await tab.close();
        server.close();
    }
}

/** @param {Awaited<ReturnType<typeof exerciseFigures>>} figures */
export function printExerciseFigures({ same, sameVerdict, differs, differsVerdict, link }) {
    const said = (/** @type {number[]} */ [ms, longest, grown]) =>
        `${(ms / 1000).toFixed(1)} s, longest task ${Math.round(longest)} ms, heap ${(grown / 1e6).toFixed(0)} MB more`;
    console.log(
        "the exercise triangle-of-triangles in Chromium, warm, its hidden case of 3,072 rows (18.9 MB) among " +
            "its 7: from Check to the verdict (limit 5 s, 300 MB more):",
    );
    console.log(`  an attempt that is right, ${sameVerdict}: ${said(same)}`);
    console.log(`  one with a cell wrong in row 3,000, ${differsVerdict}: ${said(differs)}`);
    console.log(`  from that cell's link to the player at its step (limit 5 s): ${said(link)}`);
}
