// The judge of Practice, run here under Node.js on outputs and recordings
// made by hand: the verdict on an attempt's bytes (judge.js), the way a
// recorded run drew (way.js), and the search for a picture's rows in what a
// program stored (stored_pictures.js).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, it } from "node:test";

import { judge } from "../../web/page/practising/judge.js";
import { judgeWay, waysOf } from "../../web/page/practising/way.js";
import { pictureWatch } from "../../web/page/recording/stored_pictures.js";

const ROOT = resolve(import.meta.dirname, "..", "..");
const apex = readFileSync(join(ROOT, "tests", "expected", "apex.out"), "utf-8");
const gridshapes = readFileSync(join(ROOT, "tests", "expected", "gridshapes.out"), "utf-8");

describe("the verdict on an output", () => {
    it("is same only for the same bytes", () => {
        assert.deepEqual(judge(apex, apex), { verdict: "same" });
    });

    it("is the same picture when blanks at the ends of rows differ, and says which row", () => {
        const trimmed = apex.replace(/ +$/gm, "");
        const judged = judge(apex, trimmed);
        assert.equal(judged.verdict, "same-picture");
        assert.ok(judged.verdict === "same-picture");
        // apex's first row has ten blanks after its star; every row but the last has some.
        assert.deepEqual(judged.how.blanks, { row: 1, want: 10, got: 0, rows: 10 });
        assert.equal(judged.how.lineFeeds, null);
    });

    it("is the same picture with a line feed too many or too few at the end", () => {
        for (const got of [`${apex}\n`, apex.slice(0, -1)]) {
            const judged = judge(apex, got);
            assert.ok(judged.verdict === "same-picture", JSON.stringify(got.slice(-5)));
            assert.deepEqual(judged.how.lineFeeds, { want: 1, got: got.endsWith("\n\n") ? 2 : 0 });
        }
    });

    it("finds a blank missing at the end of a single row", () => {
        const rows = apex.split("\n");
        rows[4] = rows[4].slice(0, -1);
        const judged = judge(apex, rows.join("\n"));
        assert.ok(judged.verdict === "same-picture");
        assert.deepEqual(judged.how.blanks, { row: 5, want: 6, got: 5, rows: 1 });
    });

    it("keeps gridshapes' blank rows: one written without its blanks is the same picture, one left out differs", () => {
        const empty = gridshapes.replace(/^ +$/m, "");
        assert.equal(judge(gridshapes, empty).verdict, "same-picture");
        const without = gridshapes.replace(/^ +\n/, "");
        assert.equal(judge(gridshapes, without).verdict, "differs");
    });

    it("compares row by row, so a row cut short shifts no row after it", () => {
        const rows = apex.split("\n");
        rows[1] = rows[1].slice(0, 11); // nine blanks and two of row 2's three stars
        const judged = judge(apex, rows.join("\n"));
        assert.ok(judged.verdict === "differs");
        // Row 2's last star, its nine blanks and its line feed: nothing after row 2 differs.
        assert.deepEqual(
            judged.differences.map(({ row, col, want, got }) => [row, col, want, got]),
            [[2, 12, "*", "\n"], ...Array.from({ length: 10 }, (_, i) => [2, 13 + i, i === 9 ? "\n" : " ", ""])],
        );
        assert.equal(judged.differences[1].gotEnded, "row");
    });

    it("marks each cell that differs, with what belongs there and what was written", () => {
        const wrong = apex.replace("*********************", "**********.**********");
        const judged = judge(apex, wrong);
        assert.ok(judged.verdict === "differs");
        assert.deepEqual(judged.differences, [{ row: 11, col: 11, want: "*", got: "." }]);
    });

    it("says where the output ended, or went on past the target's", () => {
        const short = judge(apex, apex.slice(0, 22));
        assert.ok(short.verdict === "differs");
        assert.deepEqual(short.differences[0], { row: 2, col: 1, want: " ", got: "", gotEnded: "output" });
        const long = judge(apex, `${apex}*\n`);
        assert.ok(long.verdict === "differs");
        assert.deepEqual(long.differences, [
            { row: 12, col: 1, want: "", got: "*", wantEnded: "output" },
            { row: 12, col: 2, want: "", got: "\n", wantEnded: "output" },
        ]);
    });

    it("lists every cell of the same picture that differs: each blank missing at a row's end, and the line feed written too early", () => {
        // apex's rows 1 to 10 end in 10 down to 1 blanks: 55 blanks, and the
        // line feed of each of those 10 rows written where a blank belongs.
        const judged = judge(apex, apex.replace(/ +$/gm, ""));
        assert.ok(judged.verdict === "same-picture");
        assert.equal(judged.differences.length, 65);
        assert.equal(judged.count, 65);
        assert.deepEqual(judged.differences.slice(0, 3), [
            { row: 1, col: 12, want: " ", got: "\n" },
            { row: 1, col: 13, want: " ", got: "", gotEnded: "row" },
            { row: 1, col: 14, want: " ", got: "", gotEnded: "row" },
        ]);
        assert.deepEqual(judged.differences.at(-1), { row: 10, col: 22, want: "\n", got: "", gotEnded: "row" });
    });

    it("lists a last line feed missing, or one too many, as a cell", () => {
        const short = judge(apex, apex.slice(0, -1));
        assert.ok(short.verdict === "same-picture");
        assert.deepEqual(short.differences, [{ row: 11, col: 22, want: "\n", got: "", gotEnded: "output" }]);
        const long = judge(apex, `${apex}\n`);
        assert.ok(long.verdict === "same-picture");
        assert.deepEqual(long.differences, [{ row: 12, col: 1, want: "", got: "\n", wantEnded: "output" }]);
    });

    it("keeps the first cells that differ, and counts them all", () => {
        const judged = judge(apex, apex.replaceAll("*", "#"), 5);
        assert.ok(judged.verdict === "differs");
        assert.equal(judged.differences.length, 5);
        assert.equal(judged.count, [...apex].filter((c) => c === "*").length);
    });

    it("counts a Hangul syllable and an escape as one cell each", () => {
        const judged = judge("숫자 : *\n", "숫자 : **\n");
        assert.ok(judged.verdict === "differs");
        assert.deepEqual(judged.differences[0], { row: 1, col: 7, want: "\n", got: "*" });
        assert.equal(judge("\x1b[0;0f*\n", "\x1b[0;0f*\n").verdict, "same");
    });
});

