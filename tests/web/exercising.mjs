// The exercises, each group given a tab with the page open, over HTTP but
// for the last: exercises are made here as an address holds one, their
// outputs worked out from their definitions, and the attempts written the
// way learners write them; what each cell should be judged is worked out by
// comparing the bytes row by row here (cellsThatDiffer), never taken from
// the page:
//   exerciseSet        the contents list the page's own set, each linked
//                      to its exercise; pyramid's hidden cases show
//                      nothing before Check, and a right attempt by loops
//                      is the same on every case and named loops; a raster
//                      scan at checkerboard, which asks for one, is that
//                      way, and a loop at carpet, which asks for recursion,
//                      is not;
//   exerciseMade       an exercise made from a judge's samples, a case
//                      hidden: attempts right, right but for the blanks at
//                      the ends of rows or the last line feed, wrong, and
//                      silent, each judged cell by cell as here, the hidden
//                      case's difference shown once checked;
//   exerciseReference  an exercise made from a reference program and sizes
//                      alone, some hidden: an attempt wrong only at large
//                      sizes differs only in the hidden cases;
//   exerciseLargest    the triangle of triangles at 3,072 rows: right, and
//                      with one cell wrong deep in it, the one cell listed,
//                      its link opening the player at the line that wrote it;
//   exerciseMaker      the form: what is typed into it is the exercise its
//                      link holds, and the link opens it;
//   exerciseKorean     the Korean page judges in Korean;
//   exerciseOneCase    in Firefox and WebKit, a made exercise with an
//                      attempt in its address, checked at once;
//   exerciseFromDisk   from disk, Check says that compiling needs HTTP.
import { deflateRawSync, inflateRawSync } from "node:zlib";

import { settled } from "./section.mjs";

/** @typedef {import("./browsers.mjs").Tab} Tab */
/** @typedef {import("./browsers.mjs").Place} Place */

// A first check fetches the compiler; the largest case takes some seconds
// more. WebKit is the slowest by far: its clang takes about 30 s to compile a
// program that includes <bits/stdc++.h>, twice for a check, and the first
// run's module waits up to 20 s behind the compiler's own, a minute in all on
// an idle machine of two cores, and three times that while another engine's
// tests share it.
const CHECKED = 360000;

/**
 * The address of an exercise made: its JSON, raw DEFLATE in base64url.
 * @param {object} exercise
 */
const exerciseKey = (exercise) => deflateRawSync(Buffer.from(JSON.stringify(exercise))).toString("base64url");

/** @param {string} source */
const packed = (source) => deflateRawSync(Buffer.from(source)).toString("base64url");

/**
 * Rows of N cells each from CELL(r, c), counted from 1, each ended by a
 * line feed; with TRIM, no blanks after a row's last star.
 * @param {number} rows
 * @param {number} cols
 * @param {(r: number, c: number) => boolean} cell
 * @param {boolean} [trim]
 */
function picture(rows, cols, cell, trim = true) {
    let text = "";
    for (let r = 1; r <= rows; r++) {
        let row = "";
        for (let c = 1; c <= cols; c++) row += cell(r, c) ? "*" : " ";
        text += `${trim ? row.replace(/ +$/, "") : row}\n`;
    }
    return text;
}

// A right-aligned triangle of N rows: row r is N - r blanks, then r stars.
const rightTriangle = (/** @type {number} */ n) => picture(n, n, (r, c) => c > n - r);

/**
 * The cells where the rows of GOT differ from those of WANT, a row being
 * its characters up to and including its line feed: [row, col, want, got],
 * "" where a row has no character there.
 * @param {string} want
 * @param {string} got
 */
function cellsThatDiffer(want, got) {
    const rows = (/** @type {string} */ text) => text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
    const [a, b] = [rows(want), rows(got)];
    const found = [];
    for (let r = 0; r < Math.max(a.length, b.length); r++) {
        const [x, y] = [Array.from(a[r] ?? ""), Array.from(b[r] ?? "")];
        for (let c = 0; c < Math.max(x.length, y.length); c++)
            if (x[c] !== y[c]) found.push([r + 1, c + 1, x[c] ?? "", y[c] ?? ""]);
    }
    return found;
}

