// Reading icons into the stand-in host, beside librsvg's rsvg-convert on
// the same files: 1,000 icons read in one run (the files in memory, each
// parsed into a document), against rsvg-convert drawing each file in a
// process of its own and drawing all of them in one run into a PDF. Then
// one drawing of 2,000 glyphs turned into curves (DejaVu Sans, letters
// with holes among them, each glyph a path), as a sign's lettering comes,
// read by the stand-in and drawn by rsvg-convert.
//
//   bench_svg_read [--count N] [--glyphs N] [--keep DIR] [FOLDER]
//
// Without FOLDER the icons are made here (24 x 24 user units: paths with
// arcs and curves, rounded rectangles, circles, gradients that name others,
// class styles, symbols shown by uses, groups with transforms and opacity,
// clip paths, outlines with ends and joins), the same ones at every run;
// with FOLDER its first N SVG files (in name order, sub-folders included)
// are read, for example a checkout of an icon set. --keep writes the made
// icons to DIR.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/standin/StandinSvg.h"
#include "platform/standin/StandinText.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A small deterministic generator (the same icons at every run).
class Random {
 public:
  explicit Random(unsigned seed) : state_(seed) {}
  unsigned Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<unsigned>(hi - lo + 1)); }
  double Real(double lo, double hi) { return lo + (hi - lo) * (Next() % 10000) / 10000.0; }

 private:
  unsigned state_;
};

std::string N(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Colour(Random& r) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r.Int(0, 255), r.Int(0, 255), r.Int(0, 255));
  return buf;
}

std::string Icon(int index) {
  Random r(static_cast<unsigned>(index) * 7919u + 17u);
  std::ostringstream s;
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
       "height=\"24\" viewBox=\"0 0 24 24\">\n"
    << "<style>.a{fill:" << Colour(r) << "} .b{stroke:" << Colour(r)
    << ";stroke-width:1.5;stroke-linecap:round;stroke-linejoin:round;fill:none}</style>\n"
    << "<defs><linearGradient id=\"s" << index << "\"><stop offset=\"0\" stop-color=\"" << Colour(r)
    << "\"/><stop offset=\"1\" stop-color=\"" << Colour(r) << "\"/></linearGradient>"
    << "<linearGradient id=\"g" << index << "\" xlink:href=\"#s" << index << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"/>"
    << "<symbol id=\"dot\" viewBox=\"0 0 2 2\"><circle cx=\"1\" cy=\"1\" r=\"1\"/></symbol>"
    << "<clipPath id=\"c" << index
    << "\"><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" rx=\"3\"/></clipPath></defs>\n";
  const int shapes = r.Int(3, 8);
  for (int k = 0; k < shapes; ++k) {
    switch (r.Int(0, 5)) {
      case 0: {
        s << "<path class=\"" << (r.Int(0, 1) ? "a" : "b") << "\" d=\"M" << N(r.Real(2, 8)) << " " << N(r.Real(2, 8));
        const int segments = r.Int(3, 9);
        for (int i = 0; i < segments; ++i) {
          switch (r.Int(0, 3)) {
            case 0: s << "L" << N(r.Real(1, 23)) << " " << N(r.Real(1, 23)); break;
            case 1:
              s << "c" << N(r.Real(-4, 4)) << "," << N(r.Real(-4, 4)) << " " << N(r.Real(-4, 4)) << ","
                << N(r.Real(-4, 4)) << " " << N(r.Real(-5, 5)) << "," << N(r.Real(-5, 5));
              break;
            case 2: s << "a3 3 0 0 1 " << N(r.Real(-4, 4)) << " " << N(r.Real(-4, 4)); break;
            default: s << "h" << N(r.Real(-6, 6)) << "v" << N(r.Real(-6, 6)); break;
          }
        }
        s << "z\"/>\n";
        break;
      }
      case 1:
        s << "<rect x=\"" << N(r.Real(1, 12)) << "\" y=\"" << N(r.Real(1, 12)) << "\" width=\"" << N(r.Real(3, 10))
          << "\" height=\"" << N(r.Real(3, 10)) << "\" rx=\"" << N(r.Real(0, 2)) << "\" fill=\"url(#g" << index
          << ")\"/>\n";
        break;
      case 2:
        s << "<circle cx=\"" << N(r.Real(4, 20)) << "\" cy=\"" << N(r.Real(4, 20)) << "\" r=\"" << N(r.Real(1, 6))
          << "\" fill=\"" << Colour(r) << "\" stroke=\"#000\" stroke-width=\"0.5\"/>\n";
        break;
      case 3:
        s << "<use xlink:href=\"#dot\" x=\"" << N(r.Real(0, 20)) << "\" y=\"" << N(r.Real(0, 20))
          << "\" width=\"3\" height=\"3\" fill=\"" << Colour(r) << "\"/>\n";
        break;
      case 4:
        s << "<g transform=\"rotate(" << r.Int(0, 359) << " 12 12)\" opacity=\"0.8\"><polyline class=\"b\" points=\"";
        for (int i = 0; i < 4; ++i) s << N(r.Real(2, 22)) << "," << N(r.Real(2, 22)) << " ";
        s << "\"/></g>\n";
        break;
      default:
        s << "<g clip-path=\"url(#c" << index << ")\"><ellipse cx=\"" << N(r.Real(0, 24)) << "\" cy=\""
          << N(r.Real(0, 24)) << "\" rx=\"" << N(r.Real(4, 12)) << "\" ry=\"" << N(r.Real(2, 8)) << "\" fill=\""
          << Colour(r) << "\"/></g>\n";
        break;
    }
  }
  s << "</svg>\n";
  return s.str();
}

