// Practice, each group given a tab with the page open, over HTTP but for
// the last; the attempts are programs written here the way learners write
// them, and what each should be judged is worked out from its definition
// and from the pictures the programs' definitions give (tests/expected):
//   practice          apex: each way's starting program compiles and writes
//                     nothing; a raster scan written with <bits/stdc++.h>,
//                     cin, endl and unsynced streams is the same and drawn
//                     by raster, and not by canvas; a recursion without
//                     the blanks at the rows' ends is the same picture; a
//                     canvas with one wrong cell differs at that cell
//                     alone, and its link opens the player at the step of
//                     the line that printed it; a program that never ends
//                     is stopped while the page answers; one that does not
//                     compile says so at its line; stairprompt by
//                     recursion, given each count, is the same in every
//                     case; what was solved is marked after a reload, and
//                     an attempt's address checks it at once; the Korean
//                     page judges in Korean;
//   practiceOneCase   in Firefox, an attempt's address checks it at once;
//   practiceFromDisk  from disk, Check says that compiling needs HTTP.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { deflateRawSync, inflateRawSync } from "node:zlib";

import { inView, settled } from "./section.mjs";

/** @typedef {import("./browsers.mjs").Tab} Tab */

const ROOT = resolve(import.meta.dirname, "..", "..");
const apex = readFileSync(join(ROOT, "tests", "expected", "apex.out"), "utf-8");
// stairprompt's prompt: what it writes before its first star.
const PROMPT = readFileSync(join(ROOT, "tests", "expected", "stairprompt-5.out"), "utf-8").split("*")[0];

// A first compile fetches the compiler, which a busy machine may take a
// minute over; a run that never ends is stopped after ten seconds.
const CHECKED = 120000;

// apex by raster scan, as learners write it.
const RASTER = `#include <bits/stdc++.h>
using namespace std;

int inside(int x, int y) { return abs(x - 10) <= y; }

int main()
{
    ios::sync_with_stdio(false);
    cin.tie(0);
    for (int y = 0; y <= 10; y++) {
        for (int x = 0; x <= 20; x++) cout << (inside(x, y) ? '*' : ' ');
        cout << endl;
    }
}
`;

// apex by recursion, without the blanks after each row's stars.
const RECURSION = `#include <cstdio>

void run(char c, int n)
{
    if (n == 0) return;
    putchar(c);
    run(c, n - 1);
}

void rows(int row)
{
    if (row > 10) return;
    run(' ', 10 - row);
    run('*', 2 * row + 1);
    putchar('\\n');
    rows(row + 1);
}

int main()
{
    rows(0);
    return 0;
}
`;

// apex on a canvas, one cell of its row 4 wrong: a dot at column 11.
const CANVAS_LINE = 17; // the line that prints each row
const CANVAS = `#include <cstdio>
#include <cstring>

char grid[11][22];

int main()
{
    for (int r = 0; r < 11; r++) {
        memset(grid[r], ' ', 21);
        for (int c = 10 - r; c <= 10 + r; c++)
            grid[r][c] = '*';
    }
    grid[3][10] = '.';
    for (int r = 0; r < 11; r++) {
        // Each row is a string of 21 cells.
        grid[r][21] = '\\0';
        puts(grid[r]);
    }
}
`;

const NEVER_ENDS = `int main()
{
    for (volatile int i = 0;; i++) {
    }
}
`;

const NOT_COMPILED = `#include <cstdio>

int main()
{
    printf("*\\n")
    return 0;
}
`;

// stairprompt by recursion: its prompt, then a row of k stars for each k
// from 1 to the count read.
const STAIRS = `#include <bits/stdc++.h>
using namespace std;

void stars(int k) { if (k > 0) { cout << '*'; stars(k - 1); } }

void rows(int k, int n)
{
    if (k > n) return;
    stars(k);
    cout << '\\n';
    rows(k + 1, n);
}

int main()
{
    int n = 0;
    cout << "${PROMPT}";
    cin >> n;
    rows(1, n);
    return 0;
}
`;

/**
 * An attempt's address: SOURCE, raw DEFLATE in base64url, as the page packs it.
 * @param {string} name
 * @param {string} way
 * @param {string} source
 */
const attemptAddress = (name, way, source) =>
    `#${name}/practice/${way}/${deflateRawSync(Buffer.from(source)).toString("base64url")}`;

/**
 * The page loaded afresh at ADDRESS, as a link followed from elsewhere
 * opens it; answers once Practice's check there has a verdict.
 * @param {Tab} tab
 * @param {import("./browsers.mjs").Place} place
 * @param {string} address
 * @param {string} [page] the page, from the page's folder
 */
export async function openAt(tab, place, address, page = "") {
    // The page in the other language first, so that the page's own address
    // with another hash is a page loaded anew.
    await tab.goto({ ...place, url: `${place.url}${page ? "" : "ko/index.html"}` });
    await tab.goto({ ...place, url: `${place.url}${page}${address}` });
    const name = address.split("/")[0].slice(1);
    await tab
        .waitFor((id) => document.querySelector(`#${id} [data-verdict]`)?.dataset.verdict, [name], CHECKED)
        .catch(() => {});
}

