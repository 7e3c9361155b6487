"""Checks with shapely that the pieces of a puzzle tile its board.

    puzzle_tiles.py DRAWING.svg WIDTH HEIGHT

Every path of the drawing is taken as one piece; its straight and cubic
segments are flattened (a cubic into 32 chords, so that the two pieces
sharing an edge flatten it alike). Prints

    pieces N closed K invalid I area SUM union AREA board BOARD outside D overlap O

N paths, K of them one closed sub-path, I whose outline crosses itself,
the sum of the pieces' areas, the area of their union, the board's area
(WIDTH x HEIGHT with its lower left corner at the origin), the area of
the union's symmetric difference with the board and the largest area two
pieces share; or SKIP when shapely is missing.
"""
import re
import sys
import warnings
import xml.etree.ElementTree as ET

warnings.filterwarnings("ignore")  # shapely 1 warns of shapely 2's STRtree

try:
    from shapely.geometry import Polygon, box
    from shapely.ops import unary_union
    from shapely.strtree import STRtree
except ImportError:
    print("SKIP shapely is not installed")
    sys.exit(0)

SVG = "{http://www.w3.org/2000/svg}"


def rings_of(d, height):
    """The sub-paths of absolute M/L/C/Z path data, Y upwards, each a
    list of points and whether it was closed."""
    tokens = re.findall(r"[MLCZmlcz]|-?[0-9.]+(?:[eE][-+]?[0-9]+)?", d)
    rings, ring, closed, i, cmd = [], None, False, 0, None
    def num():
        nonlocal i
        v = float(tokens[i])
        i += 1
        return v
    while i < len(tokens):
        t = tokens[i]
        if t in "MLCZmlcz":
            cmd = t.upper()
            i += 1
            if cmd == "Z":
                rings.append((ring, True))
                ring = None
            continue
        if cmd == "M":
            if ring:
                rings.append((ring, False))
            ring = [(num(), height - num())]
            cmd = "L"
        elif cmd == "L":
            ring.append((num(), height - num()))
        elif cmd == "C":
            p0 = ring[-1]
            p1 = (num(), height - num())
            p2 = (num(), height - num())
            p3 = (num(), height - num())
            for k in range(1, 33):
                s = k / 32.0
                a, b, c, e = (1 - s) ** 3, 3 * s * (1 - s) ** 2, 3 * s * s * (1 - s), s ** 3
                ring.append((a * p0[0] + b * p1[0] + c * p2[0] + e * p3[0],
                             a * p0[1] + b * p1[1] + c * p2[1] + e * p3[1]))
    if ring:
        rings.append((ring, False))
    return rings


def main():
    path, width, height = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    root = ET.parse(path).getroot()
    page_height = float(root.get("viewBox").split()[3])
    pieces, closed, invalid = [], 0, 0
    for el in root.iter(SVG + "path"):
        rings = rings_of(el.get("d", ""), page_height)
        if len(rings) == 1 and rings[0][1] and len(rings[0][0]) >= 3:
            closed += 1
        for ring, _ in rings:
            if len(ring) < 3:
                continue
            poly = Polygon(ring)
            if not poly.is_valid:
                invalid += 1
                poly = poly.buffer(0)
            pieces.append(poly)
    union = unary_union(pieces)
    board = box(0, 0, width, height)
    overlap = 0.0
    tree = STRtree(pieces)
    index = {id(p): k for k, p in enumerate(pieces)}
    for k, p in enumerate(pieces):
        for j in tree.query(p):
            # shapely 2 answers indexes, shapely 1 the geometries
            j = index[id(j)] if hasattr(j, "area") else int(j)
            if j > k:
                overlap = max(overlap, p.intersection(pieces[j]).area)
    print("pieces %d closed %d invalid %d area %.6f union %.6f board %.6f outside %.6f overlap %.6f" % (
        len(pieces), closed, invalid, sum(p.area for p in pieces), union.area, board.area,
        union.symmetric_difference(board).area, overlap))


main()
