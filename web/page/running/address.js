// The address follows what the reader last moved, a player's step or an
// editor's text, though not more often than four times a second, as often
// as a browser lets a page change it; an address that a link or the reader
// gives meanwhile stands. The players and the editors share this one
// follower, so that an editor's address, asked for as a player opens over
// it, never stands in place of the player's step.

/** @type {ReturnType<typeof setTimeout> | undefined} */
let timer;
let addressed = 0;

/**
 * Puts ADDRESS in the address bar, in place of what is there, once WAIT ms
 * have passed with nothing else asked for, unless the address has changed
 * meanwhile.
 * @param {string} address
 * @param {number} [wait]
 */
export function followInAddress(address, wait = 0) {
    clearTimeout(timer);
    const given = location.hash;
    timer = setTimeout(
        () => {
            if (location.hash !== given) return;
            addressed = Date.now();
            history.replaceState(null, "", address);
        },
        Math.max(wait, addressed + 250 - Date.now()),
    );
}
