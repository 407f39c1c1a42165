// The player, in player.js, a part of the page loaded when a player first
// opens (step_through.js, which loads with the page, opens it): a program's
// recorded run stepped through in place of its terminal (player.js), read
// back step by step (recording.js), with every call of the run in a tree
// (calls.js). Its style is player.css, and the recording of each program's
// own run is recordings/NAME.js.
//
// It exports showPlayer and removePlayer, which open and take away a
// section's player, and replayScreen, the screen a recording leaves after
// any step, which the editor compares an edit's screen with.
export { removePlayer, showPlayer } from "./player.js";
export { replayScreen } from "./recording.js";
