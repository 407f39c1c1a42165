// The editor, in editor.js, a part of the page loaded when an editor first
// opens (editing.js, which loads with the page, opens it): CodeMirror in
// place of a section's listing (editor.js), an edit kept as an address
// (edit_address.js), compiled in the page by the compiler's worker
// (compiling.js, compile_worker.js) and run in workers of its own
// (edited_run.js, run_worker.js, program_worker.js) in the section's
// terminal, which grows to what it writes (growing_terminal.js), its screen
// then compared with the program's own (differences.js). Its style is
// editor.css.
//
// It exports showEditor and editorOf, which open a section's editor and
// answer it, and learnerEditor, its editor of a learner's own program, for
// Practice; warmCompiler, which makes the compiler ready; editAddress,
// packSource and sourceOfAddress, an edit's address, a source as an
// address holds it, and the source an address holds; and, for the
// recording of an edited run and the runs Practice judges,
// growingTerminal, startEditedProgram and editedListing, the edited source
// as the player shows it; and compileSource, which compiles any source, as
// an exercise's reference program is.
export { editAddress, packSource, sourceOfAddress } from "./edit_address.js";
export { editedListing } from "./edited_listing.js";
export { startEditedProgram } from "./edited_run.js";
export { editorOf, learnerEditor, showEditor } from "./editor.js";
export { growingTerminal } from "./growing_terminal.js";
export { compileSource, warmCompiler } from "./compiling.js";
