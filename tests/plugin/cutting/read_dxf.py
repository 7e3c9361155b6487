#!/usr/bin/env python3
"""Reads a DXF file with ezdxf and prints what an independent reader finds
in it, one item a line:

  SKIP <why>                       ezdxf is missing
  VERSION <release>                e.g. AC1009
  INSUNITS <code>
  AUDIT <errors> <fixes>
  LAYER <name>                     one per table entry
  POLYLINE <layer> <closed> <colour> <vertices>
  V <x> <y> <bulge>                its vertices, exact to the last digit
  OTHER <type>                     any other entity
"""
import sys

try:
    import ezdxf
except ImportError:
    print("SKIP ezdxf is not installed")
    sys.exit(0)

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("VERSION", doc.dxfversion)
print("INSUNITS", doc.header.get("$INSUNITS", -1))
print("AUDIT", len(auditor.errors), len(auditor.fixes))
for layer in doc.layers:
    print("LAYER", layer.dxf.name)
for e in doc.modelspace():
    if e.dxftype() != "POLYLINE":
        print("OTHER", e.dxftype())
        continue
    vertices = list(e.vertices)
    print("POLYLINE", e.dxf.layer, int(e.is_closed), e.dxf.get("color", 256), len(vertices))
    for v in vertices:
        print("V", repr(v.dxf.location.x), repr(v.dxf.location.y), repr(v.dxf.get("bulge", 0.0)))
