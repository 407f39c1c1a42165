// An exercise's statement, as the page shows it: its paragraphs, split at
// blank lines, each as written, and each picture in it (a block of stars,
// blanks and the dots that stand for blanks) as it is printed.
import { escapeHtml } from "../running/index.js";

/**
 * STATEMENT as HTML.
 * @param {string} statement
 */
export function statementHtml(statement) {
    return statement
        .replace(/^\n+|\s+$/g, "")
        .split(/\n[ \t]*\n/)
        .map((block) =>
            /^[*· .#\n]+$/.test(block) && block.includes("*")
                ? `<pre class="statement-picture">${escapeHtml(block)}</pre>`
                : `<p>${escapeHtml(block)}</p>`,
        )
        .join("\n");
}
