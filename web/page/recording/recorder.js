// The recorder: the hooks a program instrumented by instrument.js calls as
// it runs, which write its run in the form the player reads (the same as
// the build-time recording's; see recording.js). A step runs from the start
// of one line to the start of the next, to the entry of one of the
// program's functions, or to a return into the middle of a line; a line
// that starts again without another between (a loop on one line) is a new
// step too. After each step it notes the calls under way, each with its
// arguments and the locals whose declarations have run, read from the
// program's memory; what a call that returned gave back; the bytes the
// step wrote, and the input it read; the step that stored the byte a step
// that wrote last read, from any array or string of the program, as a
// canvas program's printed cell leads to the step that stored it; and the
// characters each step stored into the program's arrays of characters,
// for a view of its canvas (canvases.js).
//
// makeRecorder(table, { cap, send, watch, from, bytes, until }) answers
// { imports, attach, write, read, finish }: imports.record are the hooks;
// attach(memory) is called once the program has its memory; write(bytes)
// and read(bytes) are told what the program writes and reads; finish()
// ends the recording. With watch, it also looks for each picture the
// program writes in what it had stored before it (stored_pictures.js), and
// its facts say what it found. Finished steps go to send(steps) some
// thousands at a time. The recording stops once it holds cap steps, or
// once the clock passes until: the hook that would begin the next step
// throws CAPPED.
//
// A long run is recorded from a step of its own: the first `from` steps are
// only counted, as fast as the hooks can be, and the recording begins with
// one step that stands for them all: the calls under way at its end, with
// their values, and the last of what they wrote (windowed). Its facts say
// from which step it holds, how many steps the run took if it ended, where
// a crash left it (the line, and the calls under way), and the step that
// wrote each byte of its output that `bytes` asks about, counted or
// recorded.
//
// It is a script of its own, recorder.js, which the program's worker
// imports when it first records a run.
import { canvasWatch } from "./canvases.js";
import { passedHooks } from "./passed_hooks.js";
import { pictureWatch } from "./stored_pictures.js";

/** @typedef {import("./instrument.js").Table} Table */
/** @typedef {import("../playing/recording_format.js").Step} Step */
/** @typedef {import("../playing/recording_format.js").Operation} Operation */
/** @typedef {import("../playing/recording_format.js").Notes} Notes */
/** @typedef {import("../playing/recording_format.js").Value} Value */

/**
 * The step being recorded: what it did to the calls, the bytes it
 * produced, its notes, the depth of the call it began in, and its file (0,
 * the program's own source, left off) and line.
 * @typedef {object} StepUnderWay
 * @property {Operation[]} ops
 * @property {string} text
 * @property {Notes} notes
 * @property {number} depth
 * @property {number} [file]
 * @property {number | null} line
 */

/**
 * A call under way: its function; the addresses of its arguments and
 * locals declared, and those it shows with their values; the scope and
 * line it is at; and, until the step it began in is done, the operation
 * that entered it, which its arguments' values are added to.
 * @typedef {object} Frame
 * @property {number} fn
 * @property {Map<number, number>} at
 * @property {Map<number, Value | undefined>} shown
 * @property {number} scope
 * @property {number | null} line
 * @property {[1, number, ...Value[]] | null} entry
 */

export const CAPPED = "capped";

/**
 * Where a crash left a run: the line of the step under way, the calls
 * under way, and the innermost one's function, with how many of those
 * calls are its.
 * @typedef {import("../playing/recording_format.js").CrashSite} CrashSite
 */

// The most a windowed recording's first step keeps of what was written
// before it: enough for any screen the player shows.
const TAIL = 65536;

/**
 * What a recorder is told besides its table: the most steps it holds, and
 * where finished ones go, how many at a time; whether it watches the
 * pictures written; the steps only counted before it records; the bytes of
 * output whose writers it notes, in order; and the time it stops at, by
 * the worker's clock.
 * @typedef {object} RecorderOptions
 * @property {number} cap
 * @property {(steps: Step[]) => void} send
 * @property {number} [chunk]
 * @property {boolean} [watch]
 * @property {number} [from]
 * @property {number[]} [bytes]
 * @property {number} [until]
 */

