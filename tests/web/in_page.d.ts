// What the functions the page's tests run in the page find there: the
// page's parts, as they stand on its window, and what the tests themselves
// put on the window to follow the page by. The page's markup holds HTML
// elements only, and what a test's selector names is there: a test that
// finds it missing fails where it looks.

interface Window {
    // The page, and each of its parts once loaded, as loading.js says; the
    // tests reach into them as they please.
    textpictures: { page: any; xterm?: any; player?: any; editor?: any; recording?: any };
    // axe-core, once the accessibility check has put it in the page.
    axe: { run(context: Document, options: object): Promise<{ violations: AxeViolation[] }> };
    // The bytes each edited run wrote, in the order started (editing.mjs).
    editedRuns: number[][];
    // The run workers started (clicks.mjs).
    runWorkers: number;
    // drain's screens as they came, each with when (running.mjs).
    drainScreens: [string, number][];
    // What went wrong in the page (webkit_tab.mjs).
    pageProblems: string[];
    // When funnel's edited run was first counted (visit-figures.mjs).
    counted: number | null;
}

declare var textpictures: Window["textpictures"];
declare var pageProblems: string[];

interface AxeViolation {
    id: string;
    help: string;
    nodes: { target: string[]; any: { message: string }[]; all: { message: string }[]; none: { message: string }[] }[];
}

interface ParentNode {
    querySelector<E extends Element = HTMLElement>(selectors: string): E;
    querySelectorAll<E extends Element = HTMLElement>(selectors: string): NodeListOf<E>;
}

interface Document {
    getElementById(elementId: string): HTMLElement;
}