/**
 * A recording of steps made by hand: each [line, text, operations, notes].
 * @param {[string, string[]][]} functions
 * @param {import("../../web/page/playing/recording_format.js").Step[]} steps
 * @returns {import("../../web/page/playing/recording_format.js").Recording}
 */
const recording = (functions, steps) => ({ files: ["attempt.cpp"], text: {}, functions, steps });

describe("the way a recorded run drew", () => {
    // main calls f(2), which writes "*", calls f(1), which writes "*\n".
    const recursive = recording(
        [
            ["main", []],
            ["f", ["n"]],
        ],
        [
            [1, "", [[1, 0]]],
            [2, "", [[1, 1, 2]]],
            [3, "*", [[1, 1, 1]]],
            [3, "*\n"],
            [4, "", [[0, 2]]],
        ],
    );

    it("finds a function that called itself while a cell was written", () => {
        const judged = judgeWay(recursive, "recursion");
        assert.equal(judged.yes, true);
        assert.deepEqual(judged.values, { name: "f", calls: 2, row: 1 });
    });

    it("finds a recursion through another function", () => {
        const through = recording(
            [
                ["main", []],
                ["f", []],
                ["g", []],
            ],
            [
                [1, "", [[1, 0]]],
                [2, "", [[1, 1]]],
                [3, "", [[1, 2]]],
                [4, "", [[1, 1]]],
                [5, "*\n"],
            ],
        );
        assert.equal(judgeWay(through, "recursion").key, "way_recursion_through");
    });

    // main calls star(6), which calls star(3), storing a star if STORES,
    // and prints the canvas from main once they have returned.
    const filled = (/** @type {boolean} */ stores) =>
        recording(
            [
                ["main", []],
                ["star", ["size"]],
            ],
            [
                [1, "", [[1, 0]]],
                [2, "", [[1, 1, 6]]],
                [3, "", [[1, 1, 3]], stores ? { c: [[0, 0, 0, "*"]] } : {}],
                [4, "", [[0, 2]]],
                [5, "*"],
                [5, "*\n"],
            ],
        );

    it("does not take a recursion that neither wrote nor stored a cell", () => {
        const judged = judgeWay(filled(false), "recursion");
        assert.equal(judged.yes, false);
        assert.equal(judged.key, "way_recursion_not_writing");
    });

    it("takes a canvas filled by recursion as drawn by recursion, and names both ways", () => {
        const judged = judgeWay(filled(true), "recursion");
        assert.deepEqual([judged.yes, judged.key], [true, "way_recursion_filled"]);
        const canvas = { ...filled(true), pictures: [{ rows: 1, missing: null, at: 64, array: "arr" }] };
        assert.deepEqual(waysOf(canvas), ["canvas", "recursion"]);
        assert.deepEqual(waysOf(filled(false)), ["loops"]);
        assert.equal(waysOf({ ...canvas, capped: true }), null);
    });

    // main asks inside(x, y) before each cell: it returns 1, then 0.
    const answered = (/** @type {boolean} */ everyCell) =>
        recording(
            [
                ["main", []],
                ["inside", ["x", "y"]],
            ],
            [
                [1, "", [[1, 0]]],
                [2, "", [[1, 1, 0, 0]]],
                [3, "", [[0, 1]], { r: 1 }],
                [2, "*", [], { R: 1 }],
                ...(everyCell
                    ? /** @type {import("../../web/page/playing/recording_format.js").Step[]} */ ([
                          [2, "", [[1, 1, 1, 0]]],
                          [3, "", [[0, 1]], { r: 0 }],
                      ])
                    : []),
                [2, " ", [], { R: 1 }],
                [4, "\n"],
            ],
        );

    it("takes a run as a raster scan when an answer came before every cell", () => {
        const judged = judgeWay(answered(true), "raster");
        assert.equal(judged.yes, true);
        assert.deepEqual(judged.values, { name: "inside", n: 2 });
    });

    it("does not when a cell came without an answer before it", () => {
        const judged = judgeWay(answered(false), "raster");
        assert.equal(judged.yes, false);
        assert.deepEqual(judged.values, { row: 1 });
    });

    it("does not take a row written at once as a raster scan", () => {
        const atOnce = recording(
            [
                ["main", []],
                ["inside", []],
            ],
            [
                [1, "", [[1, 0]]],
                [2, "", [[1, 1]]],
                [3, "", [[0, 1]], { r: 1 }],
                [4, "***\n", [], { R: 1 }],
            ],
        );
        assert.equal(judgeWay(atOnce, "raster").key, "way_raster_many");
    });

    it("names the run a row is in, its rows counted from its own start", () => {
        // Two runs, the second writing its row 2 with no answer before it.
        const runs = recording(
            [
                ["main", []],
                ["inside", []],
            ],
            [
                [1, "", [[1, 1]]],
                [2, "", [[0, 1]], { r: 1 }],
                [3, "*\n"],
                [1, "", [[1, 1]]],
                [2, "", [[0, 1]], { r: 1 }],
                [3, "*\n"],
                [4, "*\n"],
            ],
        );
        const judged = judgeWay(runs, "raster", [0, 3]);
        assert.equal(judged.yes, false);
        assert.deepEqual([judged.values.row, judged.run], [2, 1]);
    });

    it("takes the canvas's way from what the recorder's watch found, and a capped run as unknown", () => {
        const found = { ...recursive, pictures: [{ rows: 2, missing: null, at: 64, array: "arr" }] };
        assert.deepEqual(judgeWay(found, "canvas"), {
            yes: true,
            key: "way_canvas_named",
            values: { rows: 2, array: "arr" },
        });
        const missing = {
            ...recursive,
            pictures: [{ rows: 2, missing: { row: 2, cells: "**" }, at: null, array: null }],
        };
        assert.equal(judgeWay(missing, "canvas").yes, false);
        assert.equal(judgeWay({ ...found, capped: true }, "canvas").key, "way_capped");
    });
});

