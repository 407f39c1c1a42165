// The form of a recorded run, as the build writes it (web/make/record.py),
// as the page writes an edited run's (../recording/recorder.js), and as the
// player reads it (recording.js): the contract between them, in types alone.
export {};

/**
 * A recorded run.
 * @typedef {object} Recording
 * @property {string} [program] the program that ran
 * @property {string} [typed] the input it read, which the terminal echoed
 * @property {string[]} files the files its steps ran in, the program's own source first
 * @property {Record<string, Record<string, string>>} text each header line a step ran, by file and line
 * @property {[name: string, args: string[]][]} functions its functions in the order first called, each with its arguments' names
 * @property {Step[]} steps
 * @property {boolean} [capped] whether it stopped at its cap (an edited run's)
 * @property {StoredPicture[]} [pictures] of a run recorded to be judged, each picture it wrote as found in what it had stored before
 * @property {Canvas[]} [canvases] the program's arrays of characters it stored into, by the number its steps' stores give
 * @property {[held: number, shown: number][]} [numbers] where the steps held are numbered otherwise than by their place (step_numbers.js): a long run held from a step of its own, or runs held one after another
 * @property {number} [total] how many steps the run took, where it ended and was not cut short (an edited run's)
 * @property {CrashSite} [crash] where a crash left the run (an edited run's)
 * @property {number[]} [writers] the step of the run that wrote each byte of output its recorder was asked about
 */

/**
 * Where a crash left a run: the line of the step under way; that step, as
 * counted in the run; how many calls were under way; and the innermost
 * call's function, with how many of the calls under way were its.
 * @typedef {object} CrashSite
 * @property {number | [file: number, line: number]} line
 * @property {number} step
 * @property {number} depth
 * @property {string} fn
 * @property {number} calls
 */

/**
 * An array of characters a run stored into, as rows and columns: its
 * name, and how many rows of how many columns it has.
 * @typedef {{ name: string, rows: number, cols: number }} Canvas
 */

/**
 * A character stored into an array of characters: the array's number
 * among the recording's canvases, the row and column stored into, and the
 * character it holds once stored ("\u0000" for a NUL).
 * @typedef {[canvas: number, row: number, col: number, ch: string]} Stored
 */

/**
 * A picture a run wrote, as found in what the program had stored in its
 * memory before the picture's first cell: how many rows it has; the first
 * row not found there, by its row in the whole output (from 1) and its
 * cells, or null when every row was; the address of its first row, and
 * the named array that holds it, if one does; and, in runs recorded one
 * after another as one recording, which run (from 0) wrote it.
 * @typedef {object} StoredPicture
 * @property {number} rows
 * @property {{ row: number, cells: string } | null} missing
 * @property {number | null} at
 * @property {string | null} array
 * @property {number} [run]
 */

/**
 * A step: the line it ran, of the program's own source or [file, line] of
 * a header; the bytes it produced; what it did to the calls under way; and
 * its notes. What follows the line may be left off when empty.
 * @typedef {[line: number | [file: number, line: number], bytes?: string, operations?: Operation[], notes?: Notes]} Step
 */

/**
 * What a step did to the calls under way: [0, n] returned from the n
 * innermost; [1, function, ...arguments] called the function of that index
 * in the recording's functions; [2, depth, name, value] gave the argument
 * or local of that name in the call at that depth its value, showing it;
 * [3, depth, name] stopped showing it, its scope left.
 * @typedef {[0, number] | [1, number, ...Value[]] | [2, number, string, Value] | [3, number, string]} Operation
 */

/**
 * A value as the player shows it.
 * @typedef {string | number} Value
 */

/**
 * A step's notes: r, what the call that returned in it gave back; R, that
 * its line goes on after a call that returned; s, the step that stored the
 * canvas cell whose byte it wrote; t, the input it read; c, the characters
 * it stored into the run's canvases.
 * @typedef {object} Notes
 * @property {Value} [r]
 * @property {1} [R]
 * @property {number} [s]
 * @property {string} [t]
 * @property {Stored[]} [c]
 */
