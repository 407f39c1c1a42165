// Two recorders, one truth: a program's run recorded when the page is made
// (web/make/record.py, from the program built for this machine with g++,
// stepped through under gdb) and the same program's run recorded in the page
// (recorder.js, from the program the page's clang compiled and
// instrumented). They must write the same bytes, and every character they
// write must come from a step on the same line, in the same innermost call
// with the same arguments. Other steps may differ by design: the two
// compilers place a function's return and a loop's closing brace on
// different lines, so that one recorder has a step there that the other
// has not, and the page's takes a loop on one line one step a turn, where
// gdb runs it as one step.
import { resolve } from "node:path";

import { npmRequire } from "./browsers.mjs";

/** @typedef {import("../../web/page/playing/recording_format.js").Recording} Recording */

const PAGE_SCRIPTS = resolve(import.meta.dirname, "..", "..", "web", "page");

// The player's reading of a recording, as the page has it: its module, with
// the page it finds on the window made of the page's own line discipline
// and a text of its own for a call that returned.
const { outputFiles } = await npmRequire("esbuild").build({
    stdin: {
        contents: `export { replayCalls, stepLine, stepText } from "./playing/recording.js";`,
        resolveDir: PAGE_SCRIPTS,
    },
    bundle: true,
    format: "esm",
    write: false,
    logLevel: "error",
    plugins: [
        {
            name: "page",
            setup(/** @type {import("esbuild").PluginBuild} */ build) {
                build.onResolve({ filter: /running\/index\.js$/ }, () => ({ path: "page", namespace: "page" }));
                build.onLoad({ filter: /.*/, namespace: "page" }, () => ({
                    contents:
                        'export { columns } from "./running/line_discipline.js";\n' +
                        "export const text = (key, { call, value }) => `${call} returned ${value}`;\n",
                    resolveDir: PAGE_SCRIPTS,
                }));
            },
        },
    ],
});
/** @type {Pick<typeof import("../../web/page/playing/recording.js"), "replayCalls" | "stepLine" | "stepText">} */
const player = await import(`data:text/javascript;base64,${Buffer.from(outputFiles[0].contents).toString("base64")}`);

// Every character RECORDING writes, in order: the step that wrote it, the
// file and line that step ran, and its innermost call as the player names it.
/**
 * @param {Recording} recording
 * @returns {{ ch: string, step: number, line: string, call: string }[]}
 */
export function writers(recording) {
    const callsAfter = player.replayCalls(recording);
    /** @type {{ ch: string, step: number, line: string, call: string }[]} */
    const found = [];
    recording.steps.forEach((step, i) => {
        const written = [...player.stepText(recording, i + 1)];
        if (!written.length) return;
        const inner = callsAfter(i + 1).calls.at(-1);
        const [file, line] = player.stepLine(step);
        const call = inner
            ? `${inner.name}(${inner.args.map(([name, value]) => `${name} = ${value}`).join(", ")})`
            : "no call";
        for (const ch of written) found.push({ ch, step: i + 1, line: `${recording.files[file]}:${line}`, call });
    });
    return found;
}

// Where the page's recording of a run disagrees with the build's.
/**
 * @param {Recording} built
 * @param {Recording} page
 */
export function disagreements(built, page) {
    const [ours, theirs] = [writers(built), writers(page)];
    const [bytes, pageBytes] = [ours.map(({ ch }) => ch).join(""), theirs.map(({ ch }) => ch).join("")];
    if (bytes !== pageBytes)
        return [
            `the page's run wrote ${JSON.stringify(pageBytes.slice(0, 60))}, not ${JSON.stringify(bytes.slice(0, 60))}`,
        ];
    /** @type {string[]} */
    const found = [];
    ours.forEach((one, i) => {
        const other = theirs[i];
        if (one.ch === "\n" || (one.line === other.line && one.call === other.call)) return;
        found.push(
            `character ${i}, ${JSON.stringify(one.ch)}: the build's step ${one.step} ran ${one.line} in ` +
                `${one.call}, the page's step ${other.step} ${other.line} in ${other.call}`,
        );
    });
    return found;
}
