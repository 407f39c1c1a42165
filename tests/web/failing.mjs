// What Practice's judge says of an attempt that is right but for the ends
// of its rows, and of one that fails, each group given a tab with the page
// open over HTTP; the attempts are written here the way learners write
// them, and what each should be judged is worked out from apex's picture
// (tests/expected/apex.out) and from what C++ says the program does:
//   rowEnds    rows cut short after their last star, and a last line feed
//              left out: the same picture, every cell that differs listed,
//              each leading to the step of the line that wrote the byte
//              before the missing one;
//   failures   a right picture and then return 1; a store far outside the
//              program's memory and a division by zero halfway through,
//              each failed at its line, the link there opening the player
//              at that line; a recursion that never ends, said with the
//              function it went deep in; a large array in main, which
//              Linux's stack holds; a division by zero after more steps
//              than a recording holds, reached all the same; and in Edit a
//              trap said to be a runtime error under the terminal;
//   failureOneCase  in Firefox, a store outside memory failed at its line.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";

import { check, openPractice } from "./practising.mjs";
import { inView, settled } from "./section.mjs";

/** @typedef {import("./browsers.mjs").Tab} Tab */

const ROOT = resolve(import.meta.dirname, "..", "..");
const apex = readFileSync(join(ROOT, "tests", "expected", "apex.out"), "utf-8");
const rows = apex.split("\n").slice(0, -1);

// apex by raster scan, each row cut after its last star: the row's line
// feed, on line 8, is written where its first blank after the stars belongs.
const CUT_LINE = 8;
const CUT = `#include <cstdio>

int main()
{
    for (int y = 0; y <= 10; y++) {
        for (int x = 0; x <= 10 + y; x++)
            putchar(x >= 10 - y ? '*' : ' ');
        putchar('\\n');
    }
}
`;

// apex with no line feed after its last row: each row's line feed comes
// before it, on line 7, and the last star is written on line 9.
const LAST_STAR_LINE = 9;
const NO_LAST_LINE_FEED = `#include <cstdio>

int main()
{
    for (int y = 0; y <= 10; y++) {
        if (y > 0)
            putchar('\\n');
        for (int x = 0; x <= 20; x++)
            putchar(x >= 10 - y && x <= 10 + y ? '*' : ' ');
    }
}
`;

/**
 * apex by raster scan, with LINE put in after row 5 (y is 5) is written,
 * on line 10, and then the rest of MAIN_END.
 * @param {string} line
 * @param {string} [mainEnd]
 */
const apexThen = (line, mainEnd = "") => `#include <cstdio>

int zero = 0;

int main()
{
    for (int y = 0; y <= 10; y++) {
        for (int x = 0; x <= 20; x++)
            putchar(x >= 10 - y && x <= 10 + y ? '*' : ' ');
        putchar('\\n');
        if (y == 5) ${line}
    }
${mainEnd}}
`;
const TRAP_LINE = 11;

// A recursion that never ends, each call keeping a line of its own.
const ENDLESS = `#include <cstdio>

void draw(int row)
{
    char line[64];
    snprintf(line, sizeof line, "%d", row);
    if (row == -1)
        return;
    draw(row + 1);
    puts(line);
}

int main()
{
    draw(0);
}
`;

// apex drawn from a 397 by 397 array in main: 157 KB, which Linux's 8 MiB
// stack holds.
const LARGE_ARRAY = `#include <cstdio>

int main()
{
    char grid[397][397];
    for (int r = 0; r < 11; r++)
        for (int c = 0; c < 21; c++)
            grid[r][c] = c >= 10 - r && c <= 10 + r ? '*' : ' ';
    for (int r = 0; r < 11; r++) {
        for (int c = 0; c < 21; c++)
            putchar(grid[r][c]);
        putchar('\\n');
    }
}
`;

/**
 * Follows the link HREF in NAME's section, as a reader does, and answers
 * the player's step and the line it marks.
 * @param {Tab} tab
 * @param {string} selector the link
 */
