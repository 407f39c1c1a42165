// bundle.mjs NODE_MODULES OUT: bundles the page's modules (web/page/) with
// esbuild, as the lock file pins it, into the scripts the page loads, in
// the page's folder OUT, each beside its source map (NAME.js.map); and
// writes the licence of every npm package the editor's script bundles, each
// under its name, to OUT/codemirror-LICENSE.
//
// Each part of the page is the script NAME.js, which runs its entry
// module's imports and stands for what the entry exports on the window as
// textpictures.NAME: the page itself, loaded as the page opens, and the
// parts it loads when first asked for. A part loaded later reaches the page
// only through the page's entry module, which it finds there, and reaches
// nothing of another part's but by loading it: the build stops at any other
// import from outside its own folder. The workers are scripts of their own
// too, modules as a worker runs them: the run's, which starts the
// program's inside it, which imports the recorder, a script of its own
// too, when it first records, and the compiler's, which imports the
// compiler's own scripts from compiler/.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, relative, resolve, sep } from "node:path";

const [nodeModules, out] = process.argv.slice(2);
const require = createRequire(join(resolve(nodeModules), "/"));
/** @type {typeof import("esbuild")} */
const esbuild = require("esbuild");

const ROOT = resolve(import.meta.dirname, "..", "..");
const PAGE = join(ROOT, "web", "page");
// The page's entry module, which every part loaded later finds on the window.
const PAGE_ENTRY = join(PAGE, "running", "index.js");

/**
 * A script the build makes: NAME.js, from the module ENTRY (in web/page/);
 * whether it stands on its global scope as textpictures.NAME, and is one
 * of the parts the page loads later; as what kind of script; with which of
 * its imports left to the page's folder, by the path they are found at.
 * @typedef {object} Script
 * @property {string} name
 * @property {string} entry
 * @property {boolean} [global]
 * @property {boolean} [later]
 * @property {"iife" | "esm"} [format]
 * @property {Record<string, string>} [external]
 * @property {boolean} [minified] whether it is minified already, by its makers
 */

/** @type {Script[]} */
const SCRIPTS = [
    { name: "page", entry: "running/index.js", global: true },
    // xterm.js comes minified, and with a map of sources that npm does not
    // ship: its own minified code is kept, and has no map.
    { name: "xterm", entry: "running/xterm.js", global: true, later: true, minified: true },
    { name: "player", entry: "playing/index.js", global: true, later: true },
    { name: "editor", entry: "editing/index.js", global: true, later: true },
    { name: "recording", entry: "recording/index.js", global: true, later: true },
    { name: "practice", entry: "practising/index.js", global: true, later: true },
    { name: "exercise", entry: "exercising/index.js", global: true, later: true },
    { name: "run_worker", entry: "editing/run_worker.js", format: "esm" },
    {
        name: "program_worker",
        entry: "editing/program_worker.js",
        format: "esm",
        external: { "../recording/recorder.js": "./recorder.js" },
    },
    { name: "recorder", entry: "recording/recorder.js", format: "esm" },
    {
        name: "compile_worker",
        entry: "editing/compile_worker.js",
        format: "esm",
        external: { "@yowasp/clang": "./compiler/bundle.js", binaryen: "./compiler/binaryen.js" },
    },
];
// The scripts' entry modules, which only a script's own bundle may hold.
const ENTRIES = new Map(SCRIPTS.map(({ name, entry }) => [join(PAGE, entry), name]));

// What the page's entry module exports, by name.
const { metafile: pageFile } = await esbuild.build({
    entryPoints: [PAGE_ENTRY],
    bundle: true,
    format: "esm",
    write: false,
    outdir: out,
    metafile: true,
    logLevel: "error",
});
const PAGE_EXPORTS = Object.values(pageFile.outputs)[0].exports;

/**
 * What SCRIPT may import, and how: a part loaded later gets the page's
 * entry from the window, and nothing else from outside its own folder; no
 * script bundles another part's entry; the compiler's own scripts stay
 * where they are.
 * @param {Script} script
 * @returns {import("esbuild").Plugin}
 */
