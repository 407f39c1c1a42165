// What each way of drawing shows in its player, and every picture read
// aloud, each group given a tab with the page open; expected values are
// worked out from the programs' definitions, and the random ones chosen
// are printed with what went wrong:
//   canvasView   gasket's canvas fills star by star: the step that stores
//                the first star shows it alone, marked as stored in that
//                step, and all 81 stand only many steps later; at random
//                steps the canvas holds the first cells of the order in
//                which gasket's definition stores them, each with its
//                character, those stored in that step marked; in Firefox,
//                the first star;
//   branchView   funnel's and waist's branch views: random cells each
//                answered by the return of the quadrant, or band, that
//                their definitions give it; in Firefox, one cell each;
//   readings     every first screen's reading, and the reading of a random
//                step of a player's screen, rebuild the picture exactly;
//                on the Korean page, in Korean;
//   sharedEdit   over HTTP, in a fresh profile, an edit of funnel opened in
//                a new tab, and given as an address to a tab that shows
//                the page: until the edit has compiled, funnel's terminal
//                shows neither its own picture nor an exit line.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { deflateRawSync } from "node:zlib";

import { launch } from "./browsers.mjs";
import { inView, pick, random, sleep } from "./section.mjs";

/** @typedef {import("./browsers.mjs").Tab} Tab */

const ROOT = resolve(import.meta.dirname, "..", "..");
/** @param {string} path */
const source = (path) => readFileSync(join(ROOT, path), "utf-8");

// gasket's stores, in the order its definition makes them: every row's
// blanks and its NUL, then star(0, N - 1, N)'s triangles of three rows, a
// star, three and five, each triangle where the recursion puts it.
function gasketStores() {
    const N = 12;
    /** @type {[number, number, string][]} */
    const stores = [];
    for (let i = 0; i < N; i++) {
        for (let j = 0; j < 2 * N - 1; j++) stores.push([i, j, " "]);
        stores.push([i, 2 * N - 1, "\u0000"]);
    }
    /**
     * @param {number} row
     * @param {number} col
     * @param {number} size
     */
    function star(row, col, size) {
        if (size !== 3) {
            const half = Math.floor(size / 2);
            star(row, col, half);
            star(row + half, col - half, half);
            star(row + half, col + half, half);
            return;
        }
        stores.push([row, col, "*"]);
        for (let j = col - 1; j <= col + 1; j++) stores.push([row + 1, j, "*"]);
        for (let j = col - 2; j <= col + 2; j++) stores.push([row + 2, j, "*"]);
    }
    star(0, N - 1, N);
    return stores;
}

/**
 * Opens NAME's player at step K by its address, and answers once the
 * slider shows K.
 * @param {Tab} tab
 * @param {string} name
 * @param {number} k
 */
async function openAt(tab, name, k) {
    await tab.evaluate((id, step) => (location.hash = `#${id}/step/${step}`), name, k);
    await tab.waitFor(
        (id, step) =>
            /** @type {HTMLInputElement | null} */ (document.querySelector(`#${id} .player input[type=range]`))
                ?.value === String(step) && location.hash === `#${id}/step/${step}`,
        [name, k],
        20000,
    );
}

// The canvas view as it stands: each cell shown, [row, col, character,
// stored now].
/** @param {string} name */
function canvasCells(name) {
    return [...document.querySelectorAll(`#${name} [data-canvas] [data-cell]`)].map((cell) => [
        Number(cell.dataset.row),
        Number(cell.dataset.col),
        cell.classList.contains("nul") ? "\u0000" : cell.textContent,
        cell.hasAttribute("data-stored-now"),
    ]);
}

/** @type {import("./browsers.mjs").Group} */
export async function canvasView(tab, { browser }) {
    /** @type {string[]} */
    const problems = [];
    const stores = gasketStores();
    const firstStar = stores.findIndex(([, , ch]) => ch === "*");
    await inView(tab, "gasket");
    await openAt(tab, "gasket", 0);
    const total = Number(
        await tab.evaluate(() => document.querySelector("#gasket .player input[type=range]")?.getAttribute("max")),
    );
    // The first step whose canvas holds a star, found by halving.
    const stars = async (/** @type {number} */ k) => {
        await openAt(tab, "gasket", k);
        return (await tab.evaluate(canvasCells, "gasket")).filter(([, , ch]) => ch === "*");
    };
    let [low, high] = [0, total];
    while (low + 1 < high) {
        const middle = Math.floor((low + high) / 2);
        if ((await stars(middle)).length) high = middle;
        else low = middle;
    }
    const first = await stars(high);
    const [row, col] = stores[firstStar];
    if (first.length !== 1 || first[0][0] !== row || first[0][1] !== col || !first[0][3])
        problems.push(`at step ${high}, the first with a star, the canvas's stars are ${JSON.stringify(first)}`);
    if (browser !== "chromium") return problems;
    const all = stores.filter(([, , ch]) => ch === "*").length;
    let whole = high;
    while (whole < total && (await stars(whole)).length < all) whole += 20;
    if (whole - high < 40) problems.push(`all ${all} stars stand at step ${whole}, the first at ${high}`);

    // At random steps, the cells stored so far: as gasket's first stores,
    // however many, leave the canvas.
    for (let i = 0; i < 5; i++) {
        const k = random(1, total);
        await openAt(tab, "gasket", k);
        const shown = JSON.stringify(
            (await tab.evaluate(canvasCells, "gasket")).map(([r, c, ch]) => `${r},${c},${ch}`).sort(),
        );
        /** @type {Map<string, string>} */
        const canvas = new Map();
        let matched = shown === "[]";
        for (const [r, c, ch] of stores) {
            if (matched) break;
            canvas.set(`${r},${c}`, ch);
            matched = JSON.stringify([...canvas].map(([at, held]) => `${at},${held}`).sort()) === shown;
        }
        if (!matched) problems.push(`at step ${k}, the canvas holds cells that gasket's first stores do not leave`);
    }
    return problems;
}

