#!/usr/bin/env python3
"""build_page.py OUT SOURCE_ROOT NODE_MODULES NODE FLAGS LICENCES PROGRAM=MODULE=RECORDING... \
       [--exercises NAME=MODULE=DEFINITION=SOURCE...]

Makes the web page in OUT, emptied first, in English (index.html) and in
Korean (ko/index.html), each with a list of contents and one section per
PROGRAM (its path in the source tree without .cpp, in the order given), and
the files both load: the page's own scripts, bundled from its modules with
xterm.js and CodeMirror from NODE_MODULES (bundle.mjs), and its styles,
xterm.js's among them; programs/PROGRAM.js, which holds the MODULE (the
program compiled to WebAssembly) compressed, and recordings/PROGRAM.js,
which holds the RECORDING of its run (record.py) for the player, each as a
script, so that the page needs no request a file:// page may not make.
Each section shows, as text in the page itself, the screen its program
writes before it first waits, made by running the MODULE under Node's WASI
with NODE, so that every picture is there before any script runs, or when
none may; and the program's source, coloured by highlight.js from
NODE_MODULES, which the page itself never loads. Every text comes from
texts.toml, in both languages, and each program's description from its
manual page in that language. The page's editor is CodeMirror, and its
compiler that of compiler.py, which compiles an edit with the page's own
build's FLAGS (a list separated by semicolons) and whose licences are
LICENCES (the same).
Each exercise of the page's own set, NAME, goes into exercises/NAME.js, a
script that holds its DEFINITION (its title and statement in both
languages, the way it asks for, and its cases, each typed its size) and
its reference program, the MODULE compiled from SOURCE, which the page
runs to make each case's target: no target is stored in the page. The
contents list the set, each linked to the page's exercise section, whose
form makes an exercise of a reader's own.
The licences of the page, of xterm.js, of CodeMirror and of the compiler go
with it. Nothing depends on the time or place of the build.
"""
import base64
import gzip
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tomllib

import compiler

HERE = os.path.dirname(os.path.abspath(__file__))
# The page's own styles, copied into its folder as they are, from the
# folders of the parts of the page they serve: running a program, playing a
# recording, editing, recording an edit's run, and practising. Its modules
# are bundled into its scripts (bundle.mjs).
PAGE = os.path.join(HERE, "..", "page")
PARTS = ["running", "playing", "editing", "recording", "practising", "exercising"]
# The one script the page loads as it opens; the rest it loads when asked.
SCRIPT = "page.js"
# The script of the compiler's worker.
WORKER_SCRIPT = "compile_worker.js"

# The languages the page is made in, each with the folder its page is in.
LANGUAGES = {"en": "", "ko": "ko/"}

# Each terminal's columns and rows: its whole picture, and the line the
# cursor ends on. stairprompt's is for typing into, with room to scroll back.
SIZES = {
    "gasket": (23, 13),
    "gridshapes": (12, 13),
    "apex": (21, 12),
    "funnel": (21, 22),
    "waist": (21, 22),
    "wedge": (81, 22),
    "drain": (21, 12),
    "stairfixed": (7, 8),
    "stairprompt": (40, 16),
    "steeple": (7, 6),
    "hello": (13, 3),
    "hellostream": (13, 3),
}

# The four ways of drawing, by the folder their programs are in.
WAYS = ["canvas", "raster", "recursive", "greetings"]

# The ways a learner may draw a picture in Practice, as its addresses name
# them, each with the folder of the programs that draw that way; and the
# programs that draw a picture, which Practice is offered for.
PRACTICE_WAYS = {"canvas": "canvas", "raster": "raster", "recursion": "recursive"}
PICTURES = ("canvas/", "raster/", "recursive/")


def load_texts():
    """The table of texts, each {"en": ..., "ko": ...}, by part and name;
    a text without both stops the build."""
    with open(os.path.join(HERE, "texts.toml"), "rb") as f:
        table = tomllib.load(f)
    for part, texts in table.items():
        for name, text in texts.items():
            missing = [lang for lang in LANGUAGES if not text.get(lang, "").strip()]
            if missing:
                sys.exit(f"build_page.py: the text {part}.{name} has no {', '.join(missing)}")
    return table