/**
 * The page loaded afresh at ADDRESS (#exercise/...), as a link followed
 * from elsewhere opens it; answers once the exercise and its editor show.
 * @param {Tab} tab
 * @param {Place} place
 * @param {string} address
 * @param {string} [page] the page, from the page's folder
 */
export async function openAt(tab, place, address, page = "") {
    await tab.goto({ ...place, url: `${place.url}${page ? "" : "ko/index.html"}` });
    await tab.goto({ ...place, url: `${place.url}${page}${address}` });
    await tab.waitFor(
        () =>
            document.querySelector("#exercise [data-exercise-title]")?.textContent &&
            document.querySelector("#exercise .cm-content"),
        [],
        60000,
    );
}

/**
 * What the exercise section says of its last check.
 * @param {Tab} tab
 */
function judged(tab) {
    return tab.evaluate(() => {
        const section = /** @type {HTMLElement} */ (document.getElementById("exercise"));
        const verdict = /** @type {HTMLElement} */ (section.querySelector("[data-verdict]:not([data-case])"));
        const way = /** @type {HTMLElement} */ (section.querySelector("[data-way]"));
        const wayCheck = /** @type {HTMLElement} */ (section.querySelector("[data-way-check]"));
        return {
            verdict: verdict.dataset.verdict ?? "",
            said: verdict.textContent ?? "",
            ways: way.hidden ? null : (way.dataset.way ?? ""),
            wayCheck: wayCheck.hidden ? null : (wayCheck.dataset.wayCheck ?? ""),
            waysWithTheAttribute: section.querySelectorAll("[data-way]").length,
            cases: [...section.querySelectorAll("[data-case]")].map((one) => {
                const box = /** @type {HTMLElement} */ (one);
                return {
                    index: box.dataset.index,
                    hidden: box.dataset.hidden,
                    verdict: box.dataset.verdict ?? "",
                    pictures: box.querySelectorAll(".picture").length,
                    differ: [...box.querySelectorAll("[data-differ]")].map((cell) => {
                        const item = /** @type {HTMLElement} */ (cell);
                        return {
                            cell: [
                                Number(item.dataset.row),
                                Number(item.dataset.col),
                                item.dataset.want,
                                item.dataset.got,
                            ],
                            href: item.querySelector("a")?.getAttribute("href") ?? "",
                        };
                    }),
                };
            }),
            lines: [...section.querySelectorAll("[data-diagnostics] li[data-line]")].map(
                (item) => /** @type {HTMLElement} */ (item).dataset.line,
            ),
            status:
                /** @type {HTMLElement | null} */ (section.querySelector("[data-compile-status]"))?.textContent ?? "",
        };
    });
}

/**
 * Puts SOURCE in the exercise's editor and presses Check; answers what the
 * section then says.
 * @param {Tab} tab
 * @param {string} source
 */
export async function checkExercise(tab, source) {
    await tab.evaluate((text) => {
        const section = /** @type {HTMLElement} */ (document.getElementById("exercise"));
        const { view } = textpictures.editor.editorOf(section);
        view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
        /** @type {HTMLElement} */ (section.querySelector("[data-verdict]:not([data-case])")).dataset.verdict = "";
    }, source);
    await settled(tab);
    await tab.evaluate(() => document.querySelector("#exercise [data-check]")?.scrollIntoView({ block: "center" }));
    await settled(tab);
    await tab.click("#exercise [data-check]");
    await tab.waitFor(
        () =>
            /** @type {HTMLElement} */ (document.querySelector("#exercise [data-verdict]:not([data-case])")).dataset
                .verdict,
        [],
        CHECKED,
    );
    return judged(tab);
}

/**
 * A program that reads N and prints ROW(r, n) for each row r from 1 to
 * ROWS(n), each with a line feed unless LAST says not for the last.
 * @param {string} rows C++ for the number of rows, of n
 * @param {string} row C++ for a row's std::string, of r and n
 * @param {string} [lineFeed] C++ for the line feed after row r
 */
const program = (rows, row, lineFeed = '"\\n"') => `#include <bits/stdc++.h>
using namespace std;

int main()
{
    int n;
    cin >> n;
    for (int r = 1; r <= ${rows}; r++)
        cout << ${row} << (${lineFeed});
}
`;