// A drawing of the glyphs in rows, each glyph one path (Y downwards).
std::string Glyphs(int count) {
  const std::string letters = "SIGNMAKERabdegopqABDOPQR0468&@%";
  std::ostringstream s;
  const int perRow = 50;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600mm\" height=\"" << (count / perRow + 1) * 12
    << "mm\" viewBox=\"0 0 600 " << (count / perRow + 1) * 12 << "\">\n";
  for (int i = 0; i < count; ++i) {
    const zelk::standin::CurveData c = zelk::standin::TextOutline(
        std::string(1, letters[static_cast<size_t>(i) % letters.size()]), "DejaVu Sans", 28, 0, 0);
    const double x = 5 + (i % perRow) * 11.5, y = 10 + (i / perRow) * 12.0;
    s << "<path d=\"";
    for (const auto& sp : c.SubPaths) {
      s << "M" << N(x + sp.Nodes[0].X) << " " << N(y - sp.Nodes[0].Y);
      for (size_t k = 0; k < sp.Segments.size(); ++k) {
        const auto& e = sp.Nodes[sp.EndIndex(k)];
        if (sp.Segments[k].Type == zelk::standin::kCurveSegment) {
          const auto a = sp.StartControl(k), b = sp.EndControl(k);
          s << "C" << N(x + a.X) << " " << N(y - a.Y) << " " << N(x + b.X) << " " << N(y - b.Y) << " " << N(x + e.X)
            << " " << N(y - e.Y);
        } else {
          s << "L" << N(x + e.X) << " " << N(y - e.Y);
        }
      }
      s << "Z";
    }
    s << "\"/>\n";
  }
  s << "</svg>\n";
  return s.str();
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs rsvg-convert with the arguments; false when it fails.
bool Rsvg(const std::vector<std::string>& args) {
  std::fflush(nullptr);  // the child must not write what this process holds back
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("rsvg-convert"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp("rsvg-convert", argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = 1000;
  int glyphs = 2000;
  fs::path folder, keep;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--count" && i + 1 < argc) count = static_cast<size_t>(std::max(1, std::atoi(argv[++i])));
    else if (a == "--glyphs" && i + 1 < argc) glyphs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--keep" && i + 1 < argc) keep = argv[++i];
    else if (!a.empty() && a[0] != '-') folder = a;
    else {
      std::cerr << "usage: bench_svg_read [--count N] [--glyphs N] [--keep DIR] [FOLDER]\n";
      return 2;
    }
  }
  const fs::path work = fs::temp_directory_path() / ("bench_svg_read." + std::to_string(::getpid()));
  fs::create_directories(work);
  std::vector<fs::path> files;
  if (folder.empty()) {
    const fs::path into = keep.empty() ? work / "icons" : keep;
    fs::create_directories(into);
    for (size_t i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "icon%04zu.svg", i);
      std::ofstream(into / name, std::ios::binary) << Icon(static_cast<int>(i));
      files.push_back(into / name);
    }
  } else {
    if (!fs::is_directory(folder)) {
      std::cerr << "bench_svg_read: " << folder.string() << " is no folder\n";
      return 2;
    }
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.size() > count) files.resize(count);
  }
  std::vector<std::string> texts;
  size_t bytes = 0;
  for (const fs::path& f : files) {
    texts.push_back(ReadFile(f));
    bytes += texts.back().size();
  }

  // The stand-in: every file parsed into a document, in one run.
  size_t refused = 0, approximated = 0, shapes = 0;
  const auto start = Clock::now();
  for (size_t i = 0; i < texts.size(); ++i) {
    try {
      const auto doc = zelk::ParseSvgDocument(texts[i], files[i].string());
      shapes += doc->TopLevelShapes().size();
      if (!doc->ReadApproximations().empty()) ++approximated;
    } catch (const zelk::StandinFileError&) {
      ++refused;
    }
  }
  const double ours = Seconds(Clock::now() - start);
  std::printf(
      "%zu files, %.1f kB; the stand-in read %zu (%zu with approximations, %zu refused, %zu top-level "
      "shapes)\n",
      files.size(), bytes / 1000.0, files.size() - refused, approximated, refused, shapes);
  std::printf("  stand-in, one run:            %8.3f s  (%7.1f us a file)\n", ours, 1e6 * ours / files.size());

  // rsvg-convert: a process per file, then one run into a PDF.
  if (!Rsvg({"--version"})) {
    std::printf("  rsvg-convert is not installed (librsvg2-bin)\n");
  } else {
    size_t failed = 0;
    auto t = Clock::now();
    for (const fs::path& f : files)
      if (!Rsvg({"-o", (work / "out.png").string(), f.string()})) ++failed;
    const double each = Seconds(Clock::now() - t);
    std::vector<std::string> args = {"-f", "pdf", "-o", (work / "all.pdf").string()};
    for (const fs::path& f : files) args.push_back(f.string());
    t = Clock::now();
    const bool allOk = Rsvg(args);
    const double one = Seconds(Clock::now() - t);
    std::printf("  rsvg-convert, a process each: %8.3f s  (%7.1f us a file; %zu failed)\n", each,
                1e6 * each / files.size(), failed);
    std::printf("  rsvg-convert, one PDF run:    %8.3f s  (%7.1f us a file%s)\n", one, 1e6 * one / files.size(),
                allOk ? "" : "; it failed");
  }

  // The lettering: one drawing, read and drawn whole (the best of three).
  const std::string lettering = Glyphs(glyphs);
  const fs::path letteringFile = work / "lettering.svg";
  std::ofstream(letteringFile, std::ios::binary) << lettering;
  double best = 1e9;
  size_t read = 0;
  for (int round = 0; round < 3; ++round) {
    const auto t = Clock::now();
    read = zelk::ParseSvgDocument(lettering, letteringFile.string())->TopLevelShapes().size();
    best = std::min(best, Seconds(Clock::now() - t));
  }
  std::printf("%d glyphs in one drawing, %.1f kB: the stand-in read %zu shapes\n", glyphs, lettering.size() / 1000.0,
              read);
  std::printf("  stand-in:                     %8.3f s\n", best);
  if (Rsvg({"--version"})) {
    double drawn = 1e9;
    bool ok = true;
    for (int round = 0; round < 3; ++round) {
      const auto t = Clock::now();
      ok = Rsvg({"-o", (work / "lettering.png").string(), letteringFile.string()}) && ok;
      drawn = std::min(drawn, Seconds(Clock::now() - t));
    }
    std::printf("  rsvg-convert, to a PNG:       %8.3f s%s\n", drawn, ok ? "" : " (it failed)");
  }
  fs::remove_all(work);
  return 0;
}
