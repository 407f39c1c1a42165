// The page's own markup, as its scripts read and write it.

/**
 * TEXT as HTML: its &, <, > and " written as character references.
 * @param {string} text
 */
export const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

/**
 * The element SELECTOR names under ROOT, one the page's markup always has.
 * @template {Element} [E=HTMLElement]
 * @param {ParentNode} root
 * @param {string} selector
 * @returns {E}
 */
export const element = (root, selector) => /** @type {E} */ (root.querySelector(selector));
