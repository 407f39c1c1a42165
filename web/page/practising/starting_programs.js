// The program a learner starts from, for each way of drawing: it compiles,
// runs and draws nothing yet, and its comments, in the page's language,
// say where the drawing goes. A picture whose program reads a count, or
// draws frames, says so too.
import { text } from "../running/index.js";

/** @typedef {import("./way.js").Way} Way */

/**
 * The text called KEY as comments, each of its lines begun with // and
 * indented by INDENT.
 * @param {string} key
 * @param {string} [indent]
 */
const comment = (key, indent = "") =>
    text(key)
        .split("\n")
        .map((line) => `${indent}// ${line}`)
        .join("\n");

/**
 * What main says before its drawing, for the picture NAME.
 * @param {string} name
 */
function firstOfMain(name) {
    if (name === "stairprompt") return `${comment("start_reads", "    ")}\n`;
    if (name === "drain") return `${comment("start_frames", "    ")}\n`;
    return "";
}

/**
 * The starting program for drawing NAME's picture the WAY given.
 * @param {string} name
 * @param {Way} way
 */
export function startingProgram(name, way) {
    const first = firstOfMain(name);
    if (way === "canvas")
        return `#include <cstdio>

${comment("start_canvas_grid")}
char canvas[100][100];

int main()
{
${first}${comment("start_canvas_fill", "    ")}

${comment("start_canvas_print", "    ")}

    return 0;
}
`;
    if (way === "raster")
        return `#include <cstdio>

${comment("start_raster_predicate")}

int main()
{
${first}${comment("start_raster_scan", "    ")}

    return 0;
}
`;
    return `#include <cstdio>

${comment("start_recursion_functions")}

int main()
{
${first}${comment("start_recursion_call", "    ")}

    return 0;
}
`;
}
