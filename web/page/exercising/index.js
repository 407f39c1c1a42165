// The exercises, in exercise.js, a part of the page loaded when an
// exercise first opens, or the form that makes one is first used
// (exercising.js, which loads with the page, opens it): an exercise of the
// page's own set or one made by anyone (definition.js), its cases' targets
// made by running its reference program (targets.js), and a learner's
// attempt checked on every case by Practice's judge, loaded as a part of
// its own, with the editor, the recorder and the player. Its style is
// exercise.css.
//
// It exports openExercise, which opens an exercise in its section, and
// useMaker, which makes the form's link the exercise it holds.
export { openExercise } from "./exercise.js";
export { useMaker } from "./maker.js";
