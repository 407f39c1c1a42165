// Practice, in practice.js, a part of the page loaded when a section's
// Practice first opens (practising.js, which loads with the page, opens
// it): a learner draws the section's picture by a way they choose, in an
// editor of their own program, and Check judges it cell by cell against
// the section's own program's output (practice.js, with target.js,
// attempt.js, judge.js, way.js and comparison.js), each cell that differs
// leading to the step of the attempt's run that wrote it, in the player.
// It reuses the editor, the compiler, the recorder and the player, each
// loaded as a part of its own. Its style is practice.css.
//
// It exports practise and closePractice, which open and close a section's
// Practice; and for the exercises, which judge their cases as Practice
// judges its own, its judge: checkCases, which checks an attempt on any
// cases, casesHtml and showCases, which show them, the verdict's words, the
// ways a run drew, and recordStepsOf, a counted case's steps around one.
export { closePractice, practise } from "./practice.js";
export { checkCases } from "./check.js";
export { casesHtml, showCases } from "./cases.js";
export { failureHtml, firstDifference, verdictSaid } from "./verdict_words.js";
export { recordStepsOf } from "./long_cases.js";
export { waysOf } from "./way.js";
export { VERDICTS } from "./verdicts.js";
