// The system interface (WASI, preview 1) a program runs on in the page, made
// to behave as Linux does with a terminal for standard input, output and
// error. A write returns once the terminal has taken the data before it, a
// read waits for a typed line, and a sleep waits on a timer, all without
// holding up the page: the programs were made able to pause (wasm-opt's
// Asyncify), so a call that has to wait unwinds the program and is called
// again, with its answer, once the wait is over. The page runs its own
// programs on it, and the program's worker an edited one (program_worker.js).

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const ERRNO_SPIPE = 70;

const FILETYPE_CHARACTER_DEVICE = 2;
// Read, write, set flags and poll, but neither seek nor tell: a terminal.
const TERMINAL_RIGHTS = (1n << 1n) | (1n << 3n) | (1n << 6n) | (1n << 27n);

const EVENTTYPE_CLOCK = 0;
const SUBCLOCKFLAG_ABSTIME = 1;

// What a stopped program's run ends with, in place of an exit status.
export const STOPPED = "stopped";

/**
 * Where a program's standard streams go: write(bytes) and read(most) answer
 * at once or with a promise, write with nothing, read with the bytes typed,
 * none at the end of input; borrows, if they keep none of the bytes written
 * once write has returned, and answer it at once.
 * @typedef {object} Io
 * @property {(data: Uint8Array) => Promise<void> | void} write
 * @property {(most: number) => Uint8Array | Promise<Uint8Array>} read
 * @property {boolean} [borrows]
 */

/**
 * A program started: finished is a promise of its exit status, or of
 * STOPPED once stop() has been called; stackPointer() answers where its own
 * stack stands in its memory, if it tells (a compiled edit's does), which
 * is below 0 once the stack has run out.
 * @typedef {object} Program
 * @property {Promise<number | typeof STOPPED>} finished
 * @property {() => void} stop
 * @property {() => number | null} [stackPointer]
 */

/**
 * What else a program is started with: imports besides the system's, by
 * module (a recorder's hooks); attach(memory), told the program's memory
 * before it starts; and sleeps: false, for sleeps that end at once.
 * @typedef {object} StartOptions
 * @property {Record<string, Record<string, Function>>} [imports]
 * @property {(memory: WebAssembly.Memory) => void} [attach]
 * @property {boolean} [sleeps]
 */

/**
 * The program's exports that Asyncify adds, and its start.
 * @typedef {object} Pausable
 * @property {WebAssembly.Memory} memory
 * @property {() => void} _start
 * @property {(at: number) => void} asyncify_start_unwind
 * @property {() => void} asyncify_stop_unwind
 * @property {(at: number) => void} asyncify_start_rewind
 * @property {() => void} asyncify_stop_rewind
 */

/**
 * A call's answer: an errno, now or once its wait is over.
 * @typedef {number | Promise<number>} Answer
 */

/**
 * Starts a compiled program, NAME its argv[0], its streams IO.
 * @param {WebAssembly.Module} module
 * @param {string} name
 * @param {Io} io
 * @param {StartOptions} [options]
 * @returns {Program}
 */