def fill(template, **values):
    """TEMPLATE with each {word} replaced by the value of that name."""
    return re.sub(r"\{(\w+)\}", lambda found: str(values[found.group(1)]), template)


def description(source_root, lang, name):
    """The one line that the program's manual page in LANG gives under its
    first section, the name."""
    folder = "man" if lang == "en" else os.path.join("man", lang)
    with open(os.path.join(source_root, folder, f"{name}.6"), encoding="utf-8") as f:
        text = f.read()
    line = re.search(r"^\.SH \S+\n(.*)$", text, re.MULTILINE).group(1)
    return line.split(r" \- ", 1)[1].replace("\\-", "-")


def contents(texts, source_root, lang, paths):
    """The list of contents: each way of drawing, with its programs, each
    linked to its section with its one-line description."""
    ways = []
    for folder in WAYS:
        programs = "".join(
            f'<li><a href="#{name}"><code>{name}</code></a>: '
            f"{html.escape(description(source_root, lang, name))}</li>\n"
            for name in (os.path.basename(path) for path in paths if path.startswith(folder + "/"))
        )
        ways.append(f"<li>{texts['page'][f'way_{folder}'][lang]}\n<ul>\n{programs}</ul></li>\n")
    return (
        f'<nav aria-labelledby="contents">\n<h2 id="contents">{texts["page"]["contents"][lang]}</h2>\n'
        f'<ul class="ways">\n{"".join(ways)}</ul>\n</nav>\n'
    )


# A fresh terminal's cursor is already at the top-left corner, where drain's
# first frame begins by moving it.
HOME = b"\x1b[0;0f"


def load_exercise(definition):
    """An exercise's definition, from its file: its way, if any, its cases,
    and its title and statement in every language; one without both stops
    the build."""
    with open(definition, "rb") as f:
        found = tomllib.load(f)
    name = os.path.basename(definition).removesuffix(".toml")
    for lang in LANGUAGES:
        for key in ("title", "statement"):
            if not found.get(lang, {}).get(key, "").strip():
                sys.exit(f"build_page.py: the exercise {name} has no {key} in {lang}")
    return {
        "way": found.get("way"),
        "cases": [{"input": f"{case['size']}\n", "hidden": bool(case.get("hidden", False))} for case in found["cases"]],
        "texts": {lang: {key: found[lang][key].strip() for key in ("title", "statement")} for lang in LANGUAGES},
    }


def exercise_script(name, exercise, module):
    """exercises/NAME.js: the exercise's definition, and its reference
    program gzip-compressed (with no time in its header) and in base64,
    handed to the page when the script loads."""
    with open(module, "rb") as f:
        packed = gzip.compress(f.read(), compresslevel=9, mtime=0)
    return (
        f"// The exercise {name}, and its reference program compiled to WebAssembly, gzip-compressed, in base64.\n"
        f'"use strict";\ntextpictures.page.exerciseLoaded("{name}", '
        f'{json.dumps(exercise, ensure_ascii=False, sort_keys=True)}, "{base64.b64encode(packed).decode()}");\n'
    )


def exercise_list(texts, lang, exercises):
    """The exercises of the page's own set, in the contents: each linked to
    the exercise section, saying whether it is solved yet, which the page's
    script marks from what the browser kept (data-done)."""
    words = {key: text[lang] for key, text in texts["page"].items()}
    items = "".join(
        f'<li data-done="no"><a data-exercise="{name}" href="#exercise/{name}">'
        f'{html.escape(exercise["texts"][lang]["title"])}</a> '
        f'<span class="solved">{words["progress_solved"]}</span></li>\n'
        for name, exercise in exercises
    )
    return (
        f'<div class="exercise-list">\n<h2 id="exercises">{words["exercises_heading"]}</h2>\n'
        f'<p>{words["exercises_intro"]}</p>\n<ol data-exercises aria-labelledby="exercises">\n{items}</ol>\n</div>\n'
    )


