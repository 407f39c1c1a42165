// The page's texts in its own language, the language of the page that loaded
// it: those the page opens with, in the page itself (its #texts), and those
// of the player and the editor once texts.js has brought them. Every text
// comes from one table, in both languages (web/make/texts.toml).

const LANGUAGE = document.documentElement.lang;
/** @type {Record<string, string>} */
const texts = JSON.parse(/** @type {HTMLElement} */ (document.getElementById("texts")).textContent ?? "");

/**
 * Called by texts.js as it runs, with the texts of every language.
 * @param {Record<string, Record<string, string>>} every
 */
export function textsLoaded(every) {
    Object.assign(texts, every[LANGUAGE]);
}

/**
 * The text called KEY, each {word} in it replaced by that value of VALUES.
 * @param {string} key
 * @param {Record<string, unknown>} [values]
 */
export function text(key, values = {}) {
    return texts[key].replace(/\{(\w+)\}/g, (_, word) => String(values[word]));
}
