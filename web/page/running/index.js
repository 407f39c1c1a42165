// The page, in page.js, the one script it loads before anything is asked of
// it: each section's program runs in its terminal as the section comes near
// the view (page.js), on the page's own system interface (wasi.js) and line
// discipline (line_discipline.js); Step through opens a player, Edit an
// editor and Practice a learner's own attempt, each a part loaded when
// first asked for (loading.js), as its opener says
// (../playing/step_through.js, ../editing/editing.js,
// ../practising/practising.js).
//
// What it exports is all the later parts reach of it, where their bundles
// find it on the window, as textpictures.page; the scripts that bring
// programs, recordings and texts hand them over through it too.
import "./page.js";
import "../playing/step_through.js";
import "../editing/editing.js";
import "../practising/practising.js";
import "../exercising/exercising.js";

export { followInAddress } from "./address.js";
export { escapeHtml, element } from "./html.js";
export { columns } from "./line_discipline.js";
export {
    PAGE_FOLDER,
    loadPart,
    loadProgram,
    loadRecording,
    loadScript,
    loadStyle,
    loadedPart,
    loadExercise,
    exerciseLoaded,
    programLoaded,
    recordingLoaded,
} from "./loading.js";
export { prepareRun, releaseRun, resizeTerminal, runInSection, runInstead, tellPreparing } from "./page.js";
export { reading } from "./reading.js";
export { text, textsLoaded } from "./texts.js";
export { STOPPED, startProgram } from "./wasi.js";