def exercise_section(texts, lang):
    """The section that shows the exercise open, filled by the page's
    script, and the form that makes one: its title and statement, the way
    it asks for, and its cases, each a pasted input and output, or a
    reference program that makes the outputs; its link is the exercise."""
    words = {key: text[lang] for key, text in texts["page"].items()}
    ways = "".join(
        f'<label><input type="radio" name="way" value="{way}"{" checked" if way == "" else ""}> {label}</label>\n'
        for way, label in [
            ("", words["maker_way_any"]),
            *((way, texts["first"][f"way_name_{way}"][lang]) for way in [*PRACTICE_WAYS, "loops"]),
        ]
    )
    return f"""\
<section id="exercise" aria-labelledby="exercise-heading">
<div class="exercise-side">
<h2 id="exercise-heading">{words["exercise_heading"]}</h2>
<p class="exercise-intro">{words["exercise_intro"]}</p>
<div class="exercise-open"></div>
<div class="kept-box" hidden><h3 id="kept-exercises">{words["kept_heading"]}</h3>
<ul data-kept-exercises aria-labelledby="kept-exercises"></ul></div>
<form class="maker" data-exercise-maker>
<h3>{words["maker_heading"]}</h3>
<p>{words["maker_intro"]}</p>
<p><label>{words["maker_title"]}<br><input name="title" size="40"></label></p>
<p><label>{words["maker_statement"]}<br><textarea name="statement" rows="4" cols="60"></textarea></label></p>
<fieldset class="ways"><legend>{words["maker_way"]}</legend>
{ways}</fieldset>
<p><label>{words["maker_reference"]}<br><textarea name="reference" rows="4" cols="60" spellcheck="false"></textarea></label></p>
<div class="maker-cases">
<fieldset data-maker-case><legend>{fill(words["maker_case"], n=1)}</legend>
<label>{words["maker_input"]}<br><textarea name="input" rows="2" cols="20" spellcheck="false"></textarea></label>
<label>{words["maker_output"]}<br><textarea name="output" rows="4" cols="40" spellcheck="false"></textarea></label>
<label><input type="checkbox" name="hidden"> {words["maker_hidden"]}</label>
</fieldset>
</div>
<p><button type="button" data-add-case>{words["maker_add_case"]}</button>
<a data-exercise-link href="#exercise">{words["maker_link"]}</a></p>
</form>
</div>
</section>
"""


def first_screen(node, module):
    """What a fresh terminal shows of the bytes the program in MODULE writes
    before it first waits: those bytes as text, but for a move to where the
    cursor already is."""
    data = subprocess.run(
        [node, "--no-warnings", os.path.join(HERE, "first_screen.mjs"), module], stdout=subprocess.PIPE, check=True
    ).stdout
    data = data.removeprefix(HOME)
    if b"\x1b" in data or b"\r" in data:
        sys.exit(f"build_page.py: {module} moves the cursor in its first screen")
    return data.decode("utf-8")


def highlighted(node, node_modules, files):
    """Each C++ source file as HTML, coloured by highlight.js."""
    done = subprocess.run(
        [node, os.path.join(HERE, "highlight.mjs"), node_modules, *files], stdout=subprocess.PIPE, check=True
    )
    return json.loads(done.stdout)


