// Strip packing with the nesting engine, side by side with a bottom-left
// fill of bounding boxes. Reads instances in the strip-packing JSON form
// (name, strip_height, items with demand, allowed_orientations and a
// simple polygon), nests them onto one long sheet whose width is the strip
// height scaled to 1000 mm, and reports per instance and method the used
// length, the utilisation (item area / (strip height x length)) and its
// ratio to the best published density, the preparation and placement
// times, the parts placed, the area where parts overlap and the closest
// distance between two parts on the sheet (both measured with exact
// geometry, tests/plugin/nesting/NestLayoutCheck.h), and the vertices
// outside the strip. A layout whose parts overlap, come closer than the gap
// (less 0.01 mm) or leave the strip is counted as broken in the last line.
//
//   bench_nesting [--svg DIR] [--repeat K] [--threads N] [--times S,S,...]
//                 [--methods none,slower,timer,baseline] [--seed N]
//                 [--distances 0,1] [FILE.json ...]
//
// Without files it nests every instance in $ZELK_NESTING_DATA, or in
// ../shared/nesting (from the current folder or from the source tree).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Random.h"
#include "platform/base/SystemMemory.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"
#include "tests/plugin/nesting/NestLayoutCheck.h"

namespace fs = std::filesystem;
using namespace zelk;

