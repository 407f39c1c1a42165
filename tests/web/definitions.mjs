// An exercise as an address holds it, read under Node.js: what is one, and
// what is kept of it (definition.js).
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { exerciseOf } from "../../web/page/exercising/definition.js";

describe("an exercise, as an address holds it", () => {
    const samples = {
        title: "Stars",
        statement: "Type N. Print N stars.",
        cases: [
            { input: "3\n", output: "***\n" },
            { input: "5\n", output: "*****\n", hidden: true },
        ],
    };

    it("keeps what an exercise holds, and nothing else", () => {
        assert.deepEqual(exerciseOf({ ...samples, extra: 1, way: "loops" }), { ...samples, way: "loops" });
        // A case hidden: false is a case shown, as one with no hidden.
        const shown = exerciseOf({ ...samples, cases: [{ input: "", output: "*\n", hidden: false }] });
        assert.deepEqual(shown.cases, [{ input: "", output: "*\n" }]);
    });

    it("takes a case without its output where a reference program gives it", () => {
        const made = exerciseOf({ title: "T", statement: "", reference: "int main() {}", cases: [{ input: "9\n" }] });
        assert.deepEqual(made.cases, [{ input: "9\n" }]);
        assert.throws(() => exerciseOf({ title: "T", statement: "", cases: [{ input: "9\n" }] }), /no output/);
    });

    it("refuses what is no exercise, saying why", () => {
        for (const [given, why] of /** @type {[unknown, RegExp][]} */ ([
            [null, /not an object/],
            [[], /not an object/],
            [{ ...samples, title: " " }, /no title/],
            [{ ...samples, way: "spiral" }, /no way spiral/],
            [{ ...samples, cases: [] }, /cases/],
            [{ ...samples, cases: [{ output: "*" }] }, /case 1 has no input/],
            [{ ...samples, cases: [{ input: "1", hidden: "yes" }] }, /hidden/],
        ]))
            assert.throws(() => exerciseOf(given), why, JSON.stringify(given));
    });
});