/**
 * Opens NAME's Practice by WAY, with its button, as a reader does.
 * @param {Tab} tab
 * @param {string} name
 * @param {string} way
 */
export async function openPractice(tab, name, way) {
    // A player open there, as an earlier group may leave one, covers the
    // section's buttons: a reader closes it first.
    await tab.evaluate((id) => document.querySelector(`#${id} .player .close`)?.click(), name);
    await inView(tab, name);
    if ((await tab.evaluate((id) => document.querySelector(`#${id} .practice`).ariaPressed, name)) !== "true")
        await tab.click(`#${name} .practice`);
    await tab.waitFor((id) => document.querySelector(`#${id} .practice-panel .cm-content`), [name], 30000);
    await tab.click(`#${name} .practice-panel input[value="${way}"]`);
}

/**
 * Puts SOURCE in NAME's Practice editor and presses Check; answers what the
 * section then says.
 * @param {Tab} tab
 * @param {string} name
 * @param {string | null} source
 */
export async function check(tab, name, source) {
    if (source !== null)
        await tab.evaluate(
            (id, text) => {
                const { view } = textpictures.editor.editorOf(document.getElementById(id));
                view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
            },
            name,
            source,
        );
    await settled(tab);
    await tab.evaluate((id) => document.querySelector(`#${id} .check`).scrollIntoView({ block: "center" }), name);
    await settled(tab);
    await tab.click(`#${name} .check`);
    await tab.waitFor((id) => document.querySelector(`#${id} [data-verdict]`).dataset.verdict, [name], CHECKED);
    return judged(tab, name);
}

/**
 * What NAME's section says of its last check.
 * @param {Tab} tab
 * @param {string} name
 */
export function judged(tab, name) {
    return tab.evaluate((id) => {
        const section = document.getElementById(id);
        const verdict = section.querySelector("[data-verdict]:not([data-case])");
        const way = section.querySelector("[data-way-check]");
        return {
            verdict: verdict.dataset.verdict,
            said: verdict.textContent,
            way: way.hidden ? null : way.dataset.wayCheck,
            wayText: way.textContent,
            first: section.querySelector("[data-first-difference]").textContent,
            differ: [...section.querySelectorAll("[data-differ]")].map((cell) => ({
                row: Number(cell.dataset.row),
                col: Number(cell.dataset.col),
                want: cell.dataset.want,
                got: cell.dataset.got,
                href: cell.querySelector("a")?.getAttribute("href") ?? "",
            })),
            cases: [...section.querySelectorAll("[data-case]")].map((one) => [one.dataset.input, one.dataset.verdict]),
            lines: [...section.querySelectorAll("[data-diagnostics] li[data-line]")].map((item) => item.dataset.line),
            failure: (({ hidden, textContent, dataset }) => ({
                shown: !hidden,
                said: textContent,
                line: dataset.line ?? null,
                href: section.querySelector("[data-failure] a")?.getAttribute("href") ?? "",
            }))(section.querySelector("[data-failure]")),
        };
    }, name);
}