namespace {

constexpr double kSheetWidth = 1000;  // mm: the strip height scaled

using Pt = test::LayoutPt;
using Poly = test::LayoutRing;
using Box = test::LayoutBox;
using test::BoxOf;

// Coordinates have x along the strip and y across it. A demand of 0 is accepted and simply yields
// no copies.
struct Item {
  Poly shape;               // instance units, as given (closing point dropped)
  std::vector<double> orientations;  // empty: free
  int demand = 1;
};

struct Instance {
  std::string name;
  double stripHeight = 0;
  std::vector<Item> items;
  double best = 0;  // best published density, 0 when unknown
};

// The README's table of best published densities.
const std::map<std::string, double> kBest = {{"albano", 0.898}, {"dagli", 0.902}, {"fu", 0.924},
                                             {"jakobs1", 0.892}, {"jakobs2", 0.877}, {"shapes0", 0.700},
                                             {"shirts", 0.909}, {"trousers", 0.926}};

// Shoelace formula: the sign follows the winding, positive for counter-clockwise, so callers take
// fabs. The modulo joins the last vertex to the first, which is why the closing point may be
// dropped. The unit square (0,0) (1,0) (1,1) (0,1) sums to 2 and gives 1; an empty ring gives 0.
double Area(const Poly& p) {
  double a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const Pt& u = p[k];
    const Pt& v = p[(k + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// The least a copy of an item costs the engine: its record, and its
// outline kept in several forms.
constexpr double kCopyBytes = 4096, kVertexBytes = 64;

// Throws on malformed JSON, a missing required key, or demands that are out of range or too large
// for memory. The caller catches this and goes on with the next file, so nothing half-read reaches
// the packers.
Instance ReadInstance(const fs::path& file, int repeat) {
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  Instance inst;
  inst.name = j.value("name", file.stem().string());
  inst.stripHeight = j.at("strip_height").get<double>();
  for (const auto& it : j.at("items")) {
    Item item;
    // Multiplied as a double, so a large demand times a large repeat cannot overflow an int before
    // the range test.
    const double demand = it.value("demand", 1.0) * repeat;
    // The negated form also refuses NaN, for which both comparisons are false. The upper bound of
    // 1e9 keeps the cast to int below within range.
    if (!(demand >= 0 && demand <= 1e9)) throw std::runtime_error("a demand that no run can place: " + std::to_string(demand));
    item.demand = static_cast<int>(demand);
    if (it.contains("allowed_orientations")) item.orientations = it["allowed_orientations"].get<std::vector<double>>();
    for (const auto& p : it.at("shape").at("data")) item.shape.push_back({p.at(0).get<double>(), p.at(1).get<double>()});
    // Area and the drawing code close the ring themselves, so a repeated end point would only add
    // an edge of zero length. The size test keeps a single-point shape from comparing equal to
    // itself and becoming empty.
    if (item.shape.size() > 1 && item.shape.front().x == item.shape.back().x && item.shape.front().y == item.shape.back().y) {
      item.shape.pop_back();
    }
    inst.items.push_back(std::move(item));
  }
  // What the copies will need at the least (each copy is prepared with its
  // outlines and turned forms): a demand beyond the machine's memory is
  // refused here instead of being allocated until the system stops it.
  double copies = 0, bytes = 0;
  for (const Item& it : inst.items) {
    copies += it.demand;
    // For example, 100 copies of a 20-vertex item count as 100 x (4096 + 64 x 20) = 537,600 bytes.
    bytes += static_cast<double>(it.demand) * (kCopyBytes + kVertexBytes * static_cast<double>(it.shape.size()));
  }
  const double memory = static_cast<double>(zelk::PhysicalMemoryBytes());
  // A memory size of 0 switches this test off instead of refusing every instance.
  if (memory > 0 && bytes > memory / 2) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%.0f copies need about %.1f GB, more than half of this machine's %.1f GB; lower the demands or "
                  "--repeat",
                  copies, bytes / 1e9, memory / 1e9);
    throw std::runtime_error(line);
  }
  const auto b = kBest.find(inst.name);
  inst.best = b == kBest.end() ? 0 : b->second;
  return inst;
}

// The fix-angle option for a set of allowed orientations.
int32_t FixAngle(const std::vector<double>& o) {
  // No listed orientations means free rotation. Otherwise the result is the coarsest step that
  // fits the list: {0} gives nestAngle360, {0, 180} gives nestAngle180, {0, 90, 180, 270} gives
  // nestAngle90, and {0, 45} falls through to nestAngleNo.
  if (o.empty()) return nestAngleNo;
  bool right = true, half = true;
  for (double a : o) {
    // The second fmod brings negative angles into 0 to 360: -90 becomes 270, and -360 becomes 0.
    const double m = std::fmod(std::fmod(a, 360) + 360, 360);
    if (std::fmod(m, 90) != 0) right = false;
    if (m != 0 && m != 180) half = false;
  }
  // The order of these tests matters: a lone 0 also satisfies half, and every list that satisfies
  // half also satisfies right, so the narrowest case has to come first.
  if (o.size() == 1 && std::fmod(std::fmod(o[0], 360) + 360, 360) == 0) return nestAngle360;
  if (half) return nestAngle180;
  if (right) return nestAngle90;
  return nestAngleNo;
}

// One copy of an item on the sheet: the instance polygon turned a quarter
// (the strip's length runs up the sheet), scaled, its vertices on a grid of
// 1/1024 mm and its box centre on a whole millimetre, so that every
// coordinate the engine derives from it is exact.
struct Copy {
  int item = 0;
  Poly sheet;  // millimetres, Y up
  double cx = 0, cy = 0;
};

// Maps (x, y) to ((H - y) f, x f), a quarter turn plus a shift, so shapes are not mirrored. With H
// = 500 and f = 2, the point (30, 100) becomes (800, 60). Code that converts parts back to strip
// units must stay the exact inverse of this.
Poly ToSheet(const Poly& p, double H, double f) {
  Poly out;
  for (const Pt& v : p) out.push_back({std::round((H - v.y) * f * 1024) / 1024, std::round(v.x * f * 1024) / 1024});
  return out;
}

// Seventeen significant digits are enough for a double to survive the trip through text, so the
// grid coordinates come out of the SVG unchanged.
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The baseline flag sends the run to NestBoxes, which takes only the instance and the gap; check,
// seconds and threads then have no effect.
struct Method {
  std::string label;
  int check = 0;  // "Search for best result" item
  int seconds = 0;
  int threads = 1;
  bool baseline = false;
};

// Filled by both packers. Parts that found no place show up as placed below total and have no
// entry in parts.
struct Result {
  double length = 0;  // instance units
  double utilisation = 0;
  double prepMs = 0, placeMs = 0;
  int placed = 0, total = 0;
  double overlap = 0;  // instance units squared
  double closest = 0;  // mm on the sheet; infinite when no two parts come within the gap + 1 mm
  int outside = 0;
  std::vector<Poly> parts;  // instance units
};

// --- Measuring ---

// Overlap and closest distance of parts given in sheet millimetres.
void Measure(const std::vector<Poly>& sheetParts, double distance, double f, Result& res) {
  std::vector<test::LayoutPart> parts;
  for (const Poly& p : sheetParts) parts.push_back({p});
  const test::LayoutMeasure m = test::MeasureLayout(parts, kSheetWidth, 1e9, distance + 1);
  // Square millimetres shrink by f squared: with f = 2, an overlap of 8 mm² is 2 square instance
  // units.
  res.overlap = m.overlap / (f * f);
  res.closest = m.closest;
}

// --- The nesting engine ---

Result NestWithEngine(const Instance& inst, const Method& m, double distance, double sheetLength, uint64_t seed) {
  const double H = inst.stripHeight, f = kSheetWidth / H;
  std::vector<Copy> copies;
  double itemArea = 0;
  for (size_t it = 0; it < inst.items.size(); ++it) {
    for (int d = 0; d < inst.items[it].demand; ++d) {
      Copy c;
      c.item = static_cast<int>(it);
      c.sheet = ToSheet(inst.items[it].shape, H, f);
      itemArea += std::fabs(Area(inst.items[it].shape));
      copies.push_back(std::move(c));
    }
  }
  // Copies laid out in rows in the document, box centres on whole mm.
  double x = 0, y = 0, rowTop = 0;
  for (Copy& c : copies) {
    const Box b = BoxOf(c.sheet);
    const double w = b.r - b.l, h = b.t - b.b;
    // Starts a new row above the highest box so far. The 4000 mm limit leaves a margin inside the
    // 4100 mm page.
    if (x + w > 4000) {
      x = 0;
      y = rowTop + 10;
    }
    // Rounding the target centre puts the box's left edge between 0.5 and 1.5 mm past x, so
    // neighbours stay apart. With x = 0 and w = 101, the centre goes to round(51.5) = 52 and the
    // left edge to 1.5.
    const double tx = std::round(x + w / 2 + 1) - (b.l + b.r) / 2, ty = std::round(y + h / 2 + 1) - (b.b + b.t) / 2;
    for (Pt& v : c.sheet) {
      v.x += tx;
      v.y += ty;
    }
    const Box nb = BoxOf(c.sheet);
    c.cx = (nb.l + nb.r) / 2;
    c.cy = (nb.b + nb.t) / 2;
    x = nb.r + 10;
    rowTop = std::max(rowTop, nb.t);
  }
  const double pageH = std::ceil(rowTop + 20), pageW = 4100;
  std::ostringstream svg;
  svg << R"(<?xml version="1.0" encoding="UTF-8"?>)" << "\n"
      << R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width=")" << pageW << R"(mm" height=")"
      << pageH << R"(mm" viewBox="0 0 )" << pageW << ' ' << pageH << R"(" zelk:unit="3">)"
      << "\n<g zelk:page=\"1\" zelk:name=\"Page 1\" zelk:width=\"" << pageW << "\" zelk:height=\"" << pageH
      << "\">\n<g zelk:layer=\"Layer 1\" zelk:active=\"1\">\n";
  for (size_t k = 0; k < copies.size(); ++k) {
    // The name carries the copy's index, which is read back after loading to tie each engine
    // record to its copy.
    svg << "<path zelk:name=\"p" << k << "\" fill=\"#808080\" d=\"";
    for (size_t v = 0; v < copies[k].sheet.size(); ++v) {
      // SVG's y axis points down, so y is mirrored within the page. The viewBox equals the page
      // size in millimetres, making one user unit one millimetre.
      svg << (v ? " L " : "M ") << Num(copies[k].sheet[v].x) << ' ' << Num(pageH - copies[k].sheet[v].y);
    }
    svg << " Z\" />\n";
  }
  svg << "</g>\n</g>\n</svg>\n";

  // Each run gets a fresh application and document. The host has to be installed before its state
  // is read, and the shapes must be selected before loading, because the loader works from the
  // selection.
  const std::shared_ptr<StandinApplication> app = StandinApplication::Create();
  FinalizeHostConnection();
  InstallStandinHost(app);
  const std::shared_ptr<StandinDocument> doc = ParseSvgDocument(svg.str(), "bench.svg");
  app->AddDocument(doc);
  THostState state;
  GetHostState(state);
  for (const StandinShapePtr& s : doc->TopLevelShapes()) doc->Select(s);

  Result res;
  res.total = static_cast<int>(copies.size());
  TNestState S;
  TZelkShapes shapes;
  // The loops below index records and shapes up to res.total, so a differing count ends the run
  // here with nothing placed. The seed has not been fixed yet, so only the host needs to be taken
  // down on this exit.
  if (!LoadNestShapesFromSelection(S, shapes) || S.NestRecords.Count != res.total) {
    std::cerr << inst.name << ": the shapes could not be loaded\n";
    InstallStandinHost(nullptr);
    FinalizeHostConnection();
    return res;
  }
  std::vector<int> copyOf(static_cast<size_t>(res.total));
  for (int i = 0; i < res.total; ++i) {
    // Looks the copy up by name, so the loaded order need not match the order written: "p17" leads
    // to copies[17].
    copyOf[i] = std::stoi(shapes.GetShape(i).Name().substr(1));
    S.NestRecords.Shape[i].UserAttr = 0x011 | FixAngle(inst.items[copies[copyOf[i]].item].orientations);
  }
  TNestDialogValues v;
  v.Media_Width = kSheetWidth;
  v.Media_Height = sheetLength;
  v.Distance = distance;
  v.Approximation_CB = 1;
  v.Genetics_Check = m.check;
  v.Genetics_Time = m.seconds;
  ReadNestParameters(S, v, shapes);
  // Assigned after ReadNestParameters, so the method's own thread count is the one the run starts
  // with.
  S.NestThreadCount = m.threads;
  // Every engine run starts from the same seed, so methods are compared on equal terms. It must be
  // paired with the ReleaseRandomSeed at the end.
  FixRandomSeed(seed);

  // The clock starts once the document is built and loaded, so neither reported time includes the
  // host work. The three calls up to t1 are preparation; NestRun alone is placement.
  const auto t0 = std::chrono::steady_clock::now();
  ResetNestRun(S);
  PickNestApproximation(S);
  InitNestShapes(S);
  const auto t1 = std::chrono::steady_clock::now();
  NestRun(S);
  const auto t2 = std::chrono::steady_clock::now();
  res.prepMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  res.placeMs = std::chrono::duration<double, std::milli>(t2 - t1).count();

  std::vector<Poly> sheetParts;
  double top = 0;
  for (int i = 0; i < res.total; ++i) {
    const TNestOneRec& r = S.NestRecords.Shape[i];
    if (!r.Place.placed) continue;
    // Only the first sheet stands for the strip. A part on another sheet is reported but is
    // neither counted as placed nor measured.
    if (r.Place.sheetNo != 0) {
      std::cerr << inst.name << ": a part went to sheet " << r.Place.sheetNo + 1 << "\n";
      continue;
    }
    ++res.placed;
    const Copy& c = copies[copyOf[i]];
    // OptimalAngle is in degrees and Place.a in radians; their sum turns the part about its
    // original centre, which then lands on (RealX, RealY). A vertex 10 mm right of the centre,
    // turned 90 degrees with the centre at (200, 300), ends at (200, 310). Using the copy's own
    // vertices keeps the check independent of the outlines the engine works with.
    const double a = r.OptimalAngle * std::numbers::pi / 180 + r.Place.a;
    const double ca = std::cos(a), sa = std::sin(a);
    Poly p;
    for (const Pt& q : c.sheet) {
      const double dx = q.x - r.Original.CenterX, dy = q.y - r.Original.CenterY;
      p.push_back({dx * ca - dy * sa + r.Place.RealX, dx * sa + dy * ca + r.Place.RealY});
      top = std::max(top, p.back().y);
      // Counts vertices, not parts, with 1e-6 mm allowed for rounding. There is no upper limit on
      // y, since that extent is the length being measured.
      if (p.back().x < -1e-6 || p.back().x > kSheetWidth + 1e-6 || p.back().y < -1e-6) ++res.outside;
    }
    sheetParts.push_back(std::move(p));
  }
  Measure(sheetParts, distance, f, res);
  res.length = top / f;
  res.utilisation = res.length > 0 ? itemArea / (H * res.length) : 0;
  for (const Poly& p : sheetParts) {
    Poly q;
    // Inverse of ToSheet: with H = 500 and f = 2, the sheet point (800, 60) returns to (30, 100).
    for (const Pt& s : p) q.push_back({s.y / f, H - s.x / f});
    res.parts.push_back(std::move(q));
  }
  InstallStandinHost(nullptr);
  FinalizeHostConnection();
  ReleaseRandomSeed();
  return res;
}

// --- Bottom-left fill of bounding boxes ---

Result NestBoxes(const Instance& inst, double distance) {
  struct Rect {
    double w, h;
    int item;
    double rot;  // degrees
  };
  const double H = inst.stripHeight, f = kSheetWidth / H;
  const double gap = distance / f;  // instance units
  std::vector<Rect> rects;
  double itemArea = 0;
  for (size_t it = 0; it < inst.items.size(); ++it) {
    const Box b = BoxOf(inst.items[it].shape);
    for (int d = 0; d < inst.items[it].demand; ++d) {
      rects.push_back({b.r - b.l, b.t - b.b, static_cast<int>(it), 0});
      itemArea += std::fabs(Area(inst.items[it].shape));
    }
  }
  // Largest boxes go first; the stable sort keeps equal areas in item order, so the result is
  // repeatable.
  std::stable_sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.w * a.h > b.w * b.h; });
  struct Placed {
    double x, y, w, h;
  };
  std::vector<Placed> placed;
  Result res;
  res.total = static_cast<int>(rects.size());
  double length = 0;
  // Two boxes clash when they come closer than the gap on both axes at once. The 1e-9 slack
  // accepts boxes exactly one gap apart: after a box ending at 10 with a gap of 0.5, x = 10.5
  // fits. The strip has no limit along x.
  auto fits = [&](double x, double y, double w, double h) {
    if (y < 0 || y + h > H + 1e-9 || x < 0) return false;
    for (const Placed& p : placed) {
      if (x < p.x + p.w + gap - 1e-9 && p.x < x + w + gap - 1e-9 && y < p.y + p.h + gap - 1e-9 &&
          p.y < y + h + gap - 1e-9) {
        return false;
      }
    }
    return true;
  };
  for (const Rect& r : rects) {
    // Along the strip is x here: bottom-left means lowest x, then lowest y.
    std::vector<std::pair<double, double>> sizes = {{r.w, r.h}};
    const std::vector<double>& o = inst.items[r.item].orientations;
    bool quarter = o.empty();
    // Matches 90, 270 and -90 but not 0 or 180, as a half turn leaves a bounding box unchanged.
    for (double a : o) quarter = quarter || std::fmod(std::fabs(a), 180) == 90;
    if (quarter) sizes.push_back({r.h, r.w});
    // Candidate positions are the strip's origin and one gap past the far edges of placed boxes.
    // Every x is paired with every y, so a corner formed by two different boxes is tried too. Each
    // candidate is checked against all placed boxes, so the work per part can grow with the cube
    // of their number.
    std::vector<double> xs = {0}, ys = {0};
    for (const Placed& p : placed) {
      xs.push_back(p.x + p.w + gap);
      ys.push_back(p.y + p.h + gap);
    }
    bool found = false;
    Placed best{1e300, 1e300, 0, 0};
    for (const auto& [w, h] : sizes) {
      for (double x : xs) {
        if (x > best.x) continue;
        for (double y : ys) {
          // The position is compared before the costlier fits call. On a full tie the earlier size
          // stays, which is the unturned one.
          if ((x < best.x || (x == best.x && y < best.y)) && fits(x, y, w, h)) {
            best = {x, y, w, h};
            found = true;
          }
        }
      }
    }
    // Happens only when the box is taller than the strip in each permitted position, because a
    // spot past the last box at y = 0 would otherwise fit.
    if (!found) continue;
    placed.push_back(best);
    length = std::max(length, best.x + best.w);
    ++res.placed;
    // The parts are the boxes themselves, so overlap and distance are measured between boxes,
    // while the utilisation uses the true polygon areas.
    res.parts.push_back({{best.x, best.y}, {best.x + best.w, best.y}, {best.x + best.w, best.y + best.h},
                         {best.x, best.y + best.h}});
  }
  res.length = length;
  res.utilisation = length > 0 ? itemArea / (H * length) : 0;
  std::vector<Poly> sheetParts;
  for (const Poly& p : res.parts) {
    Poly q;
    // The same quarter turn as ToSheet, without the rounding to the grid.
    for (const Pt& v : p) q.push_back({(H - v.y) * f, v.x * f});
    sheetParts.push_back(std::move(q));
  }
  Measure(sheetParts, distance, f, res);
  return res;
}

