// An edited program may draw a bigger picture than its own: its terminal
// grows to what it writes, up to 200 columns and 100 rows, and scrolls
// beyond them. Each write is read for where it takes the cursor before the
// terminal is given it, so that no row wraps that a wider terminal keeps
// whole. Rows are added at most ten times a second, as each resize lays the
// page out again: meanwhile the terminal scrolls, and the rows it grows by
// bring back from its scrollback what scrolled off its top.
import { columns, resizeTerminal } from "../running/index.js";

const MOST_COLUMNS = 200;
const MOST_ROWS = 100;

/**
 * Answers the function that sees each write to the section's TERMINAL
 * (text, or bytes of UTF-8) and grows the terminal to take it; its
 * finish() adds at once the rows still to come.
 * @param {HTMLElement} section
 * @param {import("@xterm/xterm").Terminal} terminal
 * @returns {((data: Uint8Array | string) => void) & { finish: () => void }}
 */
export function growingTerminal(section, terminal) {
    const decoder = new TextDecoder();
    let row = 0;
    let col = 0;
    let wanted = terminal.rows; // the rows the writes so far want
    /** @type {ReturnType<typeof setTimeout> | null} */
    let growing = null; // the coming resize that adds them
    const grow = () => {
        clearTimeout(growing ?? undefined);
        growing = null;
        if (wanted > terminal.rows) resizeTerminal(section, terminal, terminal.cols, wanted);
    };
    /** @param {Uint8Array | string} data */
    const written = (data) => {
        const written = typeof data === "string" ? data : decoder.decode(data, { stream: true });
        let cols = terminal.cols;
        let rows = terminal.rows;
        // A program may write megabytes without end: the characters are
        // read as codes, and only an escape is matched as a sequence.
        for (let i = 0; i < written.length;) {
            const code = /** @type {number} */ (written.codePointAt(i));
            if (code === 0x1b) {
                /* eslint-disable no-control-regex -- a control sequence begins with ESC */
                const move = /^\x1b\[(\d*);(\d*)[fH]/.exec(written.slice(i, i + 16));
                const other = /** @type {RegExpExecArray} */ (
                    /^\x1b(?:\[[\d;?]*[@-~])?/.exec(written.slice(i, i + 16))
                );
                /* eslint-enable no-control-regex */
                if (move) {
                    row = Math.max(Number(move[1]), 1) - 1;
                    col = Math.max(Number(move[2]), 1) - 1;
                }
                i += (move ?? other)[0].length;
            } else {
                i += code > 0xffff ? 2 : 1;
                if (code === 0x0a) {
                    row++;
                    col = 0;
                } else if (code === 0x0d) {
                    col = 0;
                } else if (code === 0x08) {
                    col = Math.max(col - 1, 0);
                } else if (code >= 0x20) {
                    col += code < 0x7f ? 1 : columns(String.fromCodePoint(code));
                }
            }
            cols = Math.max(cols, Math.min(col, MOST_COLUMNS));
            rows = Math.max(rows, Math.min(row + 1, MOST_ROWS));
        }
        wanted = Math.max(wanted, rows);
        if (cols > terminal.cols) resizeTerminal(section, terminal, cols, Math.max(terminal.rows, wanted));
        else if (wanted > terminal.rows) growing ??= setTimeout(grow, 100);
    };
    return Object.assign(written, { finish: grow });
}