async function followed(tab, selector) {
    await tab.evaluate((at) => document.querySelector(at)?.scrollIntoView({ block: "center" }), selector);
    await settled(tab);
    await tab.click(selector);
    await tab.waitFor(() => document.querySelector("#apex .player input[type=range]"), [], 60000).catch(() => {});
    const shown = await tab.evaluate(() => ({
        step: /** @type {HTMLInputElement | null} */ (document.querySelector("#apex .player input[type=range]"))?.value,
        line: document.querySelector('#apex [aria-current="step"][data-line]')?.dataset.line,
        note: [...document.querySelectorAll("#apex .player .player-note")].map((note) => note.textContent).join(" "),
    }));
    await tab.evaluate(() => document.querySelector("#apex .player .close")?.click());
    return shown;
}

/**
 * The step an address leads to.
 * @param {string} href
 */
const stepOf = (href) => /\/step\/(\d+)$/.exec(href)?.[1] ?? "";

/** @type {import("./browsers.mjs").Group} */
export async function rowEnds(tab) {
    /** @type {string[]} */
    const problems = [];
    await openPractice(tab, "apex", "raster");
    let got = await check(tab, "apex", CUT);
    // Each row of apex but the last, its blanks after its stars left out:
    // its line feed where the first belongs, nothing where the others and
    // the row's own line feed belong.
    const wanted = rows.flatMap((row, r) => {
        const end = row.trimEnd().length;
        return Array.from({ length: row.length - end + 1 }, (_, i) => [
            r + 1,
            end + 1 + i,
            end + 1 + i === row.length + 1 ? "\n" : " ",
            i === 0 ? "\n" : "",
        ]);
    });
    const cells = JSON.stringify(got.differ.map(({ row, col, want, got }) => [row, col, want, got]));
    if (got.verdict !== "same-picture" || cells !== JSON.stringify(wanted.filter(([, , want, got]) => want !== got)))
        problems.push(`rows cut short: ${got.verdict}, cells ${cells.slice(0, 200)}`);
    // Every cell of a row leads to the step that wrote its line feed.
    const steps = new Map(got.differ.map(({ row, href }) => [row, stepOf(href)]));
    if (got.differ.some(({ row, href }) => stepOf(href) !== steps.get(row)) || steps.size !== 10)
        problems.push(`rows cut short: the cells of a row lead to steps ${JSON.stringify([...steps])}`);
    let shown = await followed(tab, '#apex [data-differ][data-row="3"][data-col="20"] a');
    if (shown.step !== steps.get(3) || shown.line !== String(CUT_LINE))
        problems.push(`row 3's missing blank led to step ${shown.step} at line ${shown.line}, not line ${CUT_LINE}`);

    got = await check(tab, "apex", NO_LAST_LINE_FEED);
    const last = JSON.stringify(got.differ.map(({ row, col, want, got }) => [row, col, want, got]));
    if (got.verdict !== "same-picture" || last !== JSON.stringify([[11, 22, "\n", ""]]))
        problems.push(`no last line feed: ${got.verdict}, cells ${last}`);
    else {
        shown = await followed(tab, "#apex [data-differ] a");
        if (shown.line !== String(LAST_STAR_LINE))
            problems.push(`the missing last line feed led to line ${shown.line}, not ${LAST_STAR_LINE}`);
    }
    return problems;
}

/**
 * Checks SOURCE in apex's Practice and answers what it says, with a
 * problem if it is not failed, saying WHY, at LINE if given.
 * @param {Tab} tab
 * @param {string} what
 * @param {string} source
 * @param {RegExp} why
 * @param {number | null} line
 * @param {string[]} problems
 */
async function failedAt(tab, what, source, why, line, problems) {
    const got = await check(tab, "apex", source);
    const { failure } = got;
    if (
        got.verdict !== "failed" ||
        !failure.shown ||
        !why.test(failure.said) ||
        !/runtime error/.test(got.said) ||
        failure.line !== (line === null ? null : String(line)) ||
        (line !== null && !stepOf(failure.href))
    )
        problems.push(`${what}: ${got.verdict}, "${failure.said}" at line ${failure.line} (${failure.href})`);
    return got;
}