function parts(script) {
    const entry = join(PAGE, script.entry);
    const folder = dirname(entry);
    // What of the page a part loaded later may bundle: its own folder's
    // modules, but none of the page's own, in running/, but its entry.
    /** @param {string} file */
    const own = (file) => file.startsWith(folder + sep) && (dirname(PAGE_ENTRY) !== folder || file === entry);
    return {
        name: "parts",
        setup(build) {
            for (const [from, to] of Object.entries(script.external ?? {}))
                build.onResolve({ filter: new RegExp(`^${from.replace(/[/.@]/g, "\\$&")}$`) }, () => ({
                    path: to,
                    external: true,
                }));
            build.onResolve({ filter: /^\./ }, ({ path, resolveDir, importer }) => {
                const found = resolve(resolveDir, path);
                const from = relative(ROOT, importer);
                if (script.later && found === PAGE_ENTRY) return { path: "page", namespace: "window" };
                const part = ENTRIES.get(found);
                if (part && part !== script.name)
                    return { errors: [{ text: `${from} imports ${part}.js's entry module, which loads on its own` }] };
                if (script.later && found.startsWith(PAGE + sep) && !own(found))
                    return {
                        errors: [{ text: `${from}, of the ${script.name} part, reaches ${relative(ROOT, found)}` }],
                    };
                return undefined;
            });
            build.onLoad({ filter: /.*/, namespace: "window" }, ({ path }) => ({
                contents: `export const { ${PAGE_EXPORTS.join(", ")} } = textpictures.${path};`,
            }));
        },
    };
}

/**
 * A source map's sources named by their paths in the repository, and npm's
 * packages' under node_modules/, wherever the build is: the same map from
 * every clone.
 * @param {string} text
 * @param {string} at the folder the map is in
 */
function repositoryPaths(text, at) {
    const map = JSON.parse(text);
    map.sources = map.sources.map((/** @type {string} */ source) => {
        if (/^\w+:/.test(source)) return source; // the page's entry, as a part finds it on the window
        const path = relative(ROOT, resolve(at, source)).split(sep).join("/");
        const npm = path.lastIndexOf("node_modules/");
        return npm >= 0 ? path.slice(npm) : path;
    });
    return JSON.stringify(map);
}

/** @type {Set<string>} */
const editorInputs = new Set();
for (const script of SCRIPTS) {
    const { metafile, outputFiles } = await esbuild.build({
        entryPoints: [join(PAGE, script.entry)],
        bundle: true,
        format: script.format ?? "iife",
        globalName: script.global ? `textpictures.${script.name}` : undefined,
        // Made small, but for what its makers made small already, which
        // minifying again makes larger still.
        ...(script.minified ? { minifyWhitespace: true, minifySyntax: true } : { minify: true }),
        sourcemap: script.minified ? false : "linked",
        sourcesContent: true,
        legalComments: "none",
        target: "es2022",
        nodePaths: [resolve(nodeModules)],
        outfile: join(out, `${script.name}.js`),
        plugins: [parts(script)],
        metafile: true,
        write: false,
        logLevel: "error",
    });
    for (const file of outputFiles)
        writeFileSync(file.path, file.path.endsWith(".map") ? repositoryPaths(file.text, out) : file.contents);
    if (script.name === "editor") for (const input of Object.keys(metafile.inputs)) editorInputs.add(input);
}

// Each package the editor's script holds a file of, by the folder of its package.json.
const packages = new Set();
for (const input of editorInputs) {
    const found = /^(.*node_modules\/(?:@[^/]+\/)?[^/]+)\//.exec(input);
    if (found) packages.add(resolve(found[1]));
}
const texts = [...packages].sort().map((folder) => {
    const { name, version, license } = JSON.parse(readFileSync(join(folder, "package.json"), "utf-8"));
    const file = ["LICENSE", "LICENSE.md", "LICENSE.txt", "license"]
        .map((f) => join(folder, f))
        .find((path) => {
            try {
                readFileSync(path);
                return true;
            } catch {
                return false;
            }
        });
    if (!file) throw new Error(`${name} has no licence file`);
    return `==== ${name} ${version} (${license})\n\n${readFileSync(file, "utf-8").trim()}\n`;
});
writeFileSync(
    join(out, "codemirror-LICENSE"),
    `The editor's script, editor.js, bundles these npm packages:\n\n${texts.join("\n")}`,
);
