// A recording's steps as a reader numbers them. A recording holds its
// steps one after another, step k being steps[k - 1]; but a long run is
// held from a step of its own (the first it holds standing for those
// before), and several runs may be held one after another, each numbered
// on from the last, so the step a reader sees and addresses may be
// another number. The recording's `numbers` say where: each [held, shown]
// pair gives the number shown for the step held at `held`, and the steps
// after it, up to the next pair, follow on by one. Without them the two
// are the same. The player numbers steps so, and Practice its links.

/**
 * The numbering of RECORDING's steps: shown(k), the number a reader sees
 * for held step k (0 for none yet), and held(n), the held step shown as n,
 * or the nearest held one; and whether the first held step stands for
 * others before it.
 * @param {{ numbers?: [held: number, shown: number][], steps: unknown[] }} recording
 */
export function stepNumbers({ numbers = [], steps }) {
    /**
     * @param {number} k
     * @returns {number}
     */
    function shown(k) {
        let found = null;
        for (const pair of numbers) if (pair[0] <= k) found = pair;
        return found ? found[1] + (k - found[0]) : k;
    }
    /**
     * @param {number} n
     * @returns {number}
     */
    function held(n) {
        if (!numbers.length) return Math.min(Math.max(n, 0), steps.length);
        let best = numbers[0][0];
        for (let i = 0; i < numbers.length; i++) {
            const [at, from] = numbers[i];
            const end = i + 1 < numbers.length ? numbers[i + 1][0] - 1 : steps.length;
            if (n >= from && n <= from + (end - at)) return at + (n - from);
            if (n > from + (end - at)) best = end;
        }
        return best;
    }
    return { shown, held, windowed: numbers.length > 0 && numbers[0][1] > 1 };
}
