// A long run, and one that failed, as the page records and judges them,
// run here under Node.js on runs played by hand: a recorder that only
// counts the steps before those it holds counts them as one that records
// them all, and its first held step stands for them; the steps of runs held
// one after another are numbered as each run numbers them; and a check's
// cells, and its failures, lead to the steps that wrote them.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { stepNumbers } from "../../web/page/playing/step_numbers.js";
import { makeRecorder } from "../../web/page/recording/recorder.js";
import { joinRecordings } from "../../web/page/practising/joined_recording.js";
import { verdictOf, worstOf } from "../../web/page/practising/verdicts.js";
import { writerOf } from "../../web/page/practising/writers.js";
import { failureOf, withCrash } from "../../web/page/practising/failure.js";
import { judge } from "../../web/page/practising/judge.js";

/** @typedef {import("../../web/page/playing/recording_format.js").Step} Step */
/** @typedef {import("../../web/page/playing/recording_format.js").Recording} Recording */

// A program as its instrumentation tells its recorder: main (lines 10 to
// 12) calls row(k) for k from 1 to ROWS (line 11), and row (lines 3 and 4)
// writes k stars, then a line feed.
const table = /** @type {import("../../web/page/recording/instrument.js").Table} */ ({
    files: ["attempt.cpp"],
    functions: [
        { name: "main", returns: "int" },
        { name: "row", returns: null },
    ],
    // Each function's own scope: main's 0, row's 1.
    sites: [
        [0, 10, 0, 0],
        [0, 11, 0, 0],
        [0, 12, 0, 0],
        [0, 3, 1, 1],
        [0, 4, 1, 1],
    ],
    variables: [
        { name: "k", kind: "int", size: 4, fn: 1, scope: 1, line: 2, arg: 0 },
        { name: "i", kind: "int", size: 4, fn: 0, scope: 0, line: 10, arg: -1 },
    ],
    scopes: [-1, -1],
    globals: [],
    gathered: false,
    text: {},
});
const ROWS = 40;

/**
 * The program's run, played to RECORDER: its hooks called, its writes told,
 * as the program would; it crashes in the row CRASH if given, as a store
 * outside its memory would end it, with row's call under way.
 * @param {ReturnType<typeof makeRecorder>} recorder
 * @param {number} [crash]
 */
function play(recorder, crash) {
    const memory = new WebAssembly.Memory({ initial: 1 });
    const view = new DataView(memory.buffer);
    recorder.attach(memory);
    const hooks = recorder.imports.record;
    const write = (/** @type {string} */ text) => recorder.write(new TextEncoder().encode(text));
    try {
        hooks.enter(0);
        hooks.declare(1, 64);
        hooks.line(0);
        for (let k = 1; k <= ROWS; k++) {
            view.setInt32(64, k, true);
            hooks.line(1);
            hooks.enter(1);
            view.setInt32(128, k, true);
            hooks.declare(0, 128);
            hooks.line(3);
            if (k === crash) throw new Error("memory access out of bounds");
            write("*".repeat(k));
            hooks.line(4);
            write("\n");
            hooks.leave();
            hooks.back(1);
        }
        hooks.line(2);
        hooks.leave_i32(0);
        recorder.finish({ capped: false });
    } catch (error) {
        if (error === "capped") recorder.finish({ capped: true });
        else recorder.finish({ capped: false, crashed: true });
    }
}

/**
 * The recording a recorder made as OPTIONS say, of a run that crashes in
 * row CRASH if given.
 * @param {Partial<import("../../web/page/recording/recorder.js").RecorderOptions>} [options]
 * @param {number} [crash]
 * @returns {Recording}
 */
function recorded(options = {}, crash) {
    /** @type {Step[]} */
    const steps = [];
    const recorder = makeRecorder(table, { cap: 100000, send: (sent) => steps.push(...sent), ...options });
    play(recorder, crash);
    return { ...recorder.facts(), steps };
}

// What the run writes: row k is k stars.
const output = Array.from({ length: ROWS }, (_, k) => `${"*".repeat(k + 1)}\n`).join("");

describe("a long run, counted and then held from a step of its own", () => {
    const whole = recorded();

    it("counts as many steps as a recorder that holds them all", () => {
        assert.equal(whole.total, whole.steps.length);
        assert.equal(recorded({ from: Infinity, cap: 0 }).total, whole.total);
    });

    it("holds the same steps after those it counted, the first standing for them", () => {
        // Four steps a row, after main's first: step 50 is line 11 calling row(13).
        const from = 50;
        const held = recorded({ from });
        assert.deepEqual(held.numbers, [[1, from]]);
        assert.equal(held.total, whole.total);
        assert.deepEqual(held.steps.slice(1), whole.steps.slice(from));
        // The first calls main, with its i, and row(13) anew, and writes
        // what the twelve rows before wrote.
        assert.deepEqual(held.steps[0], [
            11,
            output.slice(0, output.indexOf(`\n${"*".repeat(13)}\n`) + 1),
            [
                [1, 0],
                [2, 0, "i", 13],
                [1, 1, 13],
            ],
        ]);
    });

    it("notes the step that wrote each byte asked about, counted or recorded", () => {
        // The first star of row 30, and the line feed that ends it.
        const star = output.indexOf(`\n${"*".repeat(30)}\n`) + 1;
        const bytes = [star, star + 30];
        const counted = recorded({ from: Infinity, cap: 0, bytes });
        const writers = whole.steps.flatMap((step, k) => Array.from(step[1] ?? "", () => k + 1));
        assert.deepEqual(counted.writers, [writers[star], writers[star + 30]]);
        assert.deepEqual(recorded({ bytes }).writers, counted.writers);
    });

    it("says where a crash left the run, counted or recorded", () => {
        const crashed = recorded({}, 25);
        const counted = recorded({ from: Infinity, cap: 0 }, 25);
        assert.deepEqual(crashed.crash, { line: 3, step: crashed.steps.length, depth: 2, fn: "row", calls: 1 });
        assert.deepEqual(counted.crash, crashed.crash);
        assert.equal(counted.total, crashed.steps.length);
    });
});