// The exercise made from a judge's samples: a right-aligned triangle, two
// sizes shown and one hidden.
const SAMPLES = {
    title: "Right triangle",
    statement: "Type N. Print N rows, row i being N - i blanks and i stars.",
    cases: [
        { input: "3\n", output: rightTriangle(3) },
        { input: "5\n", output: rightTriangle(5) },
        { input: "8\n", output: rightTriangle(8), hidden: true },
    ],
};

/** @type {import("./browsers.mjs").Group} */
export async function exerciseSet(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    const links = await tab.evaluate(() =>
        [...document.querySelectorAll("[data-exercises] a[data-exercise]")].map((link) => [
            /** @type {HTMLElement} */ (link).dataset.exercise,
            link.getAttribute("href"),
        ]),
    );
    if (
        links.length < 12 ||
        links.some(([name, href]) => href !== `#exercise/${name}` || !/^[a-z0-9-]{1,40}$/.test(name ?? ""))
    )
        problems.push(`the contents list ${JSON.stringify(links)}`);
    await tab.click('[data-exercises] a[data-exercise="pyramid"]');
    await tab.waitFor(() => document.querySelector("#exercise [data-exercise-title]")?.textContent, [], 60000);
    await tab.waitFor(() => document.querySelector("#exercise [data-case]"), [], 60000);
    // Its editor shows, and so does the choice of ways, pyramid naming none.
    const shown = await tab.evaluate(() =>
        ["#exercise .cm-editor", "#exercise fieldset.ways"].map(
            (selector) => (document.querySelector(selector)?.getBoundingClientRect().height ?? 0) > 0,
        ),
    );
    if (shown.includes(false)) problems.push(`pyramid's editor and ways show: ${shown}`);
    const before = await judged(tab);
    const hidden = before.cases.filter((one) => one.hidden === "yes");
    if (!hidden.length || hidden.some((one) => one.pictures !== 0) || before.cases.every((one) => one.pictures === 0))
        problems.push(
            `before Check, pyramid's cases ${JSON.stringify(before.cases.map(({ hidden, pictures }) => [hidden, pictures]))}`,
        );

    const pyramid = program("n", "string(n - r, ' ') + string(2 * r - 1, '*')");
    let got = await checkExercise(tab, pyramid);
    if (
        got.verdict !== "same" ||
        got.cases.some((one) => one.verdict !== "same") ||
        got.ways !== "loops" ||
        got.waysWithTheAttribute !== 1
    )
        problems.push(
            `pyramid by loops: ${got.said} ${got.ways} ${JSON.stringify(got.cases.map((one) => one.verdict))}`,
        );

    await openAt(tab, place, "#exercise/checkerboard", "index.html");
    got = await checkExercise(
        tab,
        `#include <cstdio>

int black(int r, int c) { return (r + c) % 2 == 0; }

int main()
{
    int n;
    scanf("%d", &n);
    for (int r = 1; r <= n; r++) {
        for (int c = 1; c <= n; c++)
            putchar(black(r, c) ? '*' : ' ');
        putchar('\\n');
    }
}
`,
    );
    if (got.verdict !== "same" || !got.ways?.split(" ").includes("raster") || got.wayCheck !== "yes")
        problems.push(`checkerboard by raster: ${got.said} ways "${got.ways}" ${got.wayCheck}`);

    await openAt(tab, place, "#exercise/carpet", "index.html");
    // carpet names its way: there is none to choose.
    if (
        await tab.evaluate(
            () => (document.querySelector("#exercise fieldset.ways")?.getBoundingClientRect().height ?? 0) > 0,
        )
    )
        problems.push("carpet, which names its way, offers a choice of ways");
    got = await checkExercise(
        tab,
        `#include <cstdio>

int hole(int r, int c)
{
    for (; r > 0 || c > 0; r /= 3, c /= 3)
        if (r % 3 == 1 && c % 3 == 1)
            return 1;
    return 0;
}

int main()
{
    int n;
    scanf("%d", &n);
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < n; c++)
            putchar(hole(r, c) ? ' ' : '*');
        putchar('\\n');
    }
}
`,
    );
    if (got.verdict !== "same" || got.ways?.includes("recursion") || got.wayCheck !== "no")
        problems.push(`carpet by a loop: ${got.said} ways "${got.ways}" ${got.wayCheck}`);
    return problems;
}

