// A program's writes gathered to be handed on as one: a program may write a
// byte at a time, tens of thousands of times a second, and every message
// that crosses to the page costs it time.

/**
 * Writes gathered in order: add() one, size the bytes gathered, and take()
 * answers them all as one, gathering afresh.
 */
export function gatheredWrites() {
    /** @type {Uint8Array[]} */
    let parts = [];
    let size = 0;
    return {
        /** @param {Uint8Array} data */
        add(data) {
            parts.push(data);
            size += data.length;
        },
        get size() {
            return size;
        },
        take() {
            const data = new Uint8Array(size);
            let at = 0;
            for (const part of parts) {
                data.set(part, at);
                at += part.length;
            }
            parts = [];
            size = 0;
            return data;
        },
    };
}
