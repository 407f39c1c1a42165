// The listing an edited run's player shows in place of the editor: the
// edited source, coloured as the editor colours it.
import { cppLanguage } from "@codemirror/lang-cpp";
import { classHighlighter, highlightCode } from "@lezer/highlight";
import { escapeHtml } from "../running/index.js";

/**
 * The listing of SOURCE, as the page's own listings are made.
 * @param {string} source
 */
export function editedListing(source) {
    const listing = document.createElement("pre");
    listing.className = "listing edited-listing";
    listing.tabIndex = 0;
    const code = document.createElement("code");
    /** @type {string[]} */
    const parts = [];
    const tree = cppLanguage.parser.parse(source);
    highlightCode(
        source,
        tree,
        classHighlighter,
        (part, classes) =>
            parts.push(classes ? `<span class="${classes}">${escapeHtml(part)}</span>` : escapeHtml(part)),
        () => parts.push("\n"),
    );
    code.innerHTML = parts.join("");
    listing.append(code);
    return listing;
}