/** @type {import("./browsers.mjs").Group} */
export async function exerciseMade(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    const key = exerciseKey(SAMPLES);
    await openAt(tab, place, `#exercise/${key}`, "index.html");
    const title = await tab.evaluate(() => document.querySelector("#exercise [data-exercise-title]")?.textContent);
    if (title !== SAMPLES.title) problems.push(`the made exercise opened as "${title}"`);
    const attempts = {
        right: [program("n", "string(n - r, ' ') + string(r, '*')"), (/** @type {number} */ n) => rightTriangle(n)],
        "blanks after the stars": [
            program("n", "string(n - r, ' ') + string(r, '*') + string(2, ' ')"),
            (/** @type {number} */ n) => rightTriangle(n).replace(/\n/g, "  \n"),
        ],
        "no last line feed": [
            program("n", "string(n - r, ' ') + string(r, '*')", 'r < n ? "\\n" : ""'),
            (/** @type {number} */ n) => rightTriangle(n).slice(0, -1),
        ],
        "a row too short": [
            program("n", "string(n - r, ' ') + string(r == 2 ? 1 : r, '*')"),
            (/** @type {number} */ n) => rightTriangle(n).replace(/^( *)\*\*\n/m, "$1*\n"),
        ],
        silent: [program("0", "string()"), () => ""],
    };
    for (const [what, [source, output]] of Object.entries(attempts)) {
        const got = await checkExercise(tab, /** @type {string} */ (source));
        const per = SAMPLES.cases.map(({ input, output: want }) =>
            cellsThatDiffer(want, /** @type {(n: number) => string} */ (output)(Number(input))),
        );
        const verdict = (/** @type {any[][]} */ cells, /** @type {number} */ i) =>
            !cells.length
                ? "same"
                : cells.every(([, , want, gotten]) => /^[ \n]?$/.test(want) && /^[ \n]?$/.test(gotten)) &&
                    /** @type {(n: number) => string} */ (output)(Number(SAMPLES.cases[i].input)) !== ""
                  ? "same-picture"
                  : "differs";
        const wanted = per.map((cells, i) => [verdict(cells, i), JSON.stringify(cells)]);
        const shown = got.cases.map((one) => [one.verdict, JSON.stringify(one.differ.map(({ cell }) => cell))]);
        if (JSON.stringify(shown) !== JSON.stringify(wanted))
            problems.push(
                `${what}: ${got.said}: cases ${JSON.stringify(shown).slice(0, 300)}, not ${JSON.stringify(wanted).slice(0, 300)}`,
            );
        const links = got.cases.flatMap((one) => one.differ.map(({ href }) => href));
        if (links.some((href) => !href.startsWith(`#exercise/${key}/`) || !/\/step\/\d+$/.test(href)))
            problems.push(`${what}: links ${links.slice(0, 3)}`);
    }
    return problems;
}

/** @type {import("./browsers.mjs").Group} */
export async function exerciseReference(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    // A square of N rows of N stars, its outputs its reference program's.
    const reference = program("n", "string(n, '*')");
    const exercise = {
        title: "Square",
        statement: "Type N, from 1 to 60. Print N rows of N stars.",
        way: "loops",
        reference,
        cases: [{ input: "1\n" }, { input: "4\n" }, { input: "30\n", hidden: true }, { input: "60\n", hidden: true }],
    };
    await openAt(tab, place, `#exercise/${exerciseKey(exercise)}`, "index.html");
    let got = await checkExercise(tab, program("n", "string(n, '*')"));
    if (got.verdict !== "same" || got.wayCheck !== "yes" || got.cases.length !== 4)
        problems.push(`a right square: ${got.said} ${got.wayCheck}`);
    // Wrong past 20 rows: its 21st row one star short.
    got = await checkExercise(tab, program("n", "string(r == 21 ? n - 1 : n, '*')"));
    const verdicts = got.cases.map((one) => [one.hidden, one.verdict]);
    const cells = got.cases.map((one) => JSON.stringify(one.differ.map(({ cell }) => cell)));
    const expected = [30, 60].map((n) =>
        JSON.stringify(
            cellsThatDiffer(
                "*".repeat(n).concat("\n").repeat(n),
                Array.from({ length: n }, (_, r) => `${"*".repeat(r === 20 ? n - 1 : n)}\n`).join(""),
            ),
        ),
    );
    if (
        JSON.stringify(verdicts) !==
            JSON.stringify([
                ["no", "same"],
                ["no", "same"],
                ["yes", "differs"],
                ["yes", "differs"],
            ]) ||
        cells[2] !== expected[0] ||
        cells[3] !== expected[1] ||
        got.verdict !== "differs"
    )
        problems.push(`a square wrong past 20 rows: ${got.said} ${JSON.stringify(verdicts)} ${cells.join(" ")}`);
    return problems;
}

