// What the browser keeps of the exercises: those opened or made here, each
// by its address and title, listed in the exercise section; and those
// solved, each by the name or the data of its address, marked in the
// contents' list of the page's own set and in that list. It loads with the
// page, so that both show as it opens.

const OPENED = "textpictures:exercises";
const SOLVED = "textpictures:exercises-solved";

/**
 * The list kept under KEY, or none.
 * @param {string} key
 * @returns {unknown[]}
 */
function keptList(key) {
    try {
        const kept = JSON.parse(localStorage.getItem(key) ?? "[]");
        return Array.isArray(kept) ? kept : [];
    } catch {
        return [];
    }
}

/**
 * Keeps LIST under KEY, if the browser keeps anything.
 * @param {string} key
 * @param {unknown[]} list
 */
function keep(key, list) {
    try {
        localStorage.setItem(key, JSON.stringify(list));
    } catch {
        // Kept for this visit alone, in the page as it stands.
    }
}

/** @returns {{ key: string, title: string }[]} */
const opened = () =>
    /** @type {{ key: string, title: string }[]} */ (
        keptList(OPENED).filter((kept) => {
            const one = /** @type {{ key?: unknown, title?: unknown } | null} */ (kept);
            return typeof one?.key === "string" && typeof one.title === "string" && /^[\w-]+$/.test(one.key);
        })
    );

/** @returns {Set<string>} */
const solved = () => new Set(/** @type {string[]} */ (keptList(SOLVED).filter((key) => typeof key === "string")));

// Marks the set's exercises solved in the contents, and lists those opened.
export function showKept() {
    const done = solved();
    for (const link of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll("[data-exercises] a"))) {
        const item = /** @type {HTMLElement} */ (link.parentElement);
        item.dataset.done = done.has(link.dataset.exercise ?? "") ? "yes" : "no";
    }
    const list = document.querySelector("[data-kept-exercises]");
    if (!list) return;
    const all = opened();
    /** @type {HTMLElement} */ (list.parentElement).hidden = all.length === 0;
    list.replaceChildren(
        ...all.map(({ key, title }) => {
            const item = document.createElement("li");
            item.dataset.done = done.has(key) ? "yes" : "no";
            const link = document.createElement("a");
            link.href = `#exercise/${key}`;
            link.textContent = title;
            item.append(link);
            return item;
        }),
    );
}

/**
 * Keeps the exercise at KEY, called TITLE, as opened, the latest first.
 * @param {string} key
 * @param {string} title
 */
export function keepOpened(key, title) {
    keep(OPENED, [{ key, title }, ...opened().filter((one) => one.key !== key)].slice(0, 50));
    showKept();
}

/**
 * Keeps the exercise at KEY as solved.
 * @param {string} key
 */
export function keepSolved(key) {
    keep(SOLVED, [...solved().add(key)].sort());
    showKept();
}
