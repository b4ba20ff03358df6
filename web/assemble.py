#!/usr/bin/python3
"""Puts the page together as one file: the page, its style and script, the
compiled core (its glue and its module), a subset of the
Japanese face holding only the glyphs the program shows, and the face's
licence.

  assemble.py --layout LAYOUT.json --help-text HELP.html --glue ichi.js --module ichi.wasm --web WEBDIR --work WORKDIR --out OUT.html
"""

import argparse
import base64
import hashlib
import html
import json
import os
import re
import subprocess
import sys
import zlib

from fontTools import subset
from fontTools.ttLib import TTCollection

from pack7 import pack7

FONT_DIR = "/usr/share/fonts/opentype/noto"
FACES = {"normal": "NotoSansCJK-Regular.ttc", "bold": "NotoSansCJK-Bold.ttc"}
JP_FAMILY = "Noto Sans CJK JP"
COPYRIGHT = "/usr/share/doc/fonts-noto-cjk/copyright"
# The page's script, a file per job, inlined in this order into one strict
# function scope (a page opened from file:// can import no modules). Each
# file defines one name that the files after it use; page.js, which wires
# them together and starts the program, comes last.
SCRIPTS = ("pack7.js", "draw.js", "painter.js", "scene.js", "stage.js", "help.js", "driver.js",
           "menu.js", "png.js", "export.js", "editor.js", "problem.js", "worksheet.js", "shelf.js", "predict.js", "page.js")


