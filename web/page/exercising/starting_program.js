// The program a learner starts an exercise from: it reads the size, as the
// exercises' statements say it is typed, and draws nothing yet; its
// comments, in the page's language, say where the drawing goes.
import { text } from "../running/index.js";

/**
 * The text called KEY as a comment, indented as main's body is.
 * @param {string} key
 */
const comment = (key) =>
    text(key)
        .split("\n")
        .map((line) => `    // ${line}`)
        .join("\n");

export const startingProgram = () => `#include <cstdio>

int main()
{
${comment("start_exercise_reads")}
    int n = 0;
    if (scanf("%d", &n) != 1)
        return 0;

${comment("start_exercise_draw")}

    return 0;
}
`;