// funnel's and waist's predicates, each cell's answering return, as their
// definitions give it: the return lines of isHourglass, in order.
/** @param {string} path */
function returnLines(path) {
    const lines = source(path).split("\n");
    const start = lines.findIndex((line) => /^int isHourglass/.test(line));
    const end = lines.findIndex((line, i) => i > start && line === "}");
    return lines
        .map((line, i) => [line, i + 1])
        .filter(([line, i]) => Number(i) > start && Number(i) <= end && /\breturn\b/.test(String(line)))
        .map(([, i]) => Number(i));
}

/**
 * The return that answers for the cell at screen row ROW and column COL
 * (both from 1) of NAME's hourglass, h = 10.
 * @param {string} name
 * @param {number} row
 * @param {number} col
 */
function branchOf(name, row, col) {
    const [h, x, y] = [10, col - 1, -(row - 1)];
    const lines = returnLines(`raster/${name}.cpp`);
    if (name === "waist") return lines[y >= -h ? 0 : 1];
    if (x <= h && y >= -h) return lines[0];
    if (x <= h && y <= -h) return lines[1];
    if (x >= h && y >= -h) return lines[2];
    return lines[3];
}

/** @type {import("./browsers.mjs").Group} */
export async function branchView(tab, { browser }) {
    /** @type {string[]} */
    const problems = [];
    for (const name of ["funnel", "waist"]) {
        await inView(tab, name);
        // Well into the run, with most of the picture written.
        await openAt(tab, name, 2000);
        const cells = await tab.evaluate(
            (id) =>
                [...document.querySelectorAll(`#${id} [data-branches] [data-line]`)].map((cell) => [
                    Number(cell.dataset.row),
                    Number(cell.dataset.col),
                    Number(cell.dataset.line),
                ]),
            name,
        );
        if (cells.length < 100) problems.push(`${name}'s branch view at step 2000 shows ${cells.length} cells`);
        for (let i = 0; i < (browser === "chromium" ? 8 : 1) && cells.length; i++) {
            const [row, col, line] = pick(cells);
            if (line !== branchOf(name, row, col))
                problems.push(
                    `${name}'s cell at row ${row}, column ${col}: line ${line}, not ${branchOf(name, row, col)}`,
                );
        }
        const legend = await tab.evaluate(
            (id) => [...document.querySelectorAll(`#${id} .branch-legend label`)].map((b) => b.textContent?.trim()),
            name,
        );
        if (legend.length !== returnLines(`raster/${name}.cpp`).length)
            problems.push(`${name}'s legend names ${JSON.stringify(legend)}`);
    }
    const upperLeft = await tab.evaluate(() =>
        [...document.querySelectorAll("#funnel .branch-legend label")].map((b) => b.textContent?.trim()),
    );
    if (!upperLeft.some((said) => /^\S+ line 13: upper left$/.test(said ?? "")))
        problems.push(`funnel's legend: ${JSON.stringify(upperLeft)}`);
    // Picking "upper left" marks its cells and only those.
    await tab.click(`#funnel .branch-legend input[data-branch="13"]`);
    const marked = await tab.evaluate(() =>
        [...document.querySelectorAll("#funnel [data-branches] [data-line]")].map((cell) => [
            Number(cell.dataset.line),
            cell.classList.contains("picked"),
        ]),
    );
    const wrong = marked.filter(([line, isPicked]) => isPicked !== (line === 13));
    if (!marked.some(([, isPicked]) => isPicked) || wrong.length)
        problems.push(
            `picking funnel's line 13 marks ${marked.filter(([, p]) => p).length} cells, ${wrong.length} wrongly`,
        );
    return problems;
}

