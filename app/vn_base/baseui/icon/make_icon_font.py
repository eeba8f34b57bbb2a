#!/usr/bin/python3
"""Builds the icon font PexaIcon from the drawings in glyphs/pexa_icon.

Each glyph of the description file (the app's "iconfont.json": "font_class" and "unicode") is drawn
by glyphs/<font_class>.svg on a 1024 by 1024 canvas that becomes the font's em square (896 above
the baseline, 128 below). The shapes of a drawing are applied in document order: a shape adds to
the glyph, and a shape with class="cut" removes what lies under it (in a browser cuts show white).
Only filled shapes count; strokes are ignored by the font.

A description entry without a drawing, a drawing without an entry, a code point outside the
private-use area or used twice stops the build with the name of the offending file.
"""

import argparse
import json
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

import fontforge

SVG_NS = "http://www.w3.org/2000/svg"
SHAPES = {"path", "rect", "circle", "ellipse", "polygon", "polyline"}
EM = 1024
ASCENT = 896


def fail(message):
    print("make_icon_font: " + message, file=sys.stderr)
    sys.exit(1)


def read_description(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as error:
        fail(f"{path}: cannot read the description: {error}")
    glyphs = data.get("glyphs") if isinstance(data, dict) else None
    if not isinstance(glyphs, list):
        fail(f"{path}: no \"glyphs\" list")
    entries = {}
    codes = {}
    for record in glyphs:
        name = record.get("font_class") if isinstance(record, dict) else None
        code_text = record.get("unicode") if isinstance(record, dict) else None
        if not isinstance(name, str) or not name or not isinstance(code_text, str):
            fail(f"{path}: a glyph without \"font_class\" or \"unicode\": {record!r}")
        try:
            code = int(code_text, 16)
        except ValueError:
            fail(f"{path}: \"{name}\" has a \"unicode\" that is not hexadecimal: {code_text!r}")
        if not 0xE000 <= code <= 0xF8FF:
            fail(f"{path}: \"{name}\" lies outside the private-use area: {code_text}")
        if code in codes:
            fail(f"{path}: \"{name}\" and \"{codes[code]}\" share {code_text}")
        if name in entries:
            fail(f"{path}: \"{name}\" is described twice")
        entries[name] = code
        codes[code] = name
    return entries


def shapes_of(svg_path):
    try:
        root = ET.parse(svg_path).getroot()
    except (OSError, ET.ParseError) as error:
        fail(f"{svg_path}: cannot read the drawing: {error}")
    if root.get("viewBox", "").split() != ["0", "0", str(EM), str(EM)]:
        fail(f"{svg_path}: the canvas must be viewBox=\"0 0 {EM} {EM}\"")
    found = []
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag in SHAPES:
            found.append((element, "cut" in element.get("class", "").split()))
    if not found:
        fail(f"{svg_path}: the drawing has no shape")
    return found


def normalised(scratch, layer):
    """`layer` with its overlaps merged and its outer contours clockwise."""
    scratch.clear()
    scratch.foreground = layer
    scratch.removeOverlap()
    scratch.correctDirection()
    return scratch.foreground


def import_shape(scratch, element, scratch_dir):
    """A layer holding the contours of one shape."""
    ET.register_namespace("", SVG_NS)
    svg = ET.Element(f"{{{SVG_NS}}}svg", {"viewBox": f"0 0 {EM} {EM}", "width": str(EM), "height": str(EM)})
    ET.SubElement(svg, element.tag, {k: v for k, v in element.attrib.items() if k not in ("class", "fill")})
    path = os.path.join(scratch_dir, "shape.svg")
    ET.ElementTree(svg).write(path)
    scratch.clear()
    scratch.importOutlines(path)
    return normalised(scratch, scratch.foreground)


def outside_of(scratch, layer):
    """Everything but `layer`: a frame far larger than the em square with `layer` as its hole."""
    frame = fontforge.contour()
    for x, y in ((-4 * EM, -4 * EM), (-4 * EM, 5 * EM), (5 * EM, 5 * EM), (5 * EM, -4 * EM)):
        frame += fontforge.point(x, y)
    frame.closed = True
    complement = fontforge.layer()
    complement += frame
    hole = layer.dup()
    for contour in hole:
        contour.reverseDirection()
    complement += hole
    return normalised(scratch, complement)


def build_glyph(font, scratch, name, code, svg_path, scratch_dir):
    # "uniXXXX" names keep FontForge from taking a Unicode value from a known glyph name.
    glyph = font.createChar(code, "uni%04X" % code)
    glyph.clear()
    for element, cut in shapes_of(svg_path):
        shape = import_shape(scratch, element, scratch_dir)
        combined = glyph.foreground
        if cut:
            # FontForge's own exclude() drops whole contours here; the intersection with the
            # shape's complement removes exactly the area under it.
            combined += outside_of(scratch, shape)
            glyph.foreground = combined
            glyph.intersect()
        else:
            combined += shape
            glyph.foreground = combined
            glyph.removeOverlap()
    glyph.correctDirection()
    glyph.width = EM
    glyph.unicode = code
    glyph.comment = name
    if glyph.boundingBox() == (0, 0, 0, 0):
        fail(f"{svg_path}: nothing is left of the drawing")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--description", required=True, help="iconfont.json")
    parser.add_argument("--glyphs", required=True, help="folder of the drawings")
    parser.add_argument("--family", required=True)
    parser.add_argument("--out", required=True, help="the .ttf to write")
    args = parser.parse_args()

    entries = read_description(args.description)
    drawings = {f[:-4] for f in os.listdir(args.glyphs) if f.endswith(".svg")}
    for name in sorted(set(entries) - drawings):
        fail(f"{args.description}: \"{name}\" has no drawing {name}.svg in {args.glyphs}")
    for name in sorted(drawings - set(entries)):
        fail(f"{os.path.join(args.glyphs, name + '.svg')}: no entry in {args.description}")

    font = fontforge.font()
    font.fontname = args.family
    font.familyname = args.family
    font.fullname = args.family
    font.encoding = "UnicodeFull"
    font.em = EM
    font.ascent = ASCENT
    font.descent = EM - ASCENT
    # Line metrics equal to the em square: a glyph drawn at pixel size s fills an s by s cell.
    for attr, value in (("hhea_ascent", ASCENT), ("hhea_descent", ASCENT - EM), ("hhea_linegap", 0),
                        ("os2_typoascent", ASCENT), ("os2_typodescent", ASCENT - EM), ("os2_typolinegap", 0),
                        ("os2_winascent", ASCENT), ("os2_windescent", EM - ASCENT)):
        setattr(font, attr, value)
    for attr in ("hhea_ascent_add", "hhea_descent_add", "os2_typoascent_add", "os2_typodescent_add",
                 "os2_winascent_add", "os2_windescent_add"):
        setattr(font, attr, False)
    font.os2_use_typo_metrics = True

    with tempfile.TemporaryDirectory() as scratch_dir:
        scratch = font.createChar(-1, "vn_scratch")
        for name, code in sorted(entries.items(), key=lambda item: item[1]):
            build_glyph(font, scratch, name, code, os.path.join(args.glyphs, name + ".svg"), scratch_dir)
        font.removeGlyph(scratch)
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        # FontForge picks the format by the file's extension.
        stem, extension = os.path.splitext(args.out)
        temporary = stem + ".part" + extension
        font.generate(temporary, flags=("opentype",))
    os.replace(temporary, args.out)


if __name__ == "__main__":
    main()