// The triangle of triangles on a canvas filled by recursion, printed cell by
// cell on line 30 (with the line WRONG adds); with WRONG, the cell at row
// 3000 (from 1), column 3001, turned the other way at the largest size.
const PRINT_LINE = 30;
/** @param {boolean} wrong */
const triangles = (wrong) => `#include <cstdio>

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
    draw(0, n - 1, n);${wrong ? "\n    canvas[2999][3000] = n == 3072 ? (canvas[2999][3000] == '*' ? ' ' : '*') : canvas[2999][3000];" : ""}
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < 2 * n - 1; c++)
            putchar(canvas[r][c]);
        putchar('\\n');
    }
}
`;

/** @type {import("./browsers.mjs").Group} */
export async function exerciseLargest(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    await openAt(tab, place, "#exercise/triangle-of-triangles", "index.html");
    let got = await checkExercise(tab, triangles(false));
    if (got.verdict !== "same" || !got.ways?.includes("canvas") || !got.ways?.includes("recursion"))
        problems.push(`the triangle of triangles: ${got.said} ways "${got.ways}"`);
    got = await checkExercise(tab, triangles(true));
    const differ = got.cases.flatMap((one) => one.differ.map((cell) => ({ ...cell, index: one.index })));
    // The row is 2999 from 0: its cell 3000 from 0 is a blank where the run wrote a star.
    const [cell] = differ;
    const wantedCell = JSON.stringify([3000, 3001, " ", "*"]);
    if (
        got.verdict !== "differs" ||
        differ.length !== 1 ||
        JSON.stringify(cell?.cell) !== wantedCell ||
        cell?.index !== "7"
    )
        problems.push(`one cell wrong at 3,072 rows: ${got.said} ${JSON.stringify(differ)}`);
    else {
        const step = /\/step\/(\d+)$/.exec(cell.href)?.[1];
        await tab.evaluate(() =>
            document.querySelector("#exercise [data-differ] a")?.scrollIntoView({ block: "center" }),
        );
        await settled(tab);
        await tab.click("#exercise [data-differ] a");
        await tab
            .waitFor(
                (k) =>
                    /** @type {HTMLInputElement | null} */ (
                        document.querySelector("#exercise .player input[type=range]")
                    )?.value === k,
                [step],
                120000,
            )
            .catch(() => {});
        const shown = await tab.evaluate(() => ({
            step: /** @type {HTMLInputElement | null} */ (document.querySelector("#exercise .player input[type=range]"))
                ?.value,
            line: /** @type {HTMLElement | null} */ (
                document.querySelector('#exercise [aria-current="step"][data-line]')
            )?.dataset.line,
            address: location.hash,
        }));
        if (shown.step !== step || shown.line !== String(PRINT_LINE) || !shown.address.endsWith(`/step/${step}`))
            problems.push(
                `its link opened step ${shown.step} at line ${shown.line} (${shown.address}), not ${step} at ${PRINT_LINE}`,
            );
        await tab.evaluate(() =>
            /** @type {HTMLElement | null} */ (document.querySelector("#exercise .player .close"))?.click(),
        );
    }
    return problems;
}

