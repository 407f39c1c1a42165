// What a terminal's line discipline does in canonical mode, with Linux's
// usual settings: typed characters are echoed and gathered into a line, and
// a program's read gets nothing until the line ends. Backspace erases the
// last character and Ctrl-U the whole line; Enter ends the line with a line
// feed; Ctrl-D hands over what is gathered, and at the start of a line is the
// end of input; Ctrl-C shows ^C, drops what is typed and interrupts the
// program. Other control characters are echoed as ^X and kept.

/**
 * The columns a character takes on a terminal: two for Hangul and the other
 * wide East Asian scripts, whose erasing takes two backspaces.
 * @param {string} character
 */
export function columns(character) {
    const code = /** @type {number} */ (character.codePointAt(0));
    const wide =
        (code >= 0x1100 && code <= 0x115f) ||
        (code >= 0x2e80 && code <= 0xa4cf) ||
        (code >= 0xac00 && code <= 0xd7a3) ||
        (code >= 0xf900 && code <= 0xfaff) ||
        (code >= 0xfe30 && code <= 0xfe4f) ||
        (code >= 0xff00 && code <= 0xff60) ||
        (code >= 0xffe0 && code <= 0xffe6) ||
        (code >= 0x1f300 && code <= 0x1faff) ||
        (code >= 0x20000 && code <= 0x3fffd);
    return wide ? 2 : 1;
}

/**
 * How a character is echoed: control characters as ^X, two columns.
 * @param {string} character
 */
function shown(character) {
    const code = /** @type {number} */ (character.codePointAt(0));
    if (code < 0x20) return "^" + String.fromCharCode(code + 0x40);
    if (code === 0x7f) return "^?";
    return character;
}

/**
 * A terminal's line discipline: type takes what the keyboard sends; read
 * answers with up to `most` bytes of ended lines, or a promise of them when
 * none are ready, and an empty array for the end of input.
 * @typedef {object} LineDiscipline
 * @property {(data: string) => void} type
 * @property {(most: number) => Uint8Array | Promise<Uint8Array>} read
 */

/**
 * The line discipline of a terminal: echo(text) shows text on it;
 * interrupt() ends the program.
 * @param {(text: string) => unknown} echo
 * @param {() => void} interrupt
 * @returns {LineDiscipline}
 */
export function lineDiscipline(echo, interrupt) {
    const encoder = new TextEncoder();
    /** @type {string[]} */
    let line = []; // the characters of the line being typed
    /** @type {Uint8Array[]} */
    const ended = []; // lines handed over, as bytes; an empty one is the end of input
    /** @type {(() => void) | null} */
    let wake = null; // a read waiting for a line

    /** @param {Uint8Array} bytes */
    function handOver(bytes) {
        ended.push(bytes);
        if (wake) wake();
    }

    /** @param {number} count */
    function erase(count) {
        for (const character of line.splice(line.length - count))
            echo("\b \b".repeat(shown(character) === character ? columns(character) : 2));
    }

    /** @param {string} data */
    function type(data) {
        for (const character of data) {
            if (character === "\r" || character === "\n") {
                echo("\r\n");
                handOver(encoder.encode(line.join("") + "\n"));
                line = [];
            } else if (character === "\x7f" || character === "\b") {
                erase(Math.min(1, line.length));
            } else if (character === "\x15") {
                erase(line.length);
            } else if (character === "\x04") {
                handOver(encoder.encode(line.join("")));
                line = [];
            } else if (character === "\x03") {
                echo("^C");
                line = [];
                ended.length = 0;
                interrupt();
            } else {
                echo(shown(character));
                line.push(character);
            }
        }
    }

    /** @param {number} most */
    function take(most) {
        const first = ended[0];
        if (first.length <= most) return /** @type {Uint8Array} */ (ended.shift());
        ended[0] = first.subarray(most);
        return first.subarray(0, most);
    }

    /** @param {number} most */
    function read(most) {
        if (ended.length > 0) return take(most);
        return new Promise(
            /** @param {(bytes: Uint8Array) => void} resolve */ (resolve) => {
                wake = () => {
                    wake = null;
                    resolve(take(most));
                };
            },
        );
    }

    return { type, read };
}
