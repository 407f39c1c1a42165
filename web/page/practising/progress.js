// What a learner has drawn: each picture and way whose attempt was checked
// the same (or the same picture) and drawn the way chosen, kept in the
// browser, and marked in the page's table of them (table[data-progress],
// a cell for each picture and way, in the page as it loads, which says
// "solved" or "not yet" as its data-done is yes or no).

const KEPT = "textpictures:solved";

/** @returns {string[]} each "NAME/WAY" solved */
function solved() {
    try {
        const kept = JSON.parse(localStorage.getItem(KEPT) ?? "[]");
        return Array.isArray(kept) ? kept.filter((pair) => typeof pair === "string") : [];
    } catch {
        return [];
    }
}

// Marks in the table each picture and way solved.
export function markProgress() {
    const done = new Set(solved());
    for (const cell of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll("[data-progress] td"))) {
        const yes = done.has(`${cell.dataset.picture}/${cell.dataset.way}`);
        cell.dataset.done = yes ? "yes" : "no";
    }
}

/**
 * Keeps NAME drawn the WAY given as solved, and marks it.
 * @param {string} name
 * @param {string} way
 */
export function keepSolved(name, way) {
    const done = new Set(solved());
    done.add(`${name}/${way}`);
    try {
        localStorage.setItem(KEPT, JSON.stringify([...done].sort()));
    } catch {
        // A browser that keeps nothing marks it for this visit alone.
        const cell = document.querySelector(`[data-progress] td[data-picture="${name}"][data-way="${way}"]`);
        if (cell instanceof HTMLElement) cell.dataset.done = "yes";
        return;
    }
    markProgress();
}
