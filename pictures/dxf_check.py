#!/usr/bin/python3
"""Reads a DXF file of picdump or picdiff with ezdxf and checks it against the tool's JSON.

  dxf_check.py drawing DXF JSON
      DXF from 'picdump --dxf', JSON from 'picdump --json' of the same drawing
  dxf_check.py comparison DXF JSON OLDJSON NEWJSON
      DXF from 'picdiff --format=dxf', JSON from 'picdiff --format=json' of the same
      comparison, OLDJSON and NEWJSON from 'picdump --json' of its two drawings

Checks: the file is plain ASCII with no line past 255 bytes; ezdxf reads it and its audit
finds nothing to report or fix; the layers and their colours are those the tools' manuals
give; each element is one entity (a text cut into pieces: one per piece, in order) of the
shape, layer, coordinates, text and rows the JSON gives, and there is no other entity.
Texts in the JSON hold a byte per code point (0 to 255), as the tools write them.
Exit status 0 when all holds, 1 with the differences on standard error.
"""

import json
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.tools.text import caret_decode

TWO_POINT_KINDS = {1, 2, 5, 9}
TEXT_KINDS = {4, 100}
LONGEST_LINE = 255


def expected_entity(layer, row, dx, dy, rows):
    """The entity an element becomes: (shape, layer, points, text, rows)."""
    c = row["columns"]
    kind = c[2] & 0xFF
    first = (c[0] + dx, c[1] + dy)
    if kind in TWO_POINT_KINDS:
        return ("LINE", layer, (first, (c[3] + dx, c[4] + dy)), None, rows)
    if kind in TEXT_KINDS and row["text"]:
        return ("TEXT", layer, (first,), row["text"], rows)
    return ("POINT", layer, (first,), None, rows)


def point(vec):
    x, y, z = vec
    assert z == 0 and x == int(x) and y == int(y), vec
    return (int(x), int(y))


def read_entities(doc, problems):
    """The entities of the model space, the pieces of one text joined, in file order."""
    entities = []
    for e in doc.modelspace():
        rows = tuple(t.value for t in e.get_xdata("DRAWCMP")) if e.has_xdata("DRAWCMP") else ()
        kind = e.dxftype()
        if kind == "LINE":
            entities.append(("LINE", e.dxf.layer, (point(e.dxf.start), point(e.dxf.end)), None, rows))
        elif kind == "POINT":
            entities.append(("POINT", e.dxf.layer, (point(e.dxf.location),), None, rows))
        elif kind == "TEXT":
            # A reader decodes \U+XXXX as it reads the file, the carets as it shows the text.
            text = caret_decode(decode_dxf_unicode(e.dxf.text))
            at = point(e.dxf.insert)
            if e.dxf.height <= 0:
                problems.append(f"TEXT of rows {rows} has height {e.dxf.height}")
            last = entities[-1] if entities else None
            if last and last[0] == "TEXT" and last[4] == rows and last[1] == e.dxf.layer:
                # A further piece of the same text: on a line below, at the same x.
                if at[0] != last[5][0] or at[1] >= last[5][1]:
                    problems.append(f"piece of rows {rows} at {at}, after one at {last[5]}")
                entities[-1] = last[:3] + (last[3] + text, rows, at)
            else:
                entities.append(("TEXT", e.dxf.layer, (at,), text, rows, at))
        else:
            problems.append(f"unexpected entity {kind}")
    return [e[:5] for e in entities]


def check_file(path, problems):
    with open(path, "rb") as f:
        data = f.read()
    for number, line in enumerate(data.split(b"\n"), 1):
        if len(line) > LONGEST_LINE:
            problems.append(f"line {number} holds {len(line)} bytes")
        if any(b < 0x20 or b > 0x7E for b in line):
            problems.append(f"line {number} holds a byte outside printable ASCII: {line[:60]!r}")
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        problems.append(f"audit: {error.message}")
    for fix in auditor.fixes:
        problems.append(f"audit fixed: {fix.message}")
    return doc