describe("the steps of runs held one after another, as numbered", () => {
    /**
     * A run's recording of N steps, held from step FIRST if given.
     * @param {number} n
     * @param {number} [first]
     * @returns {Recording}
     */
    const run = (n, first) => ({
        files: ["attempt.cpp"],
        text: {},
        functions: [["main", []]],
        steps: Array.from({ length: n }, () => /** @type {Step} */ ([1, "*"])),
        ...(first ? { numbers: [[1, first]] } : {}),
    });

    it("numbers a run held whole as it is held, and one held from a step from there", () => {
        const plain = stepNumbers(run(5));
        assert.deepEqual([plain.shown(3), plain.held(3), plain.windowed], [3, 3, false]);
        const held = stepNumbers(run(5, 1000));
        assert.deepEqual([held.shown(1), held.shown(5), held.held(1002), held.windowed], [1000, 1004, 3, true]);
        // A step before those held goes to the first held; one after, to the last.
        assert.deepEqual([held.held(10), held.held(9999)], [1, 5]);
    });

    it("numbers each run on from the last step of the one before", () => {
        const { recording, starts, shownStarts } = joinRecordings([run(3), run(4, 600), run(2)]);
        assert.deepEqual(starts, [0, 3, 7]);
        // 3 steps; then steps 600 to 603 of the second run; then 2.
        assert.deepEqual(shownStarts, [0, 3, 606]);
        const numbers = stepNumbers(recording);
        assert.deepEqual(
            recording.steps.map((_, k) => numbers.shown(k + 1)),
            [1, 2, 3, 603, 604, 605, 606, 607, 608],
        );
        assert.equal(numbers.held(605), 6);
    });
});

describe("a check's cells and failures, and the steps they lead to", () => {
    /**
     * A case of a check made by hand: OUTPUT written one character a step,
     * from step 1, and judged against TARGET; the run ended as END says.
     * @param {string} target
     * @param {string} output
     * @param {Partial<import("../../web/page/practising/attempt.js").AttemptRun>} [end]
     * @returns {import("../../web/page/practising/check.js").Case}
     */
    function written(target, output, end = {}) {
        const run = { bytes: new Uint8Array(0), end: /** @type {const} */ ("exited"), said: "0", ...end };
        return {
            input: "",
            typed: "",
            counted: false,
            target,
            run,
            output,
            judgement: judge(target, output),
            failure: failureOf(run),
            start: 0,
            shownStart: 0,
            steps: output.length + 1,
            last: output.length + 1,
            writers: Array.from(output, (_, i) => i + 1),
        };
    }
    const target = "  *  \n *** \n*****\n";
    /** @param {import("../../web/page/practising/check.js").Case} done */
    const links = (done) =>
        done.judgement?.verdict === "same"
            ? []
            : (done.judgement?.differences ?? []).map((d) => [d.row, d.col, d.want, d.got, writerOf(done, d)]);

    it("leads a row ended too early to the line feed that ended it, and the blanks after to it too", () => {
        const done = written(target, "  *\n *** \n*****\n");
        assert.equal(done.judgement?.verdict, "same-picture");
        // The line feed is the run's 4th character.
        assert.deepEqual(links(done), [
            [1, 4, " ", "\n", 4],
            [1, 5, " ", "", 4],
            [1, 6, "\n", "", 4],
        ]);
    });

    it("leads a last line feed missing to the step that wrote the last star, and one too many to itself", () => {
        const short = written(target, target.slice(0, -1));
        assert.deepEqual(links(short), [[3, 6, "\n", "", 17]]);
        const long = written(target, `${target}\n`);
        assert.deepEqual(links(long), [[4, 1, "", "\n", 19]]);
    });

    it("leads a row never written to the run's last step, or where it failed", () => {
        const cut = written(target, "  *  \n", { end: "crashed", said: "crashed", trap: "memory" });
        assert.equal(verdictOf(cut), "failed");
        assert.equal(links(cut).at(-1)?.[4], 7);
        const failed = {
            ...cut,
            failure: withCrash(
                /** @type {import("../../web/page/practising/failure.js").Failure} */ (cut.failure),
                /** @type {Recording} */ ({
                    files: [],
                    text: {},
                    functions: [],
                    steps: [],
                    crash: { line: 9, step: 40, depth: 3, fn: "f", calls: 2 },
                }),
                100,
            ),
        };
        assert.deepEqual(
            { ...failed.failure },
            { trap: "memory", said: "crashed", line: 9, step: 140, depth: 3, fn: "f", calls: 2 },
        );
        assert.equal(links(failed).at(-1)?.[4], 140);
    });

    it("fails a run that returns another status, or traps, whatever it wrote, and puts failed between differs and not-ended", () => {
        const returned = written(target, target, { said: "1" });
        assert.equal(returned.judgement?.verdict, "same");
        assert.deepEqual([verdictOf(returned), returned.failure], ["failed", { status: 1, said: "1" }]);
        assert.equal(failureOf({ bytes: new Uint8Array(0), end: "time", said: "stopped" }), null);
        assert.equal(worstOf(["same", "failed", "differs"]), "failed");
        assert.equal(worstOf(["failed", "not-ended"]), "not-ended");
    });
});
