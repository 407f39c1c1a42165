// The arrays of characters a program stores into, as a canvas view shows
// them (../playing/canvas_view.js): every named array whose elements are
// single characters, global, static or local, each as rows of its first
// level's elements (a one-level array is one row), and each byte stored
// into one of them, at its row and column, with the character it holds
// once stored. The recorder (recorder.js) tells it where each array is, as
// main begins (globals) or as a local is declared, and each store; it
// hands the recorder a step's stores once the step is done.

/** @typedef {import("./instrument.js").Table} Table */
/** @typedef {import("../playing/recording_format.js").Canvas} Canvas */
/** @typedef {import("../playing/recording_format.js").Stored} Stored */

/** @param {Table} table */
export function canvasWatch(table) {
    /** @type {{ key: string, start: number, size: number, row: number }[]} */
    let arrays = []; // where each array is, and its row's bytes
    /** @type {Canvas[]} */
    const canvases = []; // each array stored into, by its number
    /** @type {Map<string, number>} */
    const numbers = new Map(); // each array's number, by a global's or a local's index
    /** @type {Stored[]} */
    let stores = []; // the stores of the step under way

    /**
     * An array of characters, at START and SIZE bytes long, its first level's
     * elements ELEMENT bytes each; a local's place, once its call is over,
     * may be another's.
     * @param {string} key
     * @param {string} name
     * @param {number} start
     * @param {number} size
     * @param {number} element
     */
    function add(key, name, start, size, element) {
        const row = element > 1 ? element : size;
        arrays = arrays.filter((array) => array.start + array.size <= start || array.start >= start + size);
        arrays.push({ key, start, size, row });
        if (!numbers.has(key)) {
            numbers.set(key, canvases.length);
            canvases.push({ name, rows: Math.max(1, size / row), cols: row });
        }
    }

    return {
        /**
         * @param {number} index
         * @param {number} address
         */
        global(index, address) {
            const { name, size, element, cell } = table.globals[index];
            if (cell === 1) add(`g${index}`, name, address, size, element);
        },
        /**
         * @param {number} variable
         * @param {number} address
         */
        declare(variable, address) {
            const { name, size, array } = table.variables[variable];
            if (array?.cell === 1) add(`v${variable}`, name, address, size, array.element);
        },
        /**
         * @param {number} address
         * @param {number} byte what it holds, once stored
         */
        store(address, byte) {
            const array = arrays.find(({ start, size }) => address >= start && address < start + size);
            if (!array) return;
            const offset = address - array.start;
            const number = /** @type {number} */ (numbers.get(array.key));
            stores.push([number, Math.floor(offset / array.row), offset % array.row, String.fromCharCode(byte)]);
        },
        // The stores of the step just done, which the next step's are not.
        take() {
            const taken = stores;
            stores = [];
            return taken;
        },
        canvases: () => canvases,
    };
}
