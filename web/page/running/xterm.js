// The terminals' xterm.js, a part of its own (xterm.js), loaded when a
// program first starts: it is the largest script the page has, and the page's
// first paint needs none of it.
export { Terminal } from "@xterm/xterm";