def progress(texts, lang, paths):
    """The table of the pictures a learner has drawn in Practice, by each
    way: each cell a link to Practice of that picture by that way, saying
    whether it is solved yet, which the page's script marks from what the
    browser kept (data-done)."""
    words = {key: text[lang] for key, text in texts["page"].items()}
    ways = {way: texts["first"][f"way_name_{way}"][lang] for way in PRACTICE_WAYS}
    heads = "".join(f'<th scope="col">{ways[way]}</th>' for way in PRACTICE_WAYS)
    rows = []
    for path in paths:
        if not path.startswith(PICTURES):
            continue
        name = os.path.basename(path)
        cells = "".join(
            f'<td data-picture="{name}" data-way="{way}" data-done="no"><a href="#{name}/practice/{way}">'
            f'<span class="visually-hidden">{html.escape(fill(words["progress_cell"], name=name, way=ways[way]))} </span>'
            f'<span class="not-yet">{words["progress_not_yet"]}</span><span class="solved">{words["progress_solved"]}</span>'
            f"</a></td>"
            for way in PRACTICE_WAYS
        )
        rows.append(f'<tr><th scope="row"><code>{name}</code></th>{cells}</tr>\n')
    return (
        f'<div class="progress">\n<h2 id="progress">{words["progress_heading"]}</h2>\n'
        f'<p>{words["progress_intro"]}</p>\n<div class="progress-box"><table data-progress aria-labelledby="progress">\n'
        f'<thead><tr><th scope="col">{words["progress_picture"]}</th>{heads}</tr></thead>\n'
        f'<tbody>\n{"".join(rows)}</tbody></table></div>\n</div>\n'
    )


def runs_of(row):
    """ROW's runs, each (kind, characters): stars, blanks, and text as it
    stands, with the blanks before and after it on their own."""
    runs = []
    for part in re.findall(r"\*+|[^*]+", row):
        if part[0] == "*":
            runs.append(("star", part))
            continue
        before, words, after = re.fullmatch(r"( *)(.*?)( *)", part, re.DOTALL).groups()
        runs += [(kind, run) for kind, run in (("blank", before), ("text", words), ("blank", after)) if run]
    return runs


def reading(texts, lang, screen):
    """SCREEN read aloud, a line for each row, as the page's script reads a
    picture (reading.js): "Row 2: 1 blank, 19 stars, 1 blank." """
    words = {key: text[lang] for key, text in texts["later"].items()}
    lines = []
    for number, row in enumerate(screen.removesuffix("\n").split("\n"), 1):
        runs = runs_of(row)
        if not runs:
            lines.append(fill(words["reading_blank_row"], row=number))
            continue
        said = [
            fill(words["reading_text"], text=run)
            if kind == "text"
            else fill(words[f"reading_{kind}{'' if len(run) == 1 else 's'}"], n=len(run))
            for kind, run in runs
        ]
        lines.append(fill(words["reading_row"], row=number, runs=words["reading_and"].join(said)))
    return "\n".join(lines)


def section(texts, source_root, lang, path, screen, listing):
    name = os.path.basename(path)
    cols, rows = SIZES[name]
    about = description(source_root, lang, name)
    words = {key: text[lang] for key, text in texts["page"].items()}
    practice = (
        f'<button class="practice" type="button" aria-pressed="false">{words["practice"]}</button>\n'
        if path.startswith(PICTURES)
        else ""
    )
    # The line feed after <pre> is dropped by HTML, so that the screen's own
    # first line (steeple's is empty) stays.
    return f"""\
<section id="{name}" data-program data-state="waiting" data-cols="{cols}" data-rows="{rows}">
<div class="terminal-side">
<h2><code>{name}</code></h2>
<p class="about">{html.escape(about[0].upper() + about[1:])}.</p>
<div class="screen" tabindex="0" role="group" aria-label="{html.escape(fill(words['terminal_label'], name=name))}"><div class="terminal-box">
<pre class="first-screen" style="--cols: {cols}; --rows: {rows}" aria-hidden="true">
{html.escape(screen)}</pre></div>
<div class="visually-hidden" data-picture-reading="first">{html.escape(reading(texts, lang, screen))}</div></div>
<p class="controls"><button class="run" type="button">{words['run']}</button>
<button class="stop" type="button" disabled>{words['stop']}</button>
<button class="step-through" type="button">{words['step_through']}</button>
<button class="edit" type="button" aria-pressed="false">{words['edit']}</button>
{practice}<button class="reset" type="button" disabled>{words['reset']}</button>
<span class="exit" aria-live="polite"></span></p>
</div>
<div class="source-side">
<p class="source-name"><code>{path}.cpp</code></p>
<pre class="listing" tabindex="0"><code class="hljs language-cpp">{listing}</code></pre>
</div>
</section>
"""