describe("a picture's rows, looked for in what the program stored", () => {
    /**
     * A program's memory, as a watch sees it: STORE(bytes) puts text at
     * an address, WRITE(text) writes it.
     */
    function program() {
        const memory = new WebAssembly.Memory({ initial: 1 });
        const bytes = () => new Uint8Array(memory.buffer);
        bytes().set(new TextEncoder().encode("*** data that was there from the start ***"), 8);
        const watch = pictureWatch(() => memory);
        return {
            watch,
            /**
             * @param {number} at
             * @param {string} text
             */
            store: (at, text) => bytes().set(new TextEncoder().encode(text), at),
            /** @param {string} text */
            write: (text) => watch.write(new TextEncoder().encode(text)),
        };
    }

    it("finds each row of a canvas filled before it is written, each at a place of its own", () => {
        const { watch, store, write } = program();
        // Two rows the same, as a canvas of blank rows has them.
        ["   ", " * ", "   "].forEach((row, i) => store(1000 + 4 * i, row));
        write("   \n");
        write(" * \n");
        write("   \n");
        assert.deepEqual(watch.pictures(), [{ rows: 3, missing: null, at: 1000 }]);
    });

    it("does not take one place for two rows", () => {
        const { watch, store, write } = program();
        store(1000, "**");
        write("**\n");
        write("**\n");
        assert.deepEqual(watch.pictures()[0].missing, { row: 2, cells: "**" });
    });

    it("does not find a row that was stored only once the picture had begun", () => {
        const { watch, store, write } = program();
        store(1000, "*");
        write("*\n");
        store(1004, "**");
        write("**\n");
        assert.deepEqual(watch.pictures()[0].missing, { row: 2, cells: "**" });
    });

    it("does not take bytes the program began with for stored ones", () => {
        const { watch, write } = program();
        write("***\n");
        assert.deepEqual(watch.pictures()[0].missing, { row: 1, cells: "***" });
    });

    it("leaves out a prompt's words, and begins a picture anew after a move of the cursor", () => {
        const { watch, store, write } = program();
        store(2000, "**");
        write("count: ");
        write("**\n");
        write("\x1b[0;0f");
        store(2000, " *");
        write(" *\n");
        const pictures = watch.pictures();
        assert.equal(pictures.length, 2);
        assert.deepEqual(
            pictures.map(({ rows, missing }) => [rows, missing]),
            [
                [1, null],
                [1, null],
            ],
        );
    });
});