def texts_of(value):
    """Every string in the layout document."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from texts_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts_of(v)


def characters(layout, sources):
    chars = set()
    for t in texts_of(layout):
        chars.update(t)
    # What the graph prints and the boxes show: numbers with their blank or
    # minus, the units; and all of printable ASCII, which a pupil may type.
    chars.update("0123456789 -(m)(分)")
    chars.update(chr(c) for c in range(0x20, 0x7F))
    # The page's own messages: the non-ASCII characters of its markup and of
    # its script's string literals (not of its comments).
    for text in sources:
        chars.update(c for c in text if ord(c) > 0x7F)
    chars.discard("\n")
    return "".join(sorted(chars))


def bold_characters(layout, shelf):
    """What the window sets in its bold face: the captions and labels the
    layout makes bold, the ？ beside the title, and printable ASCII; and what
    the shelf's problems put on those bold buttons and labels, their
    travellers' names and their places. Bold text elsewhere on the page (the
    help's and the dialogs' headings, the worksheet's title) is the regular
    face made bold by the browser, so that the bold face, which is as large
    as the regular one, holds a few dozen glyphs, not all of them."""
    chars = set("？一時停止中")  # the ？ beside the title; what P shows beside the clock
    chars.update(chr(c) for c in range(0x20, 0x7F))

    def walk(value):
        if isinstance(value, dict):
            font = value.get("font") if isinstance(value.get("font"), dict) else {}
            if value.get("bold") or font.get("bold"):
                for key in ("caption", "text"):
                    if isinstance(value.get(key), str):
                        chars.update(value[key])
            for v in value.values():
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    walk(layout)
    for text in shelf:
        problem = json.loads(text)
        for t in problem.get("travellers", []):
            chars.update(t.get("name", ""))
        chars.update("".join(problem.get("places", {}).values()))
    return "".join(sorted(chars))


def minify_js(text):
    """The script through terser (web/minify.cjs): under half its bytes. The
    same input gives the same output, so the page stays reproducible."""
    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ)
    env["NODE_PATH"] = "/usr/share/nodejs" + (":" + env["NODE_PATH"] if env.get("NODE_PATH") else "")
    r = subprocess.run(["node", os.path.join(here, "minify.cjs")], input=text.encode("utf-8"),
                       capture_output=True, env=env)
    if r.returncode != 0:
        sys.exit("assemble.py: " + r.stderr.decode("utf-8", "replace"))
    return r.stdout.decode("utf-8")


def compact_css(text):
    """The style sheets minified by rcssmin (Debian's python3-rcssmin)."""
    import rcssmin

    return rcssmin.cssmin(text)


def zopfli(path):
    """The file in zlib's format, packed by zopfli: a twentieth smaller than
    zlib's own best, and the same bytes for the same input."""
    with open(path, "rb") as f:
        data = f.read()
    r = subprocess.run(["zopfli", "--zlib", "-c", path], capture_output=True)
    if r.returncode != 0 or zlib.decompress(r.stdout) != data:
        sys.exit("assemble.py: zopfli failed: " + r.stderr.decode("utf-8", "replace"))
    return r.stdout


def deflate_module(path, work):
    """The module shrunk again by binaryen until it shrinks no more (the link
    stops after one pass: 0.7 KB packed), deflated."""
    out = os.path.join(work, "module.wasm")
    r = subprocess.run(["wasm-opt", "-Oz", "--converge", path, "-o", out], capture_output=True)
    if r.returncode != 0:
        sys.exit("assemble.py: wasm-opt failed: " + r.stderr.decode("utf-8", "replace"))
    return zopfli(out)


def literal(data):
    """Bytes as a string literal of the page's script (web/pack7.py)."""
    text = pack7(data)
    if re.search(r"[\0\n\r'<\\]", text):
        sys.exit("assemble.py: packed text with a character a script's string may not hold")
    return "'" + text + "'"


def js_object(fields):
    """An object literal of values already written as script."""
    return "{" + ", ".join(json.dumps(k) + ": " + v for k, v in fields.items()) + "}"


def policy(page):
    """The page's Content-Security-Policy: nothing from anywhere, and of its
    own inline scripts and style sheets only these, by the sha256 of each as
    it stands in the page; WebAssembly may compile the module. A script put
    into a copy of the page does not run. The hashes are over the finished
    page, so they are right by construction; a handed-out copy keeps the
    same script and style texts and so the same hashes."""

    def hashes(tag):
        bodies = re.findall(r"<%s>(.*?)</%s>" % (tag, tag), page, flags=re.S)
        if not bodies:
            sys.exit(f"assemble.py: the page has no <{tag}>")
        return " ".join("'sha256-%s'" % base64.b64encode(hashlib.sha256(b.encode("utf-8")).digest()).decode("ascii")
                        for b in bodies)

    markup = re.sub(r"<(script|style)>.*?</\1>", "", page, flags=re.S)
    if re.search(r"<(script|style)\s[^>]*>", markup) or re.search(r"\son[a-z]+=", markup) or " style=" in markup:
        sys.exit("assemble.py: an inline script, style or handler the policy does not cover")
    return "default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src %s" % (hashes("script"), hashes("style"))


def face_index(path):
    collection = TTCollection(path, lazy=True)
    for i, font in enumerate(collection.fonts):
        if font["name"].getDebugName(1) == JP_FAMILY:
            return i, font["name"].getDebugName(0)
    sys.exit(f"assemble.py: no {JP_FAMILY} face in {path}")


def palt_adjustments(font):
    """glyph -> (x placement, x advance) of the face's proportional widths (palt)."""
    gpos = font["GPOS"].table if "GPOS" in font else None
    if gpos is None or gpos.FeatureList is None:
        return {}
    lookups = set()
    for fr in gpos.FeatureList.FeatureRecord:
        if fr.FeatureTag == "palt":
            lookups.update(fr.Feature.LookupListIndex)
    out = {}
    for i in sorted(lookups):
        lookup = gpos.LookupList.Lookup[i]
        for st in lookup.SubTable:
            if lookup.LookupType == 9:
                st = st.ExtSubTable
            if getattr(st, "LookupType", 1) != 1 or not hasattr(st, "Coverage"):
                continue
            glyphs = st.Coverage.glyphs
            values = [st.Value] * len(glyphs) if st.Format == 1 else st.Value
            for g, v in zip(glyphs, values):
                if g in out or v is None:
                    continue
                out[g] = (getattr(v, "XPlacement", 0) or 0, getattr(v, "XAdvance", 0) or 0)
    return out


def bake_proportional(font):
    """Makes the proportional widths the face's own widths.

    The layout was made for a proportional Gothic ("ＭＳ Ｐゴシック"): its kana
    and full-width letters are narrower than a square em. Noto Sans CJK keeps
    such widths in its palt feature, which canvas text cannot switch on; so
    each glyph's outline is moved and its advance set as palt would."""
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.transformPen import TransformPen

    adjust = palt_adjustments(font)
    hmtx = font["hmtx"]
    charstrings = font["CFF "].cff.topDictIndex[0].CharStrings
    for g, (dx, da) in adjust.items():
        if g not in hmtx.metrics or (dx == 0 and da == 0):
            continue
        advance, lsb = hmtx.metrics[g]
        cs = charstrings[g]
        private = cs.private
        pen = T2CharStringPen(advance + da - getattr(private, "nominalWidthX", 0), None)
        cs.draw(TransformPen(pen, (1, 0, 0, 1, dx, 0)))
        charstrings[g] = pen.getCharString(private=private, globalSubrs=cs.globalSubrs)
        hmtx.metrics[g] = (advance + da, lsb + dx)


def subset_face(path, text, out_base):
    """The JP face of the collection, cut down to `text`; woff2 where brotli is there."""
    index, notice = face_index(path)
    try:
        import brotli  # noqa: F401  (woff2 needs it)

        flavor, mime, fmt = "woff2", "font/woff2", "woff2"
    except ImportError:
        flavor, mime, fmt = "woff", "font/woff", "woff"
    out = f"{out_base}.{flavor}"
    options = subset.Options()
    options.flavor = flavor
    options.hinting = False
    options.desubroutinize = True
    # Text is only ever set across: no vertical metrics. And no layout
    # features: the proportional widths are baked into the glyphs (below),
    # and canvas text asks for no other (the cut's GSUB and GPOS held none).
    options.drop_tables += ["vhea", "vmtx", "VORG", "GSUB", "GPOS"]
    options.layout_features = []
    # Its names, copyright and licence (the notice and the licence are in
    # the page too); not the trademark, designer, description and links.
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # The face keeps its own dates: a build stamps no time into the page.
    options.recalc_timestamp = False
    # First cut keeps palt to bake it in; the second drops what is left of it.
    first = subset.Options()
    first.font_number = index
    first.layout_features = ["palt"]
    first.desubroutinize = True
    first.name_IDs = ["*"]
    first.name_languages = ["*"]
    first.notdef_outline = True
    first.recalc_timestamp = False
    font = subset.load_font(path, first)
    s = subset.Subsetter(first)
    s.populate(text=text)
    s.subset(font)
    bake_proportional(font)
    baked = f"{out_base}.baked.otf"
    font.save(baked)
    font = subset.load_font(baked, options)
    s = subset.Subsetter(options)
    s.populate(text=text)
    s.subset(font)
    subset.save_font(font, out, options)
    with open(out, "rb") as f:
        data = f.read()
    from fontTools.ttLib import TTFont

    covered = {chr(c) for c in TTFont(out).getBestCmap()}
    missing = [c for c in text if c not in covered and c.isprintable()]
    if missing:
        sys.exit(f"assemble.py: {path} has no glyph for {''.join(missing)!r}")
    return data, mime, fmt, notice, "".join(sorted(covered))


def licence_text():
    """The SIL Open Font License paragraph of the package's copyright file: the
    stand-alone "License: SIL..." paragraph, its continuation lines unfolded."""
    with open(COPYRIGHT, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if line.startswith("License: SIL") and (i == 0 or not lines[i - 1].strip()) and i + 1 < len(lines) and lines[i + 1].startswith(" "):
            out = []
            for body in lines[i + 1 :]:
                if not body.startswith(" "):
                    break
                out.append("" if body.strip() == "." else body[1:])
            return "\n".join(out).strip()
    sys.exit("assemble.py: no licence text found in " + COPYRIGHT)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--layout", required=True)
    ap.add_argument("--help-text", required=True)
    ap.add_argument("--glue", required=True)
    ap.add_argument("--module", required=True)
    ap.add_argument("--web", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    def read(name):
        with open(os.path.join(a.web, name), encoding="utf-8") as f:
            return f.read()

    with open(a.layout, encoding="utf-8") as f:
        layout = json.load(f)
    page = read("page.html")
    css = "\n".join(read(n) for n in ("page.css", "menu.css", "print.css"))
    # The shelf's problem files, the same the desktop carries, in their names'
    # order; deflated, as the module is: the page inflates them when the
    # shelf first opens.
    shelf_dir = os.path.join(os.path.dirname(os.path.abspath(a.web)), "data", "problems")
    shelf = []
    for name in sorted(os.listdir(shelf_dir)):
        if name.endswith(".json"):
            with open(os.path.join(shelf_dir, name), encoding="utf-8") as f:
                shelf.append(f.read())
    shelf_path = os.path.join(a.work, "shelf.json")
    with open(shelf_path, "w", encoding="utf-8") as f:
        f.write(json.dumps(shelf, ensure_ascii=False))
    script = ("(function () {\n'use strict';\n" +
              "\n".join(read(n) for n in SCRIPTS) + "\n})();\n")
    with open(a.glue, encoding="utf-8") as f:
        glue = f.read()

    _, notice = face_index(os.path.join(FONT_DIR, FACES["normal"]))
    licence = notice + "\n\n" + licence_text()
    literals = re.findall(r"'(?:[^'\\\n]|\\.)*'|\"(?:[^\"\\\n]|\\.)*\"|`(?:[^`\\]|\\.)*`", script)
    with open(a.help_text, encoding="utf-8") as f:
        help_text = f.read()
    # And what the core writes beyond its layout (the menu, the answers, the
    # printed caption, the messages about a problem): the string literals of
    # its sources, in a fixed order.
    core = os.path.join(os.path.dirname(os.path.abspath(a.web)), "core")
    for name in sorted(os.listdir(core)):
        if name.endswith((".cpp", ".h")):
            with open(os.path.join(core, name), encoding="utf-8") as f:
                literals += re.findall(r"\"(?:[^\"\\\n]|\\.)*\"", f.read())
    text = characters(layout, [page, css, licence, help_text] + literals + shelf)
    cuts = {"normal": text, "bold": bold_characters(layout, shelf)}
    faces = []
    for weight, name in FACES.items():
        data, mime, fmt, _, covered = subset_face(os.path.join(FONT_DIR, name), cuts[weight], os.path.join(a.work, f"face-{weight}"))
        faces.append(js_object({"weight": json.dumps(weight), "format": json.dumps(fmt),
                                "chars": json.dumps(covered, ensure_ascii=False), "data": literal(data)}))

    title = html.escape(layout["caption"])
    # The page hands the module to WebAssembly itself (the glue would fetch
    # its file), and the module's exports reach Module by their own names.
    for needed in ("instantiateWasm", "exportAsmFunctions"):
        if needed not in glue:
            sys.exit(f"assemble.py: the compiled glue lacks {needed!r}")
    # The glue's own names shortened too (its top-level names, which the
    # page and the module's imports reach, stay). The module deflated, which
    # the page inflates: well under half the size, where the fonts, already
    # compressed, would not shrink.
    glue = minify_js(glue)
    module = deflate_module(a.module, a.work)
    # A script may not contain its own end tag.
    for name, body in (("page.js", script), ("glue", glue)):
        if re.search(r"</script", body, re.I):
            sys.exit(f"assemble.py: {name} contains </script")

    parts = {
        "@TITLE@": title,
        # The faces' characters as themselves, not as escapes of six bytes each.
        "@FACES@": "var ICHI_FACES = [" + ", ".join(faces) + "];\nvar ICHI_MODULE = " + literal(module) +
                    ";\nvar ICHI_SHELF = " + literal(zopfli(shelf_path)) + ";",
        "@CSS@": compact_css(css),
        "@LICENCE@": html.escape(licence),
        "@SCRIPT@": minify_js(script),
        "@GLUE@": glue,
    }
    out = re.sub("|".join(re.escape(k) for k in parts), lambda m: parts[m.group(0)], page)
    # The HTML parser reads a carriage return as a line feed: the hashes are
    # over what the browser holds.
    if "\r" in out:
        sys.exit("assemble.py: a carriage return in the page")
    out = out.replace("@POLICY@", policy(out), 1)
    tmp = a.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(out)
    os.replace(tmp, a.out)
    print(f"{a.out}: {os.path.getsize(a.out) // 1024} KB, {len(text)} glyphs, {len(cuts['bold'])} of them bold")


if __name__ == "__main__":
    main()