# A press of a section's button before the page's scripts have all run is
# held, and made again once they have, so that no click is lost while they
# load: in a page that has just opened, Run pressed at once runs.
EARLY_PRESSES = (
    "let heldPresses = [];"
    'addEventListener("click", (event) => {'
    'const button = heldPresses && event.target.closest?.(".controls button");'
    "if (button) { event.stopImmediatePropagation(); heldPresses.push(button); } }, true);"
    'addEventListener("DOMContentLoaded", () => {'
    "const held = heldPresses; heldPresses = null; for (const button of held) button.click(); });"
)


def page(texts, source_root, lang, programs, exercises, compiler_name, worker_name):
    """The page in LANG: PROGRAMS are (path, first screen, listing);
    EXERCISES are (name, definition), the page's own set;
    COMPILER_NAME is what the page keeps its compiler's files under, and
    WORKER_NAME the name of the worker that runs it."""
    words = {key: text[lang] for key, text in texts["page"].items()}
    up = "../" if LANGUAGES[lang] else ""  # from the page's folder to the files both pages load
    sections = "".join(section(texts, source_root, lang, *program) for program in programs)
    scripts = f'<script defer src="{up}{SCRIPT}"></script>\n'
    # Each page names the other; the other page is its own folder's, from here.
    alternates = "".join(
        f'<link rel="alternate" hreflang="{other}" href="{up}{folder}index.html">\n'
        for other, folder in LANGUAGES.items()
    )
    other = next(other for other in LANGUAGES if other != lang)
    link = (
        f'<p class="language"><a href="{up}{LANGUAGES[other]}index.html" hreflang="{other}" '
        f'lang="{other}">{words["other_language"]}</a></p>\n'
    )
    # What the first scripts say, in the page's language; and the words the
    # style shows under a running terminal.
    first = json.dumps({key: text[lang] for key, text in texts["first"].items()}, ensure_ascii=False)
    states = f'--running: "{texts["first"]["running"][lang]}"; --reading: "{texts["first"]["reading"][lang]}";'
    paths = [path for path, _, _ in programs]
    return f"""\
<!DOCTYPE html>
<html lang="{lang}" data-compiler="{compiler_name}" data-compiler-worker="{worker_name}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{words['title']}</title>
<meta name="description" content="{html.escape(words['description'])}">
<link rel="icon" href="data:,">
{alternates}<script>for (const link of document.querySelectorAll("link[hreflang]")) link.href = link.href;</script>
<script>{EARLY_PRESSES}</script>
<link rel="stylesheet" href="{up}page.css">
<link rel="stylesheet" href="{up}highlight.css">
<style>:root {{ {states} }}</style>
<noscript><style>.controls, .progress, .exercise-list, #exercise {{ display: none; }}</style></noscript>
<script type="application/json" id="texts">{first}</script>
{scripts}</head>
<body>
<header>
{link}<h1>{words['title']}</h1>
<noscript><p>{words['no_script']}</p></noscript>
<p>{words['opening']}</p>
{contents(texts, source_root, lang, paths)}{progress(texts, lang, paths)}{exercise_list(texts, lang, exercises)}<p>{words['usage']}</p>
</header>
<main>
{sections}{exercise_section(texts, lang)}</main>
</body>
</html>
"""


def program_script(name, module):
    """programs/NAME.js: the module gzip-compressed (with no time in its
    header) and in base64, handed to the page when the script loads."""
    with open(module, "rb") as f:
        packed = gzip.compress(f.read(), compresslevel=9, mtime=0)
    return (
        f"// {name}, compiled to WebAssembly and gzip-compressed, in base64.\n"
        f'"use strict";\ntextpictures.page.programLoaded("{name}", "{base64.b64encode(packed).decode()}");\n'
    )


