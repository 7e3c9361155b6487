// The files of the DXF and HPGL export read by independent readers: ezdxf
// (Debian package python3-ezdxf, through read_dxf.py) must load and audit
// the DXF without complaint and find the layers, polylines, vertices and
// bulges written, and the arcs it reads must stay within the tolerance of
// the drawing's curves; hp2xx (package hp2xx) must parse the HPGL. Each
// test is skipped with a message when its reader is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/cutting/DXFForm.h"
#include "plugin/cutting/DXFGeometry.h"
#include "support/OutsideProgram.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// On two layers: a square, a circle, an ellipse, an S-shaped curve and a
// loop in red, black and blue; an open line.
constexpr const char* kDrawing = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="300mm" height="150mm" viewBox="0 0 300 150" zelk:unit="1">
  <g zelk:page="1" zelk:name="Page 1" zelk:width="300" zelk:height="150">
    <g zelk:layer="Cut lines" zelk:active="1">
      <rect x="10" y="20" width="40" height="40" zelk:name="Square" fill="none" stroke="#FF0000"/>
      <circle cx="100" cy="40" r="20" zelk:name="Circle" fill="none" stroke="#000000"/>
      <ellipse cx="200" cy="40" rx="40" ry="12" zelk:name="Ellipse" fill="none" stroke="#0000FF"/>
    </g>
    <g zelk:layer="Engrave">
      <path d="M 10 120 C 40 70 60 170 90 120" zelk:name="S" fill="none" stroke="#FF0000"/>
      <path d="M 110 140 C 190 60 90 60 170 140" zelk:name="Loop" fill="none"/>
      <path d="M 200 130 L 290 130 L 290 80" zelk:name="Line" fill="none" stroke="#0000FF"/>
    </g>
  </g>
</svg>
)";

using test::FindProgram;

// What ezdxf found in a file.
struct ReadDXF {
  std::string version;
  // The -1 defaults cannot pass for a result: if the script prints no AUDIT or INSUNITS line, the
  // checks for 0 errors and for unit 1 or 4 fail instead of succeeding by accident.
  int insunits = -1, auditErrors = -1, auditFixes = -1;
  std::vector<std::string> layers;
  // The reader fills only the start and bulge of each vertex; the end of a piece is taken later
  // from the vertex that follows it.
  struct Polyline {
    std::string layer;
    int closed = 0, colour = 0;
    std::vector<test::ReadPiece> vertices;  // from: the vertex, bulge: its bulge
  };
  std::vector<Polyline> polylines;
  std::vector<std::string> others;
};

// Reads the file with ezdxf, from the first Python that has it; false
// (with why) when none has.
bool ReadWithEzdxf(const std::string& file, ReadDXF& read, std::string& why) {
  const char* dir = std::getenv("ZELK_TEST_DATA");  // set by CTest
  const std::string script = std::string(dir ? dir : ".") + "/read_dxf.py";
  if (!fs::exists(script)) {
    why = script + " is missing (run the test through CTest)";
    return false;
  }
  // Set before the loop so that it still stands when every Python has been passed over.
  why = "ezdxf (Debian package python3-ezdxf) is not installed";
  // The system interpreter comes first because a Debian package installs its modules there, while
  // the python3 found on the path may be a different one.
  for (const std::string& python : {std::string("/usr/bin/python3"), FindProgram("python3")}) {
    if (python.empty() || !fs::exists(python)) continue;
    const test::ProgramRun run = test::RunProgram(python, {script, file});
    const int status = run.status;
    const std::string& out = run.output;
    // Tested before the exit status, so that a Python without ezdxf leads to the next candidate
    // whatever status the script ends with.
    if (out.rfind("SKIP", 0) == 0) continue;
    if (status != 0) {
      why = "ezdxf failed: " + out;
      return false;
    }
    // The output is read word by word, so a name containing a space would be cut in two. The
    // exported layer names have underscores instead.
    std::istringstream in(out);
    for (std::string word; in >> word;) {
      if (word == "VERSION") in >> read.version;
      else if (word == "INSUNITS") in >> read.insunits;
      else if (word == "AUDIT") in >> read.auditErrors >> read.auditFixes;
      else if (word == "LAYER") read.layers.emplace_back(), in >> read.layers.back();
      else if (word == "OTHER") read.others.emplace_back(), in >> read.others.back();
      else if (word == "POLYLINE") {
        ReadDXF::Polyline& p = read.polylines.emplace_back();
        size_t n = 0;
        in >> p.layer >> p.closed >> p.colour >> n;
      } else if (word == "V") {
        // A vertex goes to the polyline read last, so the script has to print POLYLINE before its
        // V lines.
        test::ReadPiece& v = read.polylines.back().vertices.emplace_back();
        in >> v.from.x >> v.from.y >> v.bulge;
      }
    }
    return true;
  }
  return false;
}