def check_layers(doc, expected, problems):
    # ezdxf adds a layer "Defpoints" of its own when it reads a file.
    found = {l.dxf.name: (l.dxf.color, l.dxf.linetype.upper()) for l in doc.layers
             if l.dxf.name != "Defpoints"}
    if found != expected:
        problems.append(f"layers {found}, expected {expected}")


def compare(found, expected, problems, ordered):
    if not ordered:
        found, expected = sorted(found, key=repr), sorted(expected, key=repr)
    if found == expected:
        return
    problems.append(f"{len(found)} entities, expected {len(expected)}")
    for f, e in zip(found, expected):
        if f != e:
            problems.append(f"first difference: {f!r:.300}\n  expected {e!r:.300}")
            break


def check_drawing(dxf, dump):
    problems = []
    doc = check_file(dxf, problems)
    rows = json.load(open(dump, encoding="utf-8"))["rows"]
    kinds = sorted({r["columns"][2] & 0xFF for r in rows})
    layers = {"0": (7, "CONTINUOUS")}
    layers.update({f"KIND-{k}": (7, "CONTINUOUS") for k in kinds})
    check_layers(doc, layers, problems)
    expected = [expected_entity(f"KIND-{r['columns'][2] & 0xFF}", r, 0, 0, (r["row"],))
                for r in rows]
    compare(read_entities(doc, problems), expected, problems, ordered=True)
    return problems


def check_comparison(dxf, result, old_dump, new_dump):
    problems = []
    doc = check_file(dxf, problems)
    diff = json.load(open(result, encoding="utf-8"))
    old_rows = json.load(open(old_dump, encoding="utf-8"))["rows"]
    new_rows = json.load(open(new_dump, encoding="utf-8"))["rows"]
    dx, dy = diff["offset"]["x"], diff["offset"]["y"]
    check_layers(doc, {"0": (7, "CONTINUOUS"), "SAME": (253, "CONTINUOUS"),
                       "REMOVED": (12, "CONTINUOUS"), "ADDED": (92, "CONTINUOUS"),
                       "CHANGED-OLD": (12, "DASHED"), "CHANGED-NEW": (92, "CONTINUOUS")},
                 problems)
    expected = []
    not_same = set()
    for d in diff["differences"]:
        old = (d.get("old") or {}).get("row", 0)
        new = (d.get("new") or {}).get("row", 0)
        not_same.add(new)
        moved = (old_rows[old - 1], dx, dy)
        if d["change"] == "removed":
            expected.append(expected_entity("REMOVED", *moved, (old, 0)))
        elif d["change"] == "added":
            expected.append(expected_entity("ADDED", new_rows[new - 1], 0, 0, (0, new)))
        elif d["change"] == "changed":
            expected.append(expected_entity("CHANGED-OLD", *moved, (old, new)))
            expected.append(expected_entity("CHANGED-NEW", new_rows[new - 1], 0, 0, (old, new)))
    found = read_entities(doc, problems)
    # A same pair's OLD row is not in picdiff's JSON: take it from the file, check NEW's.
    same_found = [e for e in found if e[1] == "SAME"]
    for e in same_found:
        old, new = e[4]
        if old < 1 or old > len(old_rows):
            problems.append(f"SAME entity of old row {old}")
        expected.append(expected_entity("SAME", new_rows[new - 1], 0, 0, (old, new)))
    same_rows = sorted(e[4][1] for e in same_found)
    if same_rows != [r["row"] for r in new_rows if r["row"] not in not_same]:
        problems.append("the SAME entities are not NEW's rows of the same pairs")
    compare(found, expected, problems, ordered=False)
    return problems


def main(argv):
    if len(argv) == 4 and argv[1] == "drawing":
        problems = check_drawing(argv[2], argv[3])
    elif len(argv) == 6 and argv[1] == "comparison":
        problems = check_comparison(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for p in problems:
        print(f"{argv[2]}: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