/**
 * @param {Table} table
 * @param {RecorderOptions} options
 */
export function makeRecorder(
    table,
    { cap, send, chunk = 4096, watch = false, from = 0, bytes: asking = [], until = Infinity },
) {
    /** @type {WebAssembly.Memory} */
    let memory;
    /** @type {DataView | null} */
    let view = null;
    const data = () => (view?.buffer === memory.buffer ? view : (view = new DataView(memory.buffer)));
    const output = new TextDecoder();
    const input = new TextDecoder();
    const visited = new Int32Array(table.sites.length); // the step each site was last passed in
    // Each site's file and line as one number, and its scope, looked up at
    // every line a program runs.
    const siteKeys = Float64Array.from(table.sites, ([file, line]) => file * 1e6 + line);
    const siteScopes = Int32Array.from(table.sites, ([, , scope]) => scope);
    const argumentsOf = argumentsByFunction(table);
    /** @type {Map<number, number>} */
    const order = new Map(); // each function's place in the recording, in the order first called
    /** @type {number[]} */
    const globals = []; // each named global's address
    /** @type {Map<number, number>} */
    const storedAt = new Map(); // the step that last stored each byte, by its address
    const canvases = canvasWatch(table); // the arrays of characters stored into
    /** @type {[at: number, count: number] | null} */
    let pieces = null; // where stairprompt's gathered pieces and their count are

    /** @type {Step[]} */
    const outbox = []; // finished steps not yet sent
    let sent = performance.now(); // when steps were last sent
    let finished = 0;
    /** @type {StepUnderWay} */
    let step = { ops: [], text: "", notes: {}, depth: -1, line: null }; // before the first line
    /** @type {Frame[]} */
    const frames = []; // the calls under way
    let lowest = 0; // the outermost call the step has been innermost in
    /** @type {{ value: boolean } | null} */
    let returned = null; // whether a call returned since the step began, and with a value
    /** @type {number | null | undefined} */
    let read = null; // the step that stored the last byte this step read
    let written = 0; // bytes written, and those produced (written or gathered) so far
    let produced = 0;
    let recent = new Uint8Array(0); // the last bytes written, for a program that gathers
    let typed = ""; // the input read
    /** @type {ReturnType<typeof pictureWatch> | null} */
    let watching = null; // the watch over the pictures written, if asked for
    /** @type {import("../playing/recording_format.js").StoredPicture[] | undefined} */
    let pictures; // what it found, once the run is over
    let counting = from > 0; // whether steps are only counted, not yet recorded
    let under = -1; // the site the step under way began at
    let bytesOut = 0; // the bytes written so far
    const tail = new Uint8Array(TAIL); // the last of them, while counting, kept round and round
    let tailAt = 0; // how many bytes have gone into it
    const writers = asking.map(() => 0); // the step that wrote each byte asked about
    let asked = 0; // the first of those not yet written
    /** @type {CrashSite | undefined} */
    let crash; // where a crash left the run
    let ended = false; // whether the run ended, neither capped nor late

    // Values, as the build-time recording shows them.
    /** @param {number} code */
    function character(code) {
        const c = String.fromCharCode(code & 0xff);
        const quoted = JSON.stringify(c)
            .slice(1, -1)
            .replace(/[\x7f-\xff]/g, (x) => `\\u00${x.charCodeAt(0).toString(16)}`);
        return `'${quoted}'`;
    }
    /**
     * @param {number} address
     * @param {boolean} pointer
     */
    function place(address, pointer) {
        for (let i = 0; i < globals.length; i++) {
            const { name, size, element } = table.globals[i];
            const offset = address - globals[i];
            if (globals[i] === undefined || offset < 0 || offset >= Math.max(size, 1)) continue;
            let named;
            if (element) named = offset % element === 0 ? `${name}[${offset / element}]` : `${name} + ${offset}`;
            else if (offset === 0) named = name;
            else return null;
            return pointer ? `&${named}` : named;
        }
        return null;
    }
    /** @param {number} address */
    function text(address) {
        const bytes = new Uint8Array(memory.buffer);
        let end = address;
        while (end < bytes.length && end - address < 4096 && bytes[end] !== 0) end++;
        const whole = new TextDecoder().decode(bytes.subarray(address, end));
        return JSON.stringify([...whole].slice(0, 40).join(""));
    }
    /**
     * @param {string} kind
     * @param {number | bigint} value
     * @returns {Value}
     */
    function shown(kind, value) {
        switch (kind) {
            case "bool":
                return value ? "true" : "false";
            case "char":
                return character(Number(value));
            case "uint":
                return typeof value === "bigint" ? number(BigInt.asUintN(64, value)) : value >>> 0;
            case "int":
                return typeof value === "bigint" ? number(value) : value;
            case "float":
                return String(value);
            case "pointer":
                return value === 0 ? "nullptr" : (place(Number(value), true) ?? "a pointer");
            case "string":
                return value === 0 ? "nullptr" : (place(Number(value), true) ?? text(Number(value)));
            case "reference":
                return place(Number(value), false) ?? "{…}";
            default:
                return "{…}";
        }
    }
    /** @param {bigint} big */
    const number = (big) => (big >= -(2n ** 53n) && big <= 2n ** 53n ? Number(big) : String(big));
    /**
     * @param {number} variable
     * @param {number} address
     * @returns {Value}
     */
    function valueAt(variable, address) {
        const { kind, size } = table.variables[variable];
        const at = data();
        if (address + size > at.byteLength) return "{…}";
        if (kind === "int" || kind === "uint" || kind === "char" || kind === "bool") {
            const signed = kind === "int";
            const value =
                size === 1
                    ? signed
                        ? at.getInt8(address)
                        : at.getUint8(address)
                    : size === 2
                      ? signed
                          ? at.getInt16(address, true)
                          : at.getUint16(address, true)
                      : size === 4
                        ? signed
                            ? at.getInt32(address, true)
                            : at.getUint32(address, true)
                        : size === 8
                          ? signed
                              ? at.getBigInt64(address, true)
                              : at.getBigUint64(address, true)
                          : null;
            return value === null ? "{…}" : shown(kind, value);
        }
        if (kind === "float")
            return size === 4
                ? shown(kind, at.getFloat32(address, true))
                : size === 8
                  ? shown(kind, at.getFloat64(address, true))
                  : "{…}";
        if (kind === "pointer" || kind === "string" || kind === "reference")
            return shown(kind, at.getUint32(address, true));
        return "{…}";
    }

    /**
     * Whether SCOPE is INNER or one of the scopes INNER is in.
     * @param {number} scope
     * @param {number} inner
     */
    function encloses(scope, inner) {
        for (let s = inner; s >= 0; s = table.scopes[s]) if (s === scope) return true;
        return false;
    }

    // The calls as they stand once the step is done: a call just entered
    // shows its arguments; in the calls the step has been in, a local comes
    // into view once a line at or after its declaration has run in its
    // scope, and leaves it with its scope.
    function settle() {
        for (let depth = Math.max(lowest, 0); depth < frames.length; depth++) {
            const frame = frames[depth];
            if (frame.entry) {
                for (const variable of argumentsOf[frame.fn]) {
                    const address = frame.at.get(variable);
                    const value = address !== undefined ? valueAt(variable, address) : "?";
                    frame.entry.push(value);
                    frame.shown.set(variable, value);
                }
                frame.entry = null;
                continue;
            }
            for (const variable of frame.shown.keys()) {
                const { name, scope, arg } = table.variables[variable];
                if (arg < 0 && !encloses(scope, frame.scope)) {
                    frame.shown.delete(variable);
                    step.ops.push([3, depth, name]);
                }
            }
            for (const [variable, address] of frame.at) {
                const { name, scope, line } = table.variables[variable];
                if (!frame.shown.has(variable)) {
                    if (
                        step.depth !== depth ||
                        line > /** @type {number} */ (step.line) ||
                        !encloses(scope, frame.scope)
                    )
                        continue;
                    frame.shown.set(variable, undefined);
                }
                const value = valueAt(variable, address);
                if (value !== frame.shown.get(variable)) {
                    frame.shown.set(variable, value);
                    step.ops.push([2, depth, name, value]);
                }
            }
        }
        lowest = frames.length - 1;
    }

    // What a program that gathers its output has newly produced: the bytes
    // written, then those gathered in its pieces, past those already given
    // to a step.
    function gatheredBytes() {
        const at = data();
        const [piecesAt, countAt] = /** @type {[number, number]} */ (pieces);
        const count = at.getInt32(countAt, true);
        const parts = [];
        let held = 0;
        for (let i = 0; i < count; i++) {
            const start = at.getUint32(piecesAt + 8 * i, true);
            const length = at.getUint32(piecesAt + 8 * i + 4, true);
            parts.push(new Uint8Array(memory.buffer, start, length));
            held += length;
        }
        const now = written + held;
        if (now <= produced) return;
        const all = new Uint8Array(recent.length + held);
        all.set(recent);
        let filled = recent.length;
        for (const part of parts) {
            all.set(part, filled);
            filled += part.length;
        }
        step.text += output.decode(all.subarray(all.length - (now - produced)), { stream: true });
        produced = now;
    }

    // Puts the step under way among the finished ones, as the player reads
    // it: [line, bytes, operations, notes], the empty ones at its end left off.
    function close() {
        // A store among the steps only counted is one the first step held
        // stands for.
        if (step.text && read != null) step.notes.s = from > 0 ? Math.max(read - from + 1, 1) : read;
        const stored = canvases.take();
        if (stored.length) step.notes.c = stored;
        const line = /** @type {number} */ (step.line);
        /** @type {(Step[number])[]} */
        const done = [step.file ? [step.file, line] : line, step.text, step.ops, step.notes];
        /** @param {Step[number]} part */
        const empty = (part) =>
            part === "" ||
            /** @type {unknown[]} */ (part).length === 0 ||
            (!Array.isArray(part) && !Object.keys(/** @type {object} */ (part)).length);
        while (done.length > 1 && empty(done.at(-1))) done.pop();
        outbox.push(/** @type {Step} */ (done));
        finished++;
    }

    // The step that stands for those only counted, as the recording's first:
    // it calls, anew, each call under way, with the values of its arguments
    // and of the locals in view, and writes the last of what was written,
    // from the start of a line.
    function window() {
        /** @type {Operation[]} */
        const ops = [];
        frames.forEach((frame, depth) => {
            if (!order.has(frame.fn)) order.set(frame.fn, order.size);
            /** @type {[1, number, ...Value[]]} */
            const entry = [1, /** @type {number} */ (order.get(frame.fn))];
            frame.shown = new Map();
            for (const variable of argumentsOf[frame.fn]) {
                const address = frame.at.get(variable);
                const value = address !== undefined ? valueAt(variable, address) : "?";
                entry.push(value);
                frame.shown.set(variable, value);
            }
            ops.push(entry);
            frame.entry = null;
            for (const [variable, address] of frame.at) {
                const { name, scope, arg } = table.variables[variable];
                if (arg >= 0 || !encloses(scope, frame.scope)) continue;
                const value = valueAt(variable, address);
                frame.shown.set(variable, value);
                ops.push([2, depth, name, value]);
            }
        });
        lowest = frames.length - 1;
        passed.full.value = 1;
        // The last bytes written, oldest first, from the start of a line.
        const kept = Math.min(tailAt, TAIL);
        const last = new Uint8Array(kept);
        for (let i = 0; i < kept; i++) last[i] = tail[(tailAt - kept + i) % TAIL];
        const start = kept === TAIL ? last.indexOf(0x0a) + 1 : 0;
        const text = output.decode(last.subarray(start), { stream: true });
        const [file, line] = under >= 0 ? table.sites[under] : [0, 1];
        outbox.push([file ? [file, line] : line, text, ops]);
    }

    /**
     * Ends the step under way and begins one at site AT in the call at DEPTH.
     * @param {number} at
     * @param {number} depth
     * @param {boolean} continuing
     */
    function begin(at, depth, continuing) {
        if (counting) {
            if (step.depth >= 0) finished++;
            if ((finished & 4095) === 0 && performance.now() > until) throw CAPPED;
            if (finished < from) {
                step.depth = depth;
                under = at;
                visited[at] = finished + 1;
                read = null;
                returned = null;
                return;
            }
            window();
        } else {
            if (pieces) gatheredBytes();
            settle();
        }
        if (step.depth >= 0 && !counting) {
            close();
            // A batch at a time, and at least ten a second, so that a run
            // that is stopped has most of its steps with the page already.
            if (outbox.length >= chunk || (finished % 256 === 0 && performance.now() - sent > 100)) {
                send(outbox.splice(0));
                sent = performance.now();
            }
            if (finished - from >= cap || ((finished & 4095) === 0 && performance.now() > until)) throw CAPPED;
        }
        counting = false;
        under = at;
        const [file, line] = table.sites[at];
        step = {
            ops: step.depth >= 0 ? [] : step.ops,
            text: step.depth >= 0 ? "" : step.text,
            notes: {},
            depth,
            file,
            line,
        };
        if (continuing) step.notes.R = 1;
        visited[at] = finished + 1;
        read = null;
        returned = null;
    }

    /** @param {number | bigint | undefined} value */
    function leave(value) {
        const frame = /** @type {Frame} */ (frames.pop());
        if (counting) {
            returned = {
                value: frames.length > 0 && table.functions[frame.fn].returns !== null && value !== undefined,
            };
            return;
        }
        step.ops.push([0, 1]);
        // What main returns is the exit status, not shown as a call's.
        const kind = frames.length ? table.functions[frame.fn].returns : null;
        if (kind !== null && value !== undefined) step.notes.r = shown(kind, value);
        returned = { value: kind !== null && value !== undefined };
        lowest = Math.min(lowest, frames.length - 1);
    }

    // The hooks, as the program calls them: a function, a variable and a
    // site are numbers of the table, an address one of the program's memory.
    // A load or a store is passed to its hook only once the run is recorded,
    // not while it is only counted (passed_hooks.js).
    /** @type {ReturnType<typeof passedHooks>} */
    let passed; // made once the hooks are

    const hooks = {
        /** @param {number} fn */
        enter(fn) {
            if (counting) {
                frames.push({ fn, at: new Map(), shown: new Map(), scope: -1, line: null, entry: null });
                return;
            }
            if (!order.has(fn)) order.set(fn, order.size);
            /** @type {[1, number, ...Value[]]} */
            const entry = [1, /** @type {number} */ (order.get(fn))];
            step.ops.push(entry);
            frames.push({ fn, at: new Map(), shown: new Map(), scope: -1, line: null, entry });
        },
        /**
         * @param {number} variable
         * @param {number} address
         */
        declare(variable, address) {
            frames.at(-1)?.at.set(variable, address);
            canvases.declare(variable, address);
        },
        /** @param {number} site */
        line(site) {
            const frame = frames[frames.length - 1];
            if (!frame) return;
            const key = siteKeys[site];
            frame.scope = siteScopes[site];
            if (frame.line === key && visited[site] !== finished + 1) {
                visited[site] = finished + 1;
                return;
            }
            frame.line = key;
            // While counting, most steps only count: done here, at once.
            if (counting && step.depth >= 0 && finished + 1 < from && ((finished + 1) & 4095) !== 0) {
                finished++;
                step.depth = frames.length - 1;
                under = site;
                visited[site] = finished + 1;
                read = null;
                returned = null;
                return;
            }
            begin(site, frames.length - 1, false);
        },
        /** @param {number} site */
        back(site) {
            const frame = frames.at(-1);
            if (!frame || !returned) return;
            frame.scope = table.sites[site][2];
            begin(site, frames.length - 1, returned.value);
        },
        leave: () => leave(undefined),
        leave_i32: leave,
        leave_i64: leave,
        leave_f64: leave,
        leave_ptr: leave,
        /** @param {number} address */
        load(address) {
            read = storedAt.get(address);
        },
        /** @param {number} address */
        store(address) {
            storedAt.set(address, finished + 1);
            canvases.store(address, data().getUint8(address));
        },
        /**
         * @param {number} index
         * @param {number} address
         */
        global(index, address) {
            globals[index] = address;
            canvases.global(index, address);
        },
        /**
         * @param {number} at
         * @param {number} count
         */
        gathered(at, count) {
            pieces = [at, count];
        },
    };

    passed = passedHooks(hooks.load, hooks.store);
    if (!counting) passed.full.value = 1;

    return {
        imports: { record: { ...hooks, load: passed.load, store: passed.store } },
        /** @param {WebAssembly.Memory} programMemory */
        attach(programMemory) {
            memory = programMemory;
            if (watch) watching = pictureWatch(() => memory);
        },
        /** @param {Uint8Array} bytes */
        write(bytes) {
            watching?.write(bytes);
            const end = bytesOut + bytes.length;
            for (; asked < asking.length && asking[asked] < end; asked++) writers[asked] = finished + 1;
            bytesOut = end;
            if (counting) {
                // What a window's first step will write, if one will be.
                if (from === Infinity) return;
                for (let i = Math.max(0, bytes.length - TAIL); i < bytes.length; i++) tail[tailAt++ % TAIL] = bytes[i];
                return;
            }
            if (!pieces) {
                step.text += output.decode(bytes, { stream: true });
                return;
            }
            written += bytes.length;
            const joined = new Uint8Array(recent.length + bytes.length);
            joined.set(recent);
            joined.set(bytes, recent.length);
            recent = joined.subarray(Math.max(0, joined.length - (1 << 20)));
        },
        /** @param {Uint8Array} bytes */
        read(bytes) {
            if (!bytes.length) return;
            const got = input.decode(bytes, { stream: true });
            step.notes.t = (step.notes.t ?? "") + got;
            typed += got;
        },
        // The recording's own facts, beside its steps: its files, the text
        // of each header line a step ran, its functions in the order first
        // called, as the steps number them, each with its arguments' names,
        // and the input it read; and, once it is finished, what a watch
        // over its pictures found, each picture's first row named where it
        // is a named array's.
        /** @returns {import("../editing/run_messages.js").Facts} */
        facts: () => ({
            files: table.files,
            text: table.text,
            typed,
            functions: [...order.keys()].map((fn) => [
                table.functions[fn].name,
                argumentsOf[fn].map((v) => table.variables[v].name),
            ]),
            ...(pictures ? { pictures } : {}),
            ...(canvases.canvases().length ? { canvases: canvases.canvases() } : {}),
            ...(from > 0 ? { numbers: [[1, from]] } : {}),
            ...(ended ? { total: finished } : {}),
            ...(crash ? { crash } : {}),
            ...(asking.length ? { writers } : {}),
        }),
        // Ends the recording: the step under way is its last, unless the
        // cap ended it; calls still under way end with it, unless it
        // crashed, where they stand as the crash left them.
        /** @param {{ capped: boolean, crashed?: boolean }} how */
        finish({ capped, crashed = false }) {
            ended = !capped;
            if (crashed && step.depth >= 0) {
                const names = frames.map(({ fn }) => table.functions[fn].name);
                const innermost = names.at(-1) ?? "";
                const [file, line] = table.sites[under];
                crash = {
                    line: file ? [file, line] : line,
                    step: finished + 1,
                    depth: frames.length,
                    fn: innermost,
                    calls: names.filter((name) => name === innermost).length,
                };
            }
            if (counting && !capped && step.depth >= 0) finished++;
            else if (!capped && step.depth >= 0) {
                if (pieces && memory) gatheredBytes();
                if (frames.length && !crashed) step.ops.push([0, frames.length]);
                if (!crashed) frames.length = 0;
                settle();
                close();
            }
            pictures = watching?.pictures().map((picture) => ({
                ...picture,
                array: picture.at === null ? null : (place(picture.at, false)?.replace(/[[ ].*/, "") ?? null),
            }));
            send(outbox.splice(0));
            return finished;
        },
    };
}

/**
 * Each function's arguments, as variables of the table, in their order.
 * @param {Table} table
 */
function argumentsByFunction(table) {
    const found = table.functions.map(() => /** @type {number[]} */ ([]));
    table.variables.forEach((variable, index) => {
        if (variable.arg >= 0 && !found[variable.fn].some((other) => table.variables[other].arg === variable.arg))
            found[variable.fn].push(index);
    });
    for (const list of found) list.sort((a, b) => table.variables[a].arg - table.variables[b].arg);
    return found;
}
