"""Checks the tiles of tool 36 with shapely, independently of the plug-in.

    slice_cover.py BEFORE.svg AFTER.svg BAND_LEFT BAND_RIGHT

BEFORE is the drawing with the artwork (every path of straight lines,
filled even-odd), AFTER the drawing the tool saved, in which every shape
of the layer is one tile (a path, or a group of paths). The tiles must
cover the artwork exactly, and overlap only over the artwork inside the
vertical band from BAND_LEFT to BAND_RIGHT (millimetres). Prints

    cover AREA overlap AREA expected AREA tiles N

(the area of the symmetric difference of the artwork and the union of the
tiles, the area the tiles share, and the artwork's area inside the band),
or SKIP when shapely is missing.
"""
import os
import sys
import xml.etree.ElementTree as ET

try:
    from shapely.geometry import box
    from shapely.ops import unary_union
except ImportError:
    print("SKIP shapely is not installed")
    sys.exit(0)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from svg_area import SVG, area_of_path  # noqa: E402


def layer_shapes(path):
    """Each top-level shape of the drawing's layers as one area."""
    root = ET.parse(path).getroot()
    height = float(root.get("viewBox").split()[3])
    shapes = []
    for layer in root.iter(SVG + "g"):
        if not any(k.endswith("layer") for k in layer.attrib):
            continue
        for el in layer:
            paths = [el] if el.tag == SVG + "path" else list(el.iter(SVG + "path"))
            if paths:
                shapes.append(unary_union([area_of_path(p.get("d"), height) for p in paths]))
    return shapes


def main():
    before, after = layer_shapes(sys.argv[1]), layer_shapes(sys.argv[2])
    band_left, band_right = float(sys.argv[3]), float(sys.argv[4])
    artwork = unary_union(before)
    union = unary_union(after)
    cover = artwork.symmetric_difference(union).area
    overlap = sum(t.area for t in after) - union.area
    _, bottom, _, top = artwork.bounds
    expected = artwork.intersection(box(band_left, bottom - 1, band_right, top + 1)).area
    print("cover %.9f overlap %.9f expected %.9f tiles %d" % (cover, overlap, expected, len(after)))


main()