// Scales the used length to 1200 pixels with a 10 pixel margin; stroke widths are divided by the
// scale so lines look equally thick for any instance. The floor on L avoids dividing by zero when
// nothing was placed. The group transform turns y upwards again.
void WriteSvg(const fs::path& file, const Instance& inst, const Result& r) {
  const double L = std::max(r.length, 1e-9), H = inst.stripHeight;
  const double scale = 1200 / L;
  std::ofstream out(file);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << L * scale + 20 << "\" height=\"" << H * scale + 20
      << "\" viewBox=\"" << -10 / scale << ' ' << -10 / scale << ' ' << L + 20 / scale << ' ' << H + 20 / scale
      << "\">\n<g transform=\"translate(0 " << H << ") scale(1 -1)\">\n";
  out << "<rect x=\"0\" y=\"0\" width=\"" << Num(L) << "\" height=\"" << Num(H)
      << "\" fill=\"#f4f4f4\" stroke=\"#000\" stroke-width=\"" << 1 / scale << "\" />\n";
  for (size_t k = 0; k < r.parts.size(); ++k) {
    // Hue steps of 47 degrees keep consecutive parts apart in colour, and since 47 and 360 share
    // no factor, a hue returns only after 360 parts. The partial opacity lets overlaps show
    // through.
    out << "<polygon fill=\"hsl(" << (k * 47) % 360 << ",60%,60%)\" fill-opacity=\"0.8\" stroke=\"#222\" stroke-width=\""
        << 0.5 / scale << "\" points=\"";
    for (const Pt& p : r.parts[k]) out << Num(p.x) << ',' << Num(p.y) << ' ';
    out << "\" />\n";
  }
  out << "</g>\n</svg>\n";
}