// A reading, made into rows again: each "Row R: runs." line, its runs put
// back as stars, blanks and quoted text.
/** @param {string} said */
function rebuilt(said) {
    return said.split("\n").map((line) => {
        const [, runs] = /^(?:Row \d+|\d+행): (.*)\.$/.exec(line) ?? [];
        if (runs === undefined) return `?${line}`;
        if (/^(?:blank|빈 행)$/.test(runs)) return "";
        const run = /“(.*?)”|(\d+) (star|blank)s?|(별표|공백) (\d+)개|(, )|(.)/gy;
        let row = "";
        for (const [, quoted, n, kind, hangul, m, comma, other] of runs.matchAll(run)) {
            if (quoted !== undefined) row += quoted;
            else if (n) row += (kind === "star" ? "*" : " ").repeat(Number(n));
            else if (m) row += (hangul === "별표" ? "*" : " ").repeat(Number(m));
            else if (!comma) row += `?${other}`;
        }
        return row;
    });
}

/** @type {import("./browsers.mjs").Group} */
export async function readings(tab, { place }) {
    /** @type {string[]} */
    const problems = [];
    for (const page of ["", "ko/index.html"]) {
        if (page) await tab.goto({ ...place, url: `${place.url.replace(/index\.html$/, "")}${page}` });
        const firsts = await tab.evaluate(() =>
            [...document.querySelectorAll("section[data-program]")].map((section) => [
                section.id,
                section.querySelector(".first-screen")?.textContent ?? "",
                section.querySelector('[data-picture-reading="first"]')?.textContent ?? "",
            ]),
        );
        for (const [name, screen, said] of firsts) {
            const rows = screen.replace(/\n$/, "").split("\n");
            if (JSON.stringify(rebuilt(said)) !== JSON.stringify(rows))
                problems.push(
                    `${page || "the English page"}: ${name}'s first screen read as ${JSON.stringify(said.slice(0, 80))}`,
                );
            if (page && !/행/.test(said)) problems.push(`on the Korean page, ${name}'s reading is not in Korean`);
        }
    }
    // A random step of a random player's screen.
    const name = pick(["gasket", "apex", "funnel", "wedge", "steeple"]);
    await tab.goto(place);
    await inView(tab, name);
    await openAt(tab, name, random(1, 100));
    const [screen, said] = await tab.evaluate(
        (id) => [
            [...document.querySelectorAll(`#${id} pre[data-screen] > span`)].map((row) => row.textContent ?? ""),
            document.querySelector(`#${id} [data-picture-reading="step"]`)?.textContent ?? "",
        ],
        name,
    );
    if (JSON.stringify(rebuilt(said)) !== JSON.stringify(screen))
        problems.push(`${name}'s player: its screen ${JSON.stringify(screen)} read as ${JSON.stringify(said)}`);
    return problems;
}

/** @type {import("./browsers.mjs").Group} */
export async function sharedEdit(tab, { browser, place }) {
    /** @type {string[]} */
    const problems = [];
    const edited = source("raster/funnel.cpp").replace("const int h = 10;", "const int h = 6;");
    const address = `#funnel/edit/${deflateRawSync(Buffer.from(edited)).toString("base64url")}`;
    // funnel's own first row, 21 stars, which an edit with h = 6 never writes.
    const own = "*".repeat(21);
    /**
     * Looks at funnel's terminal until its edit has compiled; answers what
     * it showed that it should not have.
     * @param {Tab} at
     */
    const watch = async (at) => {
        /** @type {string[]} */
        const seen = [];
        for (let i = 0; i < 1200; i++) {
            const look = await at.evaluate(() => {
                const section = document.getElementById("funnel");
                const first = section.querySelector(".first-screen");
                const xterm = section.querySelector(".xterm");
                return {
                    status: section.querySelector("[data-compile-status]")?.getAttribute("data-compile-status") ?? "",
                    exit: section.querySelector(".exit")?.textContent ?? "",
                    first: Boolean(first && getComputedStyle(first).visibility !== "hidden"),
                    rows:
                        xterm && getComputedStyle(xterm).visibility !== "hidden"
                            ? [...section.querySelectorAll(".xterm-rows > div")].map((row) => row.textContent ?? "")
                            : [],
                };
            });
            if (look.status === "done" || look.status === "failed") break;
            if (look.exit) seen.push(`the exit line "${look.exit}"`);
            if (look.first || look.rows.some((row) => row.replace(/\u00a0/g, " ").includes(own)))
                seen.push("funnel's own picture");
            await sleep(50);
        }
        return [...new Set(seen)];
    };
    // A new tab of a fresh profile, opened at the address.
    const fresh = await launch(browser);
    try {
        await fresh.goto({ ...place, url: `${place.url}${address}` });
        for (const found of await watch(fresh)) problems.push(`a new tab at an edit's address showed ${found}`);
        // The address given to a tab that shows the page.
        await fresh.goto({ ...place, url: `${place.url}ko/index.html` });
        await fresh.goto(place);
        await sleep(1000);
        await fresh.evaluate((to) => (location.hash = to), address);
        for (const found of await watch(fresh)) problems.push(`an edit's address given to the page showed ${found}`);
    } finally {
        await fresh.close();
    }
    return problems;
}