// Runs the export's steps without the dialog. The selection lists the shapes in drawing order, and
// the polylines are later matched to the collected shapes by position alone.
class DXFReaderTest : public test::StandinHostFixture {
 protected:
  DXFReaderTest() {
    Open(kDrawing);
    Select({"Square", "Circle", "Ellipse", "S", "Loop", "Line"});
  }
  TDXFExport Export(const TDXFExportParams& params) {
    TDXFExport e;
    e.Params = params;
    // Each step works on the result of the one before, and && stops at the first that fails, whose
    // reason is then printed. EXPECT is used because ASSERT cannot return from a function that has
    // a result.
    EXPECT_TRUE(e.CollectDXFData() && e.FlattenDXFData() && e.FitArcs()) << e.FailReason;
    return e;
  }
};

// Relative above 1 and absolute below: 200 may differ by 2e-12, 0.5 by 1e-14. The file therefore
// has to carry nearly all digits of a double.
bool Same(double a, double b) { return std::fabs(a - b) <= 1e-14 * std::max(1.0, std::fabs(b)); }

TEST_F(DXFReaderTest, EzdxfReadsThePolylinesAndTheirArcsFollowTheCurves) {
  struct Options {
    const char* name;
    TDXFExportParams params;
  } table[] = {
      {"arcs 0.001 mm", MakeDXFExportParams(0, 0.001, 0.001, 0, false, 1, false, false, false)},
      {"arcs 0.05 mm, layers, colours", MakeDXFExportParams(0, 0.001, 0.05, 0, false, 1, false, true, true)},
      {"arcs 1 mm in inches as in the document", MakeDXFExportParams(0, 0.001, 1, 1, false, 0, false, true, false)},
      {"lines 0.01 mm", MakeDXFExportParams(0, 0.01, 0.001, 0, true, 1, false, false, true)},
      {"lines 0.5 mm in inches", MakeDXFExportParams(0, 0.5, 0.001, 1, true, 1, false, false, false)},
  };
  for (const Options& o : table) {
    SCOPED_TRACE(o.name);
    const TDXFExport e = Export(o.params);
    const std::string file = (root / "out.dxf").string();
    e.WriteDXFFile(file);
    ReadDXF read;
    std::string why;
    // The skip leaves the whole test, not just this row of the table.
    if (!ReadWithEzdxf(file, read, why)) GTEST_SKIP() << why;

    // AC1009 is the version mark of DXF Release 12.
    EXPECT_EQ(read.version, "AC1009");
    // In $INSUNITS 1 stands for inches and 4 for millimetres.
    EXPECT_EQ(read.insunits, o.params.InchUnits ? 1 : 4);
    EXPECT_EQ(read.auditErrors, 0);
    EXPECT_EQ(read.auditFixes, 0);
    EXPECT_TRUE(read.others.empty());
    // The space in "Cut lines" becomes an underscore in the file.
    const std::vector<std::string> layers = o.params.DivideByLayer ? std::vector<std::string>{"Cut_lines", "Engrave"}
                                                                   : std::vector<std::string>{"Zelk_DXF_layer"};
    // The reader may list further layers after the written ones, so only the beginning is
    // compared. The size check keeps std::equal from running past the end.
    ASSERT_GE(read.layers.size(), layers.size());
    EXPECT_TRUE(std::equal(layers.begin(), layers.end(), read.layers.begin()));

    // One polyline per sub-path, a vertex per piece and the end vertex.
    ASSERT_EQ(read.polylines.size(), 6u);
    const double tolerance = o.params.LinesOnly ? o.params.LineTolerance : o.params.ArcTolerance;
    // Counts polylines across both loops, as the file has no other link back to a sub-path.
    size_t k = 0;
    for (const TShape& shape : e.Data.Shape)
      for (const TSubPath& sp : shape.Sbp) {
        const ReadDXF::Polyline& p = read.polylines[k++];
        // Without division by layer the polylines lie on "0", not on the one layer named in the
        // table.
        EXPECT_EQ(p.layer, o.params.DivideByLayer ? shape.LayerName : "0");
        EXPECT_EQ(p.closed, sp.Closed ? 1 : 0);
        // 256 is the DXF colour number for "by layer", which applies when an entity has no colour
        // of its own.
        EXPECT_EQ(p.colour, o.params.WithColors ? NearestACI(sp.Color) : 256);
        // Four pieces need five vertices, closed or not. This also keeps the index v + 1 below
        // within bounds.
        ASSERT_EQ(p.vertices.size(), static_cast<size_t>(sp.PieceCount() + 1));
        // Runs on over all segments, since the end vertex of one segment is the start vertex of
        // the next.
        size_t v = 0;
        for (size_t seg = 0; seg < sp.Seg.size(); ++seg) {
          std::vector<test::ReadPiece> pieces;
          for (const TOneArcLine& piece : sp.ArcLine[seg].Item) {
            // A DXF bulge is stored with the vertex where its piece starts, hence the comparison
            // with p1 and b of the same piece.
            EXPECT_TRUE(Same(p.vertices[v].from.x, piece.p1.x) && Same(p.vertices[v].from.y, piece.p1.y) &&
                        Same(p.vertices[v].bulge, piece.b))
                << "vertex " << v;
            if (o.params.LinesOnly) {
              EXPECT_EQ(p.vertices[v].bulge, 0);
            }
            // Both ends come from the file, so the deviation is measured on what a reader would
            // draw.
            pieces.push_back({p.vertices[v].from, p.vertices[v + 1].from, p.vertices[v].bulge});
            ++v;
          }
          // Measured per segment against its own pieces only. The factor leaves room for rounding:
          // 0.05 may become 0.050005.
          EXPECT_LE(test::Deviation(sp.Seg[seg], pieces), tolerance * 1.0001) << "segment " << seg;
        }
        // No piece starts at the last vertex; a bulge there would bend the closing edge of a
        // closed polyline.
        EXPECT_EQ(p.vertices.back().bulge, 0);
        // A closed sub-path repeats its first vertex as well as setting the flag, and the two must
        // agree exactly or a tiny extra edge would appear.
        if (sp.Closed) {
          EXPECT_EQ(p.vertices.back().from.x, p.vertices.front().from.x);
          EXPECT_EQ(p.vertices.back().from.y, p.vertices.front().from.y);
        }
      }
  }
}