/** @type {import("./browsers.mjs").Group} */
export async function exerciseMaker(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    await tab.goto(place);
    // The sections above lay themselves out as they come near, which moves
    // the form: each field is brought into view and left to settle first.
    const reach = async (/** @type {string} */ selector) => {
        await tab.evaluate((at) => document.querySelector(at)?.scrollIntoView({ block: "center" }), selector);
        await settled(tab);
        await tab.click(selector);
    };
    const field = async (/** @type {string} */ selector, /** @type {string[]} */ typed) => {
        await reach(selector);
        await tab.keys(typed);
    };
    await field('[data-exercise-maker] [name="title"]', ["Two stars"]);
    await field('[data-exercise-maker] [name="statement"]', ["Print two stars."]);
    await field('[data-exercise-maker] [data-maker-case] [name="output"]', ["**", "Enter"]);
    await reach("[data-exercise-maker] [data-add-case]");
    await field('[data-exercise-maker] [data-maker-case]:nth-of-type(2) [name="input"]', ["1"]);
    await field('[data-exercise-maker] [data-maker-case]:nth-of-type(2) [name="output"]', ["**", "Enter"]);
    await reach('[data-exercise-maker] [data-maker-case]:nth-of-type(2) [name="hidden"]');
    await reach('[data-exercise-maker] input[name="way"][value="loops"]');
    await settled(tab);
    const href = await tab.evaluate(() => document.querySelector("[data-exercise-link]")?.getAttribute("href") ?? "");
    const made = (() => {
        try {
            return JSON.parse(inflateRawSync(Buffer.from(href.replace(/^#exercise\//, ""), "base64url")).toString());
        } catch {
            return null;
        }
    })();
    const wanted = {
        title: "Two stars",
        statement: "Print two stars.",
        cases: [
            { input: "", output: "**\n" },
            { input: "1", output: "**\n", hidden: true },
        ],
        way: "loops",
    };
    const sorted = (/** @type {any} */ value) =>
        JSON.stringify(value, Object.keys({ ...wanted, input: 0, output: 0, hidden: 0 }).sort());
    if (sorted(made) !== sorted(wanted)) problems.push(`the form's link holds ${JSON.stringify(made)}`);
    await tab.click("[data-exercise-link]");
    await tab
        .waitFor(
            () => document.querySelector("#exercise [data-exercise-title]")?.textContent === "Two stars",
            [],
            60000,
        )
        .catch(() => {});
    const title = await tab.evaluate(() => document.querySelector("#exercise [data-exercise-title]")?.textContent);
    if (title !== "Two stars") problems.push(`the form's link opened "${title}"`);
    return problems;
}

/** @type {import("./browsers.mjs").Group} */
export async function exerciseKorean(tab, { place }) {
    await openAt(tab, place, "#exercise/left-triangle", "ko/index.html");
    const got = await checkExercise(tab, program("n", "string(r, '*')"));
    await tab.goto(place);
    return got.verdict === "same" && /[가-힣]/.test(got.said) && !/\b(the|your)\b/.test(got.said)
        ? []
        : [`on the Korean page: ${got.verdict}, "${got.said}"`];
}

/** @type {import("./browsers.mjs").Group} */
export async function exerciseOneCase(tab, { place }) {
    const attempt = program("n", "string(n - r, ' ') + string(r, '*')");
    await openAt(tab, place, `#exercise/${exerciseKey(SAMPLES)}/${packed(attempt)}`, "index.html");
    await tab.waitFor(
        () =>
            /** @type {HTMLElement | null} */ (document.querySelector("#exercise [data-verdict]:not([data-case])"))
                ?.dataset.verdict,
        [],
        CHECKED,
    );
    const got = await judged(tab);
    await tab.goto(place);
    return got.verdict === "same" && got.cases.length === 3 ? [] : [`a made exercise by its address: ${got.said}`];
}

/** @type {import("./browsers.mjs").Group} */
export async function exerciseFromDisk(tab, { place }) {
    await tab.goto({ ...place, url: `${place.url}#exercise/pyramid` });
    await tab.waitFor(() => document.querySelector("#exercise [data-check]"), [], 30000);
    await tab.click("#exercise [data-check]");
    await tab
        .waitFor(() => document.querySelector("#exercise [data-compile-status]")?.textContent, [], 30000)
        .catch(() => {});
    const said = await tab.evaluate(() => document.querySelector("#exercise [data-compile-status]")?.textContent ?? "");
    await tab.goto(place);
    return /HTTP/.test(said) ? [] : [`from disk, Check says "${said}"`];
}
