// The recording of an edited run, in recording.js, a part of the page
// loaded when an edited program is first stepped through (the player's
// opener, ../playing/step_through.js, loads it): the edit compiled to
// record its run and run in the section's terminal, then played in the
// player (edited_recording.js). Its two other halves run in the workers:
// the pass over the compiler's IR that makes a program record its run
// (instrument.js, in the compiler's, compile_worker.js) and the recorder
// its hooks call (recorder.js, a script of its own that the program's
// worker, program_worker.js, imports when it first records).
//
// It exports openEditedPlayer, which opens a section's player on its edit's
// run, recorded first if need be, and editedRun, a section's last recorded
// edit.
export { editedRun, openEditedPlayer } from "./edited_recording.js";