/** @type {import("./browsers.mjs").Group} */
export async function practice(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    // The cells of apex's picture, its line feeds among them.
    const cells = [...apex].length;
    for (const way of ["canvas", "raster", "recursion"]) {
        await openPractice(tab, "apex", way);
        const got = await check(tab, "apex", null);
        if (got.verdict !== "differs" || got.differ.length !== cells || got.differ.some(({ got }) => got !== ""))
            problems.push(
                `apex's starting program by ${way}: ${got.verdict}, ${got.differ.length} cells differ ` +
                    `(not ${cells}, each written by nothing); ${got.said}`,
            );
    }

    await openPractice(tab, "apex", "raster");
    let got = await check(tab, "apex", RASTER);
    if (got.verdict !== "same" || got.way !== "yes") problems.push(`apex by raster: ${got.said} ${got.wayText}`);
    await openPractice(tab, "apex", "canvas");
    got = await check(tab, "apex", RASTER);
    if (got.verdict !== "same" || got.way !== "no")
        problems.push(`apex by raster, checked as a canvas: ${got.said} ${got.wayText}`);

    await openPractice(tab, "apex", "recursion");
    got = await check(tab, "apex", RECURSION);
    if (got.verdict !== "same-picture" || got.way !== "yes" || !/10 blanks/.test(got.said))
        problems.push(`apex by recursion, without blanks at the rows' ends: ${got.said} ${got.wayText}`);

    await openPractice(tab, "apex", "canvas");
    got = await check(tab, "apex", CANVAS);
    const wrong = JSON.stringify(got.differ.map(({ row, col, want, got }) => [row, col, want, got]));
    if (got.verdict !== "differs" || wrong !== JSON.stringify([[4, 11, "*", "."]]))
        problems.push(`apex on a canvas with one wrong cell: ${got.verdict}, the cells ${wrong}`);
    const link = got.differ[0]?.href ?? "";
    const step = Number(/\/step\/(\d+)$/.exec(link)?.[1]);
    const [, linked, way, data] = /^#(\w+)\/practice\/(\w+)\/([\w-]+)\/step\/\d+$/.exec(link) ?? [];
    const source = data ? inflateRawSync(Buffer.from(data, "base64url")).toString("utf-8") : null;
    if (linked !== "apex" || way !== "canvas" || source !== CANVAS || !step)
        problems.push(`its cell's link is ${link}`);
    else {
        await tab.evaluate(() => document.querySelector("#apex [data-differ] a").scrollIntoView({ block: "center" }));
        await settled(tab);
        await tab.click("#apex [data-differ] a");
        await tab.waitFor(() => document.querySelector("#apex .player input[type=range]"), [], 30000).catch(() => {});
        const shown = await tab.evaluate(() => ({
            step: /** @type {HTMLInputElement | null} */ (document.querySelector("#apex .player input[type=range]"))
                ?.value,
            line: document.querySelector('#apex [aria-current="step"][data-line]')?.dataset.line,
            // The wrong cell, row 4 and column 11 counted from 1, written in this step.
            wrote: Boolean(document.querySelector('#apex [data-screen] [data-r="3"] [data-c="10"].new')),
        }));
        if (shown.step !== String(step) || shown.line !== String(CANVAS_LINE) || !shown.wrote)
            problems.push(
                `the cell's link opened step ${shown.step} at line ${shown.line}, not ${step} at ${CANVAS_LINE}`,
            );
        await tab.click("#apex .player .close");
    }

    const started = Date.now();
    const running = check(tab, "apex", NEVER_ENDS);
    await new Promise((done) => setTimeout(done, 3000));
    const answered = Date.now();
    await tab.evaluate(() => document.title);
    if (Date.now() - answered > 1000)
        problems.push("while a program that never ends was checked, the page did not answer");
    got = await running;
    if (got.verdict !== "not-ended" || Date.now() - started > 30000)
        problems.push(`a program that never ends: ${got.verdict} after ${Date.now() - started} ms`);

    got = await check(tab, "apex", NOT_COMPILED);
    if (got.verdict !== "not-compiled" || !got.lines.includes("5"))
        problems.push(`a ';' missing on line 5: ${got.verdict}, lines ${got.lines}`);

    await openPractice(tab, "stairprompt", "recursion");
    got = await check(tab, "stairprompt", STAIRS);
    const cases = JSON.stringify(got.cases);
    if (
        got.verdict !== "same" ||
        got.way !== "yes" ||
        cases !== JSON.stringify(["0", "1", "5", "-3", "20"].map((n) => [n, "same"]))
    )
        problems.push(`stairprompt by recursion: ${got.said} ${got.wayText} ${cases}`);

    // What was solved is kept; an attempt's address checks it at once.
    await openAt(tab, place, attemptAddress("apex", "canvas", CANVAS));
    const marks = await tab.evaluate(() =>
        [...document.querySelectorAll("[data-progress] td[data-done=yes]")].map(
            (cell) => `${cell.dataset.picture}/${cell.dataset.way}`,
        ),
    );
    if (JSON.stringify(marks.sort()) !== JSON.stringify(["apex/raster", "apex/recursion", "stairprompt/recursion"]))
        problems.push(`after a reload, the table marks ${JSON.stringify(marks)} solved`);
    got = await judged(tab, "apex");
    if (got.verdict !== "differs" || got.differ.length !== 1) problems.push(`an attempt's address: ${got.said}`);

    // The Korean page judges in Korean.
    await openAt(tab, place, attemptAddress("apex", "recursion", RECURSION), "ko/index.html");
    got = await judged(tab, "apex");
    if (
        got.verdict !== "same-picture" ||
        !/[가-힣]/.test(got.said) ||
        /\b(the|your|blanks?)\b/.test(got.said + got.wayText)
    )
        problems.push(`on the Korean page: ${got.said} ${got.wayText}`);
    await tab.goto(place);
    return problems;
}

/** @type {import("./browsers.mjs").Group} */
export async function practiceOneCase(tab, { place }) {
    await openAt(tab, place, attemptAddress("apex", "raster", RASTER));
    const got = await judged(tab, "apex");
    await tab.goto(place);
    return got.verdict === "same" && got.way === "yes"
        ? []
        : [`apex by raster, by its address: ${got.said} ${got.wayText}`];
}

/** @type {import("./browsers.mjs").Group} */
export async function practiceFromDisk(tab) {
    await openPractice(tab, "apex", "raster");
    await tab.click("#apex .check");
    await tab
        .waitFor(() => document.querySelector("#apex [data-compile-status]")?.textContent, [], 10000)
        .catch(() => {});
    const said = await tab.evaluate(() => document.querySelector("#apex [data-compile-status]")?.textContent ?? "");
    // Practice closed again, as a reader leaves it, for the groups after.
    await tab.click("#apex .practice");
    return /HTTP/.test(said) ? [] : [`from disk, Check says "${said}"`];
}
