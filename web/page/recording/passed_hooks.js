// The hooks a program calls around each byte it loads or stores through a
// pointer, made in WebAssembly: while the recorder only counts a run's steps
// they do nothing, at the cost of a call within WebAssembly; once it
// records them (full.value = 1), they call the recorder's own. A program
// that fills a canvas of 10,000 by 10,000 cells calls them a hundred million
// times, and a call out to JavaScript costs ten times one within.

// The module, byte by byte: it imports js.load and js.store, each of an
// i32, and exports load and store, which call them while the mutable
// global full, which it exports too, is not 0.
/* prettier-ignore */
const MODULE = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // "\0asm", version 1
    0x01, 0x05, 0x01, 0x60, 0x01, 0x7f, 0x00, // types: (i32) -> ()
    0x02, 0x16, 0x02, // imports: two
    0x02, 0x6a, 0x73, 0x04, 0x6c, 0x6f, 0x61, 0x64, 0x00, 0x00, // js.load, a function of type 0
    0x02, 0x6a, 0x73, 0x05, 0x73, 0x74, 0x6f, 0x72, 0x65, 0x00, 0x00, // js.store, the same
    0x03, 0x03, 0x02, 0x00, 0x00, // functions: two of type 0
    0x06, 0x06, 0x01, 0x7f, 0x01, 0x41, 0x00, 0x0b, // globals: full, a mutable i32, 0
    0x07, 0x17, 0x03, // exports: three
    0x04, 0x6c, 0x6f, 0x61, 0x64, 0x00, 0x02, // load, function 2
    0x05, 0x73, 0x74, 0x6f, 0x72, 0x65, 0x00, 0x03, // store, function 3
    0x04, 0x66, 0x75, 0x6c, 0x6c, 0x03, 0x00, // full, global 0
    0x0a, 0x19, 0x02, // code: two bodies
    0x0b, 0x00, 0x23, 0x00, 0x04, 0x40, 0x20, 0x00, 0x10, 0x00, 0x0b, 0x0b, // if full: load(at)
    0x0b, 0x00, 0x23, 0x00, 0x04, 0x40, 0x20, 0x00, 0x10, 0x01, 0x0b, 0x0b, // if full: store(at)
]);

/** @type {WebAssembly.Module | null} */
let compiled = null;

/**
 * The hooks LOAD and STORE, passed through WebAssembly: load and store to
 * give the program, and full, to set to 1 once they are to be called.
 * @param {(at: number) => void} load
 * @param {(at: number) => void} store
 * @returns {{ load: Function, store: Function, full: WebAssembly.Global }}
 */
export function passedHooks(load, store) {
    compiled ??= new WebAssembly.Module(MODULE);
    const { exports } = new WebAssembly.Instance(compiled, { js: { load, store } });
    return /** @type {{ load: Function, store: Function, full: WebAssembly.Global }} */ (
        /** @type {unknown} */ (exports)
    );
}