def recording_script(name, recording):
    """recordings/NAME.js: the recording, handed to the page when the script
    loads."""
    with open(recording, encoding="utf-8") as f:
        data = f.read().strip()
    return (
        f"// {name}'s run, recorded step by step when the page was made, for its player.\n"
        f'"use strict";\ntextpictures.page.recordingLoaded("{name}", {data});\n'
    )


def texts_script(texts, part, what):
    """A script of the texts of PART of the table, WHAT they serve, in every
    language, handed to the page when the script loads with them."""
    chosen = {lang: {key: text[lang] for key, text in texts[part].items()} for lang in LANGUAGES}
    return (
        f"// The texts of {what}, in every language the page is in.\n"
        f'"use strict";\ntextpictures.page.textsLoaded({json.dumps(chosen, ensure_ascii=False, indent=1)});\n'
    )


def main():
    out, source_root, node_modules, node, flags, licences, *given = sys.argv[1:]
    programs = given[: given.index("--exercises")] if "--exercises" in given else given
    set_files = given[len(programs) + 1 :]
    texts = load_texts()
    triples = [program.split("=", 2) for program in programs]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    xterm = os.path.join(node_modules, "@xterm", "xterm")
    shutil.copyfile(os.path.join(xterm, "css", "xterm.css"), os.path.join(out, "xterm.css"))
    shutil.copyfile(os.path.join(xterm, "LICENSE"), os.path.join(out, "xterm-LICENSE"))
    shutil.copyfile(os.path.join(source_root, "LICENSE"), os.path.join(out, "LICENSE"))
    # The page's own styles, and its scripts bundled from its modules.
    for part in PARTS:
        for own in sorted(os.listdir(os.path.join(PAGE, part))):
            if own.endswith(".css"):
                shutil.copyfile(os.path.join(PAGE, part, own), os.path.join(out, own))
    subprocess.run([node, os.path.join(HERE, "bundle.mjs"), node_modules, out], check=True)
    compiler_name = compiler.make(out, node_modules, source_root, flags.split(";"), licences.split(";"))
    # The compiler's worker, named after the compiler and the script it runs.
    worker = hashlib.sha256(compiler_name.encode())
    with open(os.path.join(out, WORKER_SCRIPT), "rb") as f:
        worker.update(f.read())
    worker_name = f"textpictures-compiler-worker-{worker.hexdigest()[:16]}"
    with open(os.path.join(out, "texts.js"), "w", encoding="utf-8") as f:
        f.write(texts_script(texts, "later", "the player and the editor"))
    with open(os.path.join(out, "judge_texts.js"), "w", encoding="utf-8") as f:
        f.write(texts_script(texts, "judge", "Practice and the exercises, which judge a learner's program"))
    os.makedirs(os.path.join(out, "programs"))
    os.makedirs(os.path.join(out, "recordings"))
    for path, module, recording in triples:
        name = os.path.basename(path)
        with open(os.path.join(out, "programs", f"{name}.js"), "w", encoding="utf-8") as f:
            f.write(program_script(name, module))
        with open(os.path.join(out, "recordings", f"{name}.js"), "w", encoding="utf-8") as f:
            f.write(recording_script(name, recording))
    os.makedirs(os.path.join(out, "exercises"))
    exercises = []
    for entry in set_files:
        name, module, definition, _ = entry.split("=", 3)
        exercise = load_exercise(definition)
        exercises.append((name, exercise))
        with open(os.path.join(out, "exercises", f"{name}.js"), "w", encoding="utf-8") as f:
            f.write(exercise_script(name, exercise, module))
    paths = [path for path, _, _ in triples]
    listings = highlighted(node, node_modules, [os.path.join(source_root, f"{path}.cpp") for path in paths])
    programs = [(path, first_screen(node, module), listing) for (path, module, _), listing in zip(triples, listings)]
    for lang, folder in LANGUAGES.items():
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        with open(os.path.join(out, folder, "index.html"), "w", encoding="utf-8") as f:
            f.write(page(texts, source_root, lang, programs, exercises, compiler_name, worker_name))


if __name__ == "__main__":
    main()