/** @type {import("./browsers.mjs").Group} */
export async function failures(tab) {
    /** @type {string[]} */
    const problems = [];
    await openPractice(tab, "apex", "raster");
    let got = await failedAt(tab, "return 1", apexThen("{}", "    return 1;\n"), /returned 1\b/, null, problems);
    if (got.differ.length) problems.push(`return 1: ${got.differ.length} cells differ, not none`);

    got = await failedAt(
        tab,
        "a store outside memory",
        apexThen("((volatile int *)0x7ffffff0)[100000000] = y;"),
        /outside its memory/,
        TRAP_LINE,
        problems,
    );
    // Rows 7 to 11 never written, each cell leading to the step of the trap.
    if (got.differ.length !== rows.slice(6).join("\n").length + 1 || got.differ[0]?.row !== 7)
        problems.push(
            `a store outside memory: ${got.differ.length} cells differ, the first in row ${got.differ[0]?.row}`,
        );
    const trap = stepOf(got.failure.href);
    if (got.differ.some(({ href }) => stepOf(href) !== trap))
        problems.push("a store outside memory: the rows never written do not lead to the step of the trap");
    let shown = await followed(tab, "#apex [data-failure] a");
    if (shown.step !== trap || shown.line !== String(TRAP_LINE))
        problems.push(`the trap's link opened step ${shown.step} at line ${shown.line}, not ${trap} at ${TRAP_LINE}`);

    await failedAt(
        tab,
        "a division by zero",
        apexThen('printf("%d", y / zero);'),
        /divided an integer by zero/,
        TRAP_LINE,
        problems,
    );

    got = await check(tab, "apex", ENDLESS);
    if (
        got.verdict !== "failed" ||
        !/ran out of stack: \d+ calls were under way, \d+ of them of draw/.test(got.failure.said)
    )
        problems.push(`a recursion without end: ${got.verdict}, "${got.failure.said}"`);

    got = await check(tab, "apex", LARGE_ARRAY);
    if (got.verdict !== "same") problems.push(`a 397 by 397 array in main: ${got.said}`);

    // Two hundred thousand turns of a loop, three steps each, before the
    // division: more than a recording holds.
    const late = apexThen(
        "{}",
        '    volatile int sum = 0;\n    for (int i = 0; i < 200000; i++)\n        sum = sum + i;\n    printf("%d", sum / zero);\n',
    );
    got = await failedAt(tab, "a division after many steps", late, /divided an integer by zero/, 16, problems);
    const far = stepOf(got.failure.href);
    if (Number(far) < 400000) problems.push(`a division after many steps: at step ${far}`);
    shown = await followed(tab, "#apex [data-failure] a");
    problems.push(...(await trapInEdit(tab)));
    if (shown.step !== far || shown.line !== "16" || !/\bsteps? \d+ to \d+/.test(shown.note ?? ""))
        problems.push(
            `a division after many steps: its link opened step ${shown.step} at line ${shown.line}: ${shown.note}`,
        );
    return problems;
}

/**
 * The problems with what funnel's Edit says under its terminal of an edit
 * that divides by zero.
 * @param {Tab} tab
 */
async function trapInEdit(tab) {
    await inView(tab, "funnel");
    await tab.click("#funnel .edit");
    await tab.waitFor(() => document.querySelector('#funnel [contenteditable="true"]'), [], 30000);
    await tab.evaluate((text) => {
        const { view } = textpictures.editor.editorOf(document.getElementById("funnel"));
        view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
        document.querySelector("#funnel .exit").textContent = "";
    }, apexThen('printf("%d", y / zero);'));
    await settled(tab);
    await tab.click("#funnel .run");
    await tab.waitFor(() => document.querySelector("#funnel .exit")?.textContent, [], 120000).catch(() => {});
    const said = await tab.evaluate(() => document.querySelector("#funnel .exit")?.textContent ?? "");
    await tab.click("#funnel .edit");
    return /divided an integer by zero.*runtime error/.test(said)
        ? []
        : [`Edit's run of a division by zero: "${said}"`];
}

/** @type {import("./browsers.mjs").Group} */
export async function failureOneCase(tab) {
    /** @type {string[]} */
    const problems = [];
    await openPractice(tab, "apex", "canvas");
    await failedAt(
        tab,
        "a store outside memory",
        apexThen("((volatile int *)0x7ffffff0)[100000000] = y;"),
        /outside its memory/,
        TRAP_LINE,
        problems,
    );
    return problems;
}
