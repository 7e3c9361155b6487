"""Areas of the stand-in host's drawings for the tests that check them with
shapely: straight path data read from a saved SVG drawing, Y upwards.
Importing it needs shapely (the caller checks that first).
"""
import re

from shapely.geometry import Polygon

SVG = "{http://www.w3.org/2000/svg}"


def area_of_path(d, height):
    """The area of straight path data, sub-paths even-odd, Y upwards."""
    rings, ring = [], []
    for token in re.findall(r"[MLZmlz]|-?[0-9.]+(?:[eE]-?[0-9]+)?", d):
        if token in "Mm":
            if ring:
                rings.append(ring)
            ring = []
        elif token in "Zz":
            rings.append(ring)
            ring = []
        elif token not in "Ll":
            ring.append(float(token))
    if ring:
        rings.append(ring)
    area = Polygon()
    for r in rings:
        pts = [(r[i], height - r[i + 1]) for i in range(0, len(r) - 1, 2)]
        if len(pts) >= 3:
            area = area.symmetric_difference(Polygon(pts).buffer(0))
    return area