TEST_F(DXFReaderTest, Hp2xxParsesTheHPGL) {
  const std::string hp2xx = FindProgram("hp2xx");
  if (hp2xx.empty()) GTEST_SKIP() << "hp2xx (Debian package hp2xx) is not installed";
  for (const bool linesOnly : {false, true}) {
    const TDXFExport e = Export(MakeDXFExportParams(1, 0.05, 0.05, 0, linesOnly, 1, false, false, false));
    const std::string file = (root / "out.plt").string();
    e.WriteHPGLFile(file);
    // The file names are relative, so they depend on the folder given as the last argument.
    const test::ProgramRun run =
        test::RunProgram(hp2xx, {"-m", "svg", "-f", "out.svg", "out.plt"}, root.Path().string());
    const std::string& out = run.output;
    ASSERT_EQ(run.status, 0) << out;
    EXPECT_NE(out.find("HPGL command(s) ignored: 0"), std::string::npos) << out;
    EXPECT_NE(out.find("Unexpected event(s):  0"), std::string::npos) << out;
    // What it draws covers the drawing's nodes, in 1/40 mm.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const TShape& shape : e.Data.Shape)
      for (const TSubPath& sp : shape.Sbp)
        for (const TPline& pl : sp.Pline)
          for (const TNodeD& n : pl.Node) {
            // An HPGL unit is 0.025 mm, so 100 mm becomes 4000.
            minX = std::min(minX, n.x * 40), maxX = std::max(maxX, n.x * 40);
            minY = std::min(minY, n.y * 40), maxY = std::max(maxY, n.y * 40);
          }
    std::smatch m;
    // The groups are the least x and y, then the greatest x and y.
    const std::regex range(R"(Coordinate range: \(([-\d.]+), ([-\d.]+)\) \.\.\. \(([-\d.]+), ([-\d.]+)\))");
    ASSERT_TRUE(std::regex_search(out, m, range)) << out;
    // Two units are 0.05 mm, the same as the tolerance given to this export.
    EXPECT_NEAR(std::stod(m[1]), minX, 2);
    EXPECT_NEAR(std::stod(m[2]), minY, 2);
    EXPECT_NEAR(std::stod(m[3]), maxX, 2);
    EXPECT_NEAR(std::stod(m[4]), maxY, 2);
  }
}

}  // namespace
}  // namespace zelk
