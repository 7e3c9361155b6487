"""The shadows of tool 31 built independently with shapely, from their
definition: offsets, moves, slants, extrusions and differences of areas.

    shadow_construction.py DRAWING.svg SOURCE EFFECT RELIEF CONTOUR VALUES...

DRAWING is the drawing the effect saved, SOURCE the name (id) of the source
path, EFFECT 1 (wall: DX DY), 2 (floor: ANGLE DEPTH) or 3 (extrude: DX% DY%
DEPTH PERSPECTIVE), then RELIEF-WIDTH CONTOUR-WIDTH. RELIEF and CONTOUR are
0 or 1. The shadow is every path filled black. Prints

    got AREA expected AREA difference AREA
    box LEFT BOTTOM RIGHT TOP

(the area of the symmetric difference of the two, and the constructed
shadow's box, Y upwards), or SKIP when shapely is missing.
"""
import math
import os
import sys
import xml.etree.ElementTree as ET

try:
    from shapely import affinity
    from shapely.geometry import Polygon
    from shapely.ops import unary_union
except ImportError:
    print("SKIP shapely is not installed")
    sys.exit(0)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from svg_area import area_of_path  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"


def read_drawing(path, source_name):
    root = ET.parse(path).getroot()
    height = float(root.get("viewBox").split()[3])
    source, shadow = None, Polygon()
    for el in root.iter(SVG + "path"):
        if el.get("id") == source_name:
            source = area_of_path(el.get("d"), height)
        elif el.get("fill", "").lower() == "#000000":
            shadow = shadow.union(area_of_path(el.get("d"), height))
    return source, shadow


def contour(g, w):
    # Mitred corners, cut where they reach beyond 4 widths.
    return g.buffer(w, join_style=2, mitre_limit=4)


def rings(g):
    for p in [g] if g.geom_type == "Polygon" else list(g.geoms):
        yield list(p.exterior.coords)
        for hole in p.interiors:
            yield list(hole.coords)


def wall(source, x, dx, dy):
    return affinity.translate(x, dx, dy)


def floor_slant(source, x, angle, depth):
    """The copy squashed, slanted and squashed about its box's lower left."""
    left, bottom, _, _ = x.bounds
    d = affinity.scale(x, 1, depth / 100, origin=(left, bottom))
    skew = math.degrees(math.sin(abs(math.radians(angle))))  # leaning right for positive angles
    if angle <= 0:
        skew = -skew
    d = affinity.skew(d, xs=skew, origin=(d.bounds[0], d.bounds[1]))
    d = affinity.scale(d, 1, math.cos(math.radians(angle)), origin=(d.bounds[0], d.bounds[1]))
    return d


def extrusion(source, x, dxp, dyp, depth, perspective):
    """The area x sweeps towards the vanishing point: its back face and the
    quadrilaterals its edges sweep."""
    sl, sb, sr, st = source.bounds
    left, bottom, right, top = x.bounds
    cx, cy = (left + right) / 2, (bottom + top) / 2
    vx, vy = cx + dxp / 100 * (sr - sl), cy + dyp / 100 * (st - sb)
    if perspective:
        f = 1 - depth / 100
        moved = lambda p: (vx + (p[0] - vx) * f, vy + (p[1] - vy) * f)
    else:
        t = depth / 100
        moved = lambda p: (p[0] + t * (vx - cx), p[1] + t * (vy - cy))
    parts = [Polygon([moved(p) for p in r]) for r in rings(x) if len(r) >= 4]
    back = Polygon()
    for p in parts:
        back = back.symmetric_difference(p.buffer(0))
    pieces = [back]
    for r in rings(x):
        for a, b in zip(r, r[1:]):
            pieces.append(Polygon([a, b, moved(b), moved(a)]).buffer(0))
    return unary_union(pieces)


def shadow_of(source, effect, relief, cont, values):
    rw, cw = values[-2], values[-1]
    if effect == 1:
        made = lambda x: wall(source, x, values[0], values[1])
        band = 1.0
    elif effect == 2:
        made = lambda x: floor_slant(source, x, values[0], values[1])
        band = 1.0
    else:
        made = lambda x: extrusion(source, x, values[0], values[1], values[2], values[3] != 0)
        band = 0.9  # the extruded band is a tenth narrower than the drawn one
    if not relief and not cont:
        return made(source).difference(source)
    if relief and not cont:
        return made(source).difference(source).difference(contour(source, rw))
    inner = contour(source, rw) if relief else source
    drawn = contour(inner, cw)
    extruded = contour(inner, band * cw) if effect == 3 else drawn
    shadow = drawn.union(made(extruded).difference(source))
    return shadow.difference(inner) if relief else shadow


def main():
    path, name, effect, relief, cont = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1", sys.argv[5] == "1"
    values = [float(v) for v in sys.argv[6:]]
    source, got = read_drawing(path, name)
    if source is None:
        print("no source named", name)
        sys.exit(1)
    expected = shadow_of(source, effect, relief, cont, values)
    print("got %.6f expected %.6f difference %.6f" % (got.area, expected.area, got.symmetric_difference(expected).area))
    if not expected.is_empty:
        print("box %.6f %.6f %.6f %.6f" % expected.bounds)


main()
