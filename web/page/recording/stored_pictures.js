// Whether a run drew its pictures the canvas's way: each picture whole in
// the program's memory before any of it was written. A recorder that
// watches pictures (recorder.js) tells this what the program writes, as it
// writes it, with the program's memory at hand. It keeps the memory as the
// program began, and again at the first cell each picture writes; once the
// run is over, it looks for every row of each picture in what the program
// had stored by then: the bytes that differ from those it began with. Any
// array will do, of any name, global, static or local, and the characters
// of a std::string or a vector, wherever they are.
//
// A picture's cells are its stars and blanks: those of writes made of
// stars, blanks and line feeds alone, so that a prompt's words and blanks
// are not cells. A move of the cursor (drain's, before each frame) begins a
// new picture. Each row of a picture, its cells between two line feeds of
// the output, must stand in memory on its own: two rows the same are two
// places, as in a canvas.

/** @typedef {Omit<import("../playing/recording_format.js").StoredPicture, "array">} StoredPicture */

/**
 * A picture being watched: the memory at its first cell, once it has
 * written one, and its rows, each by its row in the whole output, with
 * its cells.
 * @typedef {{ at: Uint8Array | null, rows: { row: number, cells: number[] }[] }} Picture
 */

const STAR = 0x2a;
const BLANK = 0x20;
const LINE_FEED = 0x0a;
const ESCAPE = 0x1b;

/**
 * Whether BYTES are cells alone: stars, blanks and line feeds, with a star
 * or a blank among them.
 * @param {Uint8Array} bytes
 */
function cellsAlone(bytes) {
    let cells = false;
    for (const byte of bytes) {
        if (byte === STAR || byte === BLANK) cells = true;
        else if (byte !== LINE_FEED) return false;
    }
    return cells;
}

/**
 * A watch over the pictures a program writes, whose memory MEMORY() gives.
 * @param {() => WebAssembly.Memory} memory
 */
export function pictureWatch(memory) {
    const first = new Uint8Array(memory().buffer).slice(); // the memory as the program began
    /** @type {Picture[]} */
    const pictures = [];
    let row = 1; // the output's row being written
    let picture = newPicture();

    function newPicture() {
        /** @type {Picture} */
        const made = { at: null, rows: [] };
        pictures.push(made);
        return made;
    }

    /** @param {number} byte */
    function cell(byte) {
        // The memory as it stands at the picture's first cell.
        picture.at ??= new Uint8Array(memory().buffer).slice();
        let last = picture.rows.at(-1);
        if (last?.row !== row) {
            last = { row, cells: [] };
            picture.rows.push(last);
        }
        last.cells.push(byte);
    }

    return {
        /** @param {Uint8Array} bytes */
        write(bytes) {
            const cells = cellsAlone(bytes);
            for (const byte of bytes) {
                if (byte === LINE_FEED) row++;
                else if (byte === ESCAPE && picture.at) picture = newPicture();
                else if (cells && (byte === STAR || byte === BLANK)) cell(byte);
            }
        },
        /** @returns {StoredPicture[]} */
        pictures: () =>
            pictures.filter(({ at }) => at).map(({ at, rows }) => found(first, /** @type {Uint8Array} */ (at), rows)),
    };
}

/**
 * Where each of ROWS stands in AT, in bytes that differ from BEFORE: the
 * longest rows are placed first, each at the first place no other holds.
 * @param {Uint8Array} before
 * @param {Uint8Array} at
 * @param {{ row: number, cells: number[] }[]} rows
 * @returns {StoredPicture}
 */
function found(before, at, rows) {
    const stored = storedRuns(before, at);
    /** @type {[start: number, end: number][]} */
    const taken = [];
    const free = (/** @type {number} */ start, /** @type {number} */ end) =>
        taken.every(([from, to]) => end <= from || start >= to);
    /** @type {Map<number, number>} */
    const placed = new Map();
    const longestFirst = [...rows.keys()].sort((a, b) => rows[b].cells.length - rows[a].cells.length || a - b);
    for (const index of longestFirst) {
        const { cells } = rows[index];
        const place = findIn(at, stored, cells, free);
        if (place === null)
            return {
                rows: rows.length,
                missing: { row: rows[index].row, cells: String.fromCharCode(...cells) },
                at: null,
            };
        taken.push([place, place + cells.length]);
        placed.set(index, place);
    }
    return { rows: rows.length, missing: null, at: placed.get(0) ?? null };
}

/**
 * The runs of bytes of AT that differ from BEFORE (past its end, from 0),
 * each [start, end].
 * @param {Uint8Array} before
 * @param {Uint8Array} at
 * @returns {[number, number][]}
 */
function storedRuns(before, at) {
    /** @type {[number, number][]} */
    const runs = [];
    let start = -1;
    for (let i = 0; i <= at.length; i++) {
        const changed = i < at.length && at[i] !== (before[i] ?? 0);
        if (changed && start < 0) start = i;
        else if (!changed && start >= 0) {
            runs.push([start, i]);
            start = -1;
        }
    }
    return runs;
}

/**
 * The first place in AT, inside one of the RUNS, where CELLS stand and
 * FREE allows; or null.
 * @param {Uint8Array} at
 * @param {[number, number][]} runs
 * @param {number[]} cells
 * @param {(start: number, end: number) => boolean} free
 */
function findIn(at, runs, cells, free) {
    for (const [start, end] of runs) {
        for (let place = start; place + cells.length <= end; place++) {
            if (at[place] !== cells[0]) continue;
            let i = 1;
            while (i < cells.length && at[place + i] === cells[i]) i++;
            if (i === cells.length && free(place, place + cells.length)) return place;
        }
    }
    return null;
}
