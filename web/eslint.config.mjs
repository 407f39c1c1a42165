// How the JavaScript of the page, of what makes it and of what tests and
// measures it is linted: ESLint's recommended rules, with the globals of
// where each file runs. Run from the repository's top, with this file as
// the configuration (as the lint workflow runs it), so that the files named
// here are the repository's.
import js from "@eslint/js";
import globals from "globals";

// What the functions the tests run in the page find there besides a browser's globals.
const IN_PAGE = { textpictures: "readonly", pageProblems: "readonly" };

export default [
    js.configs.recommended,
    // The page's modules, in the browser, and its workers' in theirs.
    { files: ["web/page/**/*.js"], languageOptions: { globals: globals.browser } },
    {
        files: [
            "web/page/editing/compile_worker.js",
            "web/page/editing/run_worker.js",
            "web/page/editing/program_worker.js",
        ],
        languageOptions: { globals: globals.worker },
    },
    // Node.js scripts: what makes the page, and what tests and measures it,
    // which also hand functions to the page to run there, where the page's
    // scripts stand on the window as textpictures, and WebKit's tab notes
    // the page's problems in pageProblems.
    {
        files: ["web/*.mjs", "web/make/**/*.mjs"],
        languageOptions: { globals: globals.node },
    },
    {
        files: ["tests/web/**/*.mjs", "tools/**/*.mjs"],
        languageOptions: { globals: { ...globals.node, ...globals.browser, ...IN_PAGE } },
    },
    {
        files: ["tools/web-benchmark", "tools/web-screenshot"],
        languageOptions: { sourceType: "commonjs", globals: { ...globals.node, ...globals.browser, ...IN_PAGE } },
    },
];