// Empty pieces are dropped: "10,,60," gives 10 and 60, and an empty string gives an empty list.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, ',')) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// The first folder that holds a .json file wins, and folders are not merged. An environment folder
// that is missing or has no such file falls through to the next candidate. Sorting is needed
// because directory iteration has no guaranteed order.
std::vector<fs::path> DefaultFiles() {
  std::vector<fs::path> dirs;
  if (const char* env = std::getenv("ZELK_NESTING_DATA")) dirs.emplace_back(env);
  dirs.emplace_back("../shared/nesting");
  dirs.emplace_back(fs::path(ZELK_SOURCE_DIR) / "../shared/nesting");
  dirs.emplace_back(fs::path(ZELK_SOURCE_DIR) / "../../shared/nesting");
  for (const fs::path& d : dirs) {
    std::error_code ec;
    if (!fs::is_directory(d, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(d)) {
      if (e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    if (!files.empty()) return files;
  }
  return {};
}

}  // namespace

// Exits with 2 for a bad command line. Broken layouts are only counted in the output and do not
// change the exit code, so a script has to read the last line.
int main(int argc, char** argv) {
  fs::path svgDir;
  int repeat = 1;
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
  // assumed.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> times = {10, 60};
  std::vector<std::string> methods = {"none", "slower", "timer", "baseline"};
  std::vector<double> distances = {0, 1};
  uint64_t seed = 1;
  std::vector<fs::path> files;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    // Moves the loop's own index through the reference capture, so the value is not parsed again
    // as an option or file.
    auto next = [&]() -> std::string {
      if (a + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++a];
    };
    if (arg == "--svg") {
      svgDir = next();
    } else if (arg == "--repeat") {
      // atoi gives 0 for text that is not a number, which the lower bound turns into 1.
      repeat = std::max(1, std::atoi(next().c_str()));
    } else if (arg == "--threads") {
      threads = std::max(1, std::atoi(next().c_str()));
    } else if (arg == "--times") {
      times.clear();
      for (const std::string& t : Split(next())) times.push_back(std::atoi(t.c_str()));
    } else if (arg == "--methods") {
      methods = Split(next());
    } else if (arg == "--distances") {
      distances.clear();
      for (const std::string& d : Split(next())) distances.push_back(std::atof(d.c_str()));
    } else if (arg == "--seed") {
      seed = std::strtoull(next().c_str(), nullptr, 10);
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "unknown option " << arg << "\n";
      return 2;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) files = DefaultFiles();
  if (files.empty()) {
    std::cout << "No instances found (set ZELK_NESTING_DATA or give files); nothing to nest.\n";
    return 0;
  }
  if (!svgDir.empty()) fs::create_directories(svgDir);

  std::vector<Method> list;
  // Rows follow the order of the tests below, not the order on the command line, and a name that
  // matches none of them adds no row.
  auto wanted = [&](const std::string& m) { return std::find(methods.begin(), methods.end(), m) != methods.end(); };
  if (wanted("none")) list.push_back({"no search", 0, 0, 1, false});
  if (wanted("slower")) {
    list.push_back({"Yes (slower), 1 thread", 1, 0, 1, false});
    list.push_back({"Yes (slower), " + std::to_string(threads) + " threads", 1, 0, threads, false});
  }
  if (wanted("timer")) {
    // Each time yields a single-thread row and a multi-thread row, so the default 10 and 60
    // seconds give four rows per gap.
    for (int t : times) {
      list.push_back({"search " + std::to_string(t) + " s, 1 thread", 2, t, 1, false});
      list.push_back({"search " + std::to_string(t) + " s, " + std::to_string(threads) + " threads", 2, t, threads, false});
    }
  }
  if (wanted("baseline")) list.push_back({"bottom-left boxes", 0, 0, 1, true});

  std::printf("%-10s %-5s %-30s %10s %7s %6s %9s %10s %7s %9s %8s %4s\n", "instance", "gap", "method", "length",
              "util%", "ratio", "prep ms", "place ms", "placed", "overlap", "closest", "out");
  int layouts = 0, broken = 0;
  for (const fs::path& file : files) {
    Instance inst;
    try {
      inst = ReadInstance(file, repeat);
    } catch (const std::exception& e) {
      std::cerr << file << ": " << e.what() << "\n";
      continue;
    }
    double area = 0;
    for (const Item& it : inst.items) area += std::fabs(Area(it.shape)) * it.demand;
    const double f = kSheetWidth / inst.stripHeight;
    // Three times the length the parts would need at full density, kept between 10 and 65 m. Parts
    // covering 6,000,000 mm² get 18,000 mm; 1,000,000 mm² would give 3,000 and is raised to
    // 10,000.
    const double sheetLength = std::clamp(std::ceil(area * f * f / kSheetWidth * 3), 10000.0, 65000.0);
    for (double distance : distances) {
      for (const Method& m : list) {
        const Result r = m.baseline ? NestBoxes(inst, distance) : NestWithEngine(inst, m, distance, sheetLength, seed);
        const double ratio = inst.best > 0 ? r.utilisation / inst.best : 0;
        char gap[32];
        std::snprintf(gap, sizeof gap, "%gmm", distance);
        char closest[32] = "-";
        // An infinite distance, meaning no two parts were near each other, stays printed as a
        // dash.
        if (std::isfinite(r.closest)) std::snprintf(closest, sizeof closest, "%.3f", r.closest);
        const bool bad = r.overlap > 0 || r.closest < distance - 0.01 || r.outside > 0;
        ++layouts;
        broken += bad;
        std::printf("%-10s %-5s %-30s %10.3f %7.2f %6.3f %9.1f %10.1f %3d/%-3d %9.3g %8s %4d%s\n", inst.name.c_str(),
                    distance == 0 ? "0" : gap, m.label.c_str(), r.length, r.utilisation * 100, ratio, r.prepMs,
                    r.placeMs, r.placed, r.total, r.overlap, closest, r.outside, bad ? "  BROKEN" : "");
        // Timed searches can run for minutes, so each row is pushed out as soon as it is ready.
        std::fflush(stdout);
        if (!svgDir.empty()) {
          std::string tag = m.label;
          // Makes the label usable as a file name: "Yes (slower), 1 thread" becomes
          // "Yes--slower---1-thread".
          for (char& c : tag) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
          }
          WriteSvg(svgDir / (inst.name + "-gap" + (distance == 0 ? std::string("0") : gap) + "-" + tag + ".svg"), inst,
                   r);
        }
      }
    }
  }
  std::printf("layouts that overlap, break the gap or leave the strip: %d of %d\n", broken, layouts);
  return 0;
}
