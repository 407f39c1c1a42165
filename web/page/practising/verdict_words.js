// A check's verdict in words, in the page's language: the verdict itself,
// the first difference, how bytes differ when the picture is the same, how
// a run failed, and which way it drew.
import { escapeHtml, text } from "../running/index.js";
import { verdictOf } from "./verdicts.js";
import { describe } from "./comparison.js";
import { judgeWay } from "./way.js";

/** @typedef {import("./check.js").Check} Check */
/** @typedef {import("./check.js").Case} Case */
/** @typedef {import("./failure.js").Failure} Failure */

/**
 * N of something, in words: none, one or N.
 * @param {string} what
 * @param {number} n
 */
const counted = (what, n) => text(`${what}_${n === 0 ? "none" : n === 1 ? "one" : "many"}`, { n });

/**
 * The seconds the case DONE's run might take.
 * @param {Case} done
 */
const seconds = (done) => Math.round((done.run.longest ?? 10000) / 1000);

/**
 * The first cell that differs in the case DONE, in words.
 * @param {Case} done
 */
export function firstDifference(done) {
    const judgement = done.judgement;
    return judgement && judgement.verdict !== "same" && judgement.differences.length
        ? describe(judgement.differences[0])
        : "";
}

/**
 * How NAME's target and an attempt's output differ when only blanks at the
 * ends of rows and line feeds at the end do, in words.
 * @param {string} name
 * @param {import("./judge.js").SamePicture} how
 */
function samePicture(name, { blanks, lineFeeds }) {
    const parts = [];
    if (blanks) {
        const key = blanks.want > blanks.got ? "same_blanks_wider" : blanks.want ? "same_blanks" : "same_blanks_none";
        parts.push(
            text(key, {
                name,
                row: blanks.row,
                want: counted("blanks", blanks.want),
                got: counted("blanks", blanks.got),
                more: blanks.rows > 1 ? text("same_blanks_more", { n: blanks.rows - 1 }) : "",
            }),
        );
    }
    if (lineFeeds)
        parts.push(
            text("same_line_feeds", {
                name,
                want: counted("line_feeds", lineFeeds.want),
                got: counted("line_feeds", lineFeeds.got),
            }),
        );
    return parts.join(" ");
}

/**
 * A case's verdict in words, for NAME's picture.
 * @param {string} name
 * @param {Case} done
 */
export function caseVerdict(name, done) {
    const verdict = verdictOf(done);
    if (verdict === "not-ended")
        return text(`verdict_not_ended_${done.run.end}`, { name, limit: 16, seconds: seconds(done) });
    if (done.failure) return text("verdict_failed", { why: failureWhy(done.failure) });
    if (verdict === "differs") return firstDifference(done);
    return text(`verdict_${verdict.replace("-", "_")}_case`);
}

/**
 * The verdict on CHECK of NAME's picture, in words.
 * @param {string} name
 * @param {Check} check
 */
export function verdictSaid(name, { verdict, cases }) {
    if (verdict === "same") return text("verdict_same", { name });
    if (verdict === "same-picture") {
        const judgement = cases.find((done) => done.judgement?.verdict === "same-picture")?.judgement;
        return text("verdict_same_picture", {
            how: judgement?.verdict === "same-picture" ? samePicture(name, judgement.how) : "",
        });
    }
    if (verdict === "differs") {
        const n = cases.reduce(
            (sum, done) => sum + (done.judgement?.verdict === "differs" ? done.judgement.count : 0),
            0,
        );
        return text(n === 1 ? "verdict_differs_one" : "verdict_differs", { name, n });
    }
    const failed = cases.find((done) => done.judgement && done.failure);
    if (verdict === "failed" && failed?.failure) return text("verdict_failed", { why: failureWhy(failed.failure) });
    const stopped = /** @type {Case} */ (cases.find((done) => !done.judgement));
    return text(`verdict_not_ended_${stopped.run.end}`, { name, limit: 16, seconds: seconds(stopped) });
}

/**
 * Why a run failed, in words: the status it returned, or the trap that
 * ended it, with how deep the calls went when its stack ran out.
 * @param {Failure} failure
 */
export function failureWhy({ status, trap, said, depth, fn, calls }) {
    if (trap === undefined) return text("failure_status", { status: String(status) });
    if (trap === "stack" && depth) return text("failure_stack_calls", { depth, fn, calls });
    if (trap === "other") return text("failure_other", { said });
    return text(`failure_${trap}`);
}

/**
 * A failure in full, as HTML: why, and for a trap the line where it
 * happened, leading to its step at ADDRESS; then that an online judge
 * would call it a runtime error.
 * @param {Failure} failure
 * @param {string} address
 */
export function failureHtml(failure, address) {
    const why = escapeHtml(failureWhy(failure));
    const link = (/** @type {number} */ step) =>
        `<a href="${escapeHtml(`${address}/step/${step}`)}">${text("step_link", { k: step })}</a>`;
    const where =
        failure.line !== undefined && failure.step !== undefined
            ? text("failure_at_line", { line: failure.line, step: link(failure.step) })
            : failure.step !== undefined
              ? text("failure_at_step", { step: link(failure.step) })
              : "";
    return `${text("failure_said", { why, where })} ${text("runtime_error")}`;
}

/**
 * Whether CHECK's run drew the way chosen, and why, in words; a row of a
 * case typed a count is said with its count.
 * @param {Check} check
 * @returns {{ yes: boolean, said: string }}
 */
export function wayJudged({ recording, way, cases }) {
    /** @type {import("./way.js").WayJudgement} */
    const judged = recording
        ? judgeWay(
              recording,
              /** @type {import("./way.js").Way} */ (way),
              cases.map((done) => done.start),
          )
        : { yes: false, key: "way_capped", values: { n: 0 } };
    const said = text(judged.key, { ...judged.values, way: text(`way_name_${way}`) });
    const typed = judged.run !== undefined && cases.length > 1 ? cases[judged.run]?.input : undefined;
    return { yes: judged.yes, said: typed === undefined ? said : text("case_prefix", { input: typed }) + said };
}
