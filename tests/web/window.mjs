// What the page leaves on its window:
//   names    once a player and an editor have opened, the page has added
//            at most six names to its window, of those a blank frame's has:
//            its parts stand there under one name, and share nothing else
//            through the global scope.
import { inView } from "./section.mjs";

const MOST_NAMES = 6;

// Runs in the page: the names on its window that a blank frame's window has
// not, but for a driver's own (puppeteer's queries by ARIA role).
function addedNames() {
    const own = Object.getOwnPropertyNames(window);
    const frame = document.createElement("iframe");
    document.body.append(frame);
    const blank = new Set(Object.getOwnPropertyNames(/** @type {Window} */ (frame.contentWindow)));
    frame.remove();
    return own.filter((name) => !blank.has(name) && !/^\d+$/.test(name) && !/ariaQuerySelector/.test(name));
}

/** @type {import("./browsers.mjs").Group} */
export async function names(tab) {
    await tab.evaluate(() => {
        location.hash = "#apex/step/0";
    });
    await tab.waitFor(() => document.querySelector("#apex .player"));
    await inView(tab, "funnel");
    await tab.evaluate(() => document.querySelector('#funnel .edit[aria-pressed="false"]')?.click());
    await tab.waitFor(() => document.querySelector('#funnel [contenteditable="true"]'));
    const added = await tab.evaluate(addedNames);
    await tab.evaluate(() => document.querySelector("#apex .close")?.click());
    return added.length > MOST_NAMES ? [`the page added ${added.length} names to its window: ${added.join(", ")}`] : [];
}