export function startProgram(module, name, io, options = {}) {
    /** @type {Pausable} */
    let exports;
    /** @type {WebAssembly.Memory} */
    let memory;
    let unwinding = false;
    let rewinding = false;
    /** @type {Promise<number>} */
    let waitingFor; // the promise a paused call waits on
    /** @type {number} */
    let answer; // what that call returns when it is called again
    /** @type {(stopped: typeof STOPPED) => void} */
    let stopRequested = () => {};
    /** @type {Promise<typeof STOPPED>} */
    const stopped = new Promise((resolve) => (stopRequested = resolve));

    // Views of the program's memory, made anew only once it has grown, which
    // leaves the old ones empty: a program that writes a byte at a time
    // calls here millions of times.
    /** @type {Uint8Array<ArrayBuffer>} */
    let all = new Uint8Array(0);
    /** @type {DataView} */
    let data = new DataView(new ArrayBuffer(0));
    const view = () => {
        if (all.length === 0) {
            all = /** @type {Uint8Array<ArrayBuffer>} */ (new Uint8Array(memory.buffer));
            data = new DataView(memory.buffer);
        }
        return data;
    };
    /** @param {number} at @param {number} length */
    const bytes = (at, length) => {
        view();
        return all.subarray(at, at + length);
    };

    /**
     * A call that may have to wait: it answers at once, or with a promise.
     * Each such call (a write, a read, a poll) takes four numbers.
     * @param {(a: number, b: number, c: number, d: number) => Answer} call
     * @returns {(a: number, b: number, c: number, d: number) => number}
     */
    function mayWait(call) {
        return (a, b, c, d) => {
            if (rewinding) {
                exports.asyncify_stop_rewind();
                rewinding = false;
                return answer;
            }
            const result = call(a, b, c, d);
            if (!(result instanceof Promise)) return result;
            waitingFor = result;
            unwinding = true;
            exports.asyncify_start_unwind(pauseData);
            return 0;
        };
    }

    /**
     * The pieces an iovec array at `at` names: [address, length] pairs.
     * @param {number} at
     * @param {number} count
     */
    function pieces(at, count) {
        /** @type {[number, number][]} */
        const list = [];
        for (let i = 0; i < count; i++)
            list.push([view().getUint32(at + 8 * i, true), view().getUint32(at + 8 * i + 4, true)]);
        return list;
    }

    /** @type {(fd: number, iovs: number, count: number, writtenAt: number) => Answer} */
    function fd_write(fd, iovs, count, writtenAt) {
        if (fd !== 1 && fd !== 2) return ERRNO_BADF;
        // Read as it stands, with no list made: a byte's write comes here
        // as often as the program writes one.
        const at = view();
        let total = 0;
        for (let i = 0; i < count; i++) total += at.getUint32(iovs + 8 * i + 4, true);
        at.setUint32(writtenAt, total, true);
        // Streams that keep nothing they are given are given the bytes where they stand.
        // (An unbuffered stream's write is its empty buffer and the byte.)
        if (io.borrows && count <= 2) {
            const last = iovs + 8 * (count - 1);
            const lone = count === 1 || at.getUint32(iovs + 4, true) === 0;
            const from = at.getUint32(lone ? last : iovs, true);
            if (lone || at.getUint32(last + 4, true) === 0) {
                io.write(all.subarray(from, from + total));
                return ERRNO_SUCCESS;
            }
        }
        const data = new Uint8Array(total);
        let filled = 0;
        for (let i = 0; i < count; i++) {
            const from = at.getUint32(iovs + 8 * i, true);
            const length = at.getUint32(iovs + 8 * i + 4, true);
            if (length) data.set(all.subarray(from, from + length), filled);
            filled += length;
        }
        const taken = io.write(data);
        return taken ? taken.then(() => ERRNO_SUCCESS) : ERRNO_SUCCESS;
    }

    /** @type {(fd: number, iovs: number, count: number, readAt: number) => Answer} */
    function fd_read(fd, iovs, count, readAt) {
        if (fd !== 0) return ERRNO_BADF;
        const list = pieces(iovs, count);
        /** @param {Uint8Array} typed */
        const deliver = (typed) => {
            let given = 0;
            for (const [at, length] of list) {
                const part = typed.subarray(given, given + length);
                bytes(at, part.length).set(part);
                given += part.length;
            }
            view().setUint32(readAt, given, true);
            return ERRNO_SUCCESS;
        };
        const typed = io.read(list.reduce((sum, [, length]) => sum + length, 0));
        return typed instanceof Promise ? typed.then(deliver) : deliver(typed);
    }

    /** @param {number} clock */
    function now(clock) {
        return clock === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
    }

    // Sleeps are the only waits the programs poll for: a clock subscription
    // waits for its time; a descriptor, a terminal, is ready at once.
    /** @type {(inAt: number, outAt: number, count: number, eventsAt: number) => Answer} */
    function poll_oneoff(inAt, outAt, count, eventsAt) {
        /** @type {{ at: number, type: number, ms: number } | null} */
        let soonest = null;
        /** @type {{ at: number, type: number }[]} */
        const ready = [];
        for (let i = 0; i < count; i++) {
            const at = inAt + 48 * i;
            const type = view().getUint8(at + 8);
            if (type === EVENTTYPE_CLOCK) {
                const clock = view().getUint32(at + 16, true);
                let timeout = view().getBigUint64(at + 24, true);
                if (view().getUint16(at + 40, true) & SUBCLOCKFLAG_ABSTIME) timeout -= now(clock);
                const ms = Number(timeout < 0n ? 0n : timeout) / 1e6;
                if (soonest === null || ms < soonest.ms) soonest = { at, type, ms };
            } else {
                ready.push({ at, type });
            }
        }
        /** @param {{ at: number, type: number }[]} events */
        const report = (events) => {
            events.forEach(({ at, type }, i) => {
                const out = outAt + 32 * i;
                bytes(out, 32).fill(0);
                view().setBigUint64(out, view().getBigUint64(at, true), true);
                view().setUint8(out + 10, type);
            });
            view().setUint32(eventsAt, events.length, true);
            return ERRNO_SUCCESS;
        };
        if (ready.length > 0 || soonest === null) return report(ready);
        const sleep = soonest;
        if (options.sleeps === false) return report([sleep]);
        return new Promise((resolve) => setTimeout(resolve, sleep.ms)).then(() => report([sleep]));
    }

    /** @param {number} fd @param {number} at */
    function fd_fdstat_get(fd, at) {
        if (fd > 2) return ERRNO_BADF;
        bytes(at, 24).fill(0);
        view().setUint8(at, FILETYPE_CHARACTER_DEVICE);
        view().setBigUint64(at + 8, TERMINAL_RIGHTS, true);
        return ERRNO_SUCCESS;
    }

    /** @param {number} fd @param {number} at */
    function fd_filestat_get(fd, at) {
        if (fd > 2) return ERRNO_BADF;
        bytes(at, 64).fill(0);
        view().setUint8(at + 16, FILETYPE_CHARACTER_DEVICE);
        return ERRNO_SUCCESS;
    }

    const argument = new TextEncoder().encode(name + "\0");
    /** @type {Record<string, Function>} */
    const calls = {
        fd_write: mayWait(fd_write),
        fd_read: mayWait(fd_read),
        poll_oneoff: mayWait(poll_oneoff),
        fd_fdstat_get,
        fd_filestat_get,
        fd_fdstat_set_flags: (/** @type {number} */ fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SUCCESS),
        fd_seek: (/** @type {number} */ fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SPIPE),
        fd_close: (/** @type {number} */ fd) => (fd > 2 ? ERRNO_BADF : ERRNO_SUCCESS),
        fd_prestat_get: () => ERRNO_BADF,
        fd_prestat_dir_name: () => ERRNO_BADF,
        args_sizes_get: (/** @type {number} */ countAt, /** @type {number} */ sizeAt) => {
            view().setUint32(countAt, 1, true);
            view().setUint32(sizeAt, argument.length, true);
            return ERRNO_SUCCESS;
        },
        args_get: (/** @type {number} */ pointersAt, /** @type {number} */ textAt) => {
            view().setUint32(pointersAt, textAt, true);
            bytes(textAt, argument.length).set(argument);
            return ERRNO_SUCCESS;
        },
        environ_sizes_get: (/** @type {number} */ countAt, /** @type {number} */ sizeAt) => {
            view().setUint32(countAt, 0, true);
            view().setUint32(sizeAt, 0, true);
            return ERRNO_SUCCESS;
        },
        environ_get: () => ERRNO_SUCCESS,
        clock_time_get: (/** @type {number} */ clock, /** @type {bigint} */ precision, /** @type {number} */ at) => {
            view().setBigUint64(at, now(clock), true);
            return ERRNO_SUCCESS;
        },
        clock_res_get: (/** @type {number} */ clock, /** @type {number} */ at) => {
            view().setBigUint64(at, 1000n, true);
            return ERRNO_SUCCESS;
        },
        random_get: (/** @type {number} */ at, /** @type {number} */ length) => {
            for (let done = 0; done < length; done += 65536)
                crypto.getRandomValues(bytes(at + done, Math.min(65536, length - done)));
            return ERRNO_SUCCESS;
        },
        sched_yield: () => ERRNO_SUCCESS,
        proc_exit: (/** @type {number} */ status) => {
            throw { exitStatus: status };
        },
    };
    // Anything else the C library may ask for is not there, as on a system without it.
    /** @type {Record<string, Record<string, Function>>} */
    const imports = {};
    for (const { module: from, name: call } of WebAssembly.Module.imports(module))
        (imports[from] ??= {})[call] = options.imports?.[from]?.[call] ?? calls[call] ?? (() => ERRNO_NOSYS);

    const instance = new WebAssembly.Instance(module, imports);
    exports = /** @type {Pausable} */ (/** @type {unknown} */ (instance.exports));
    memory = exports.memory;
    options.attach?.(memory);
    // A page of memory above the program's own keeps its calls while it is
    // paused: eight bytes of bounds, then room for the calls.
    const pauseData = memory.grow(1) * 65536;
    view().setUint32(pauseData, pauseData + 8, true);
    view().setUint32(pauseData + 4, pauseData + 65536, true);

    async function run() {
        for (;;) {
            try {
                exports._start();
            } catch (error) {
                const exit = /** @type {{ exitStatus?: number } | null} */ (error);
                if (exit && exit.exitStatus !== undefined) return exit.exitStatus;
                throw error;
            }
            if (!unwinding) return 0;
            exports.asyncify_stop_unwind();
            unwinding = false;
            const result = await Promise.race([waitingFor, stopped]);
            if (result === STOPPED) return STOPPED;
            answer = result;
            rewinding = true;
            exports.asyncify_start_rewind(pauseData);
        }
    }

    const stack = /** @type {{ __stack_pointer?: WebAssembly.Global }} */ (instance.exports).__stack_pointer;
    return {
        finished: run(),
        stop: () => stopRequested(STOPPED),
        stackPointer: () => (stack ? Number(stack.value) : null),
    };
}
