// How faithfully the stand-in host reads the drawings of an SVG test suite
// with reference renderings (one NAME.png beside each NAME.svg, such as
// resvg's tests): each drawing is read, saved, and the saved drawing drawn
// with rsvg-convert at the size of its reference; it is faithful when it
// matches the reference within a small tolerance. The original drawn by
// rsvg-convert the same way shows what the drawing program itself gets
// right. Run by scripts/svg-suite.sh; not part of the tests.
//
//   svg_suite [--report FILE] SUITE_FOLDER
//
// Writes NAME.zelk.svg beside each drawing (the suite folder is a copy).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/standin/StandinSvg.h"

namespace fs = std::filesystem;

namespace {

// A pixel differs when a channel (on white) differs by more than this; a
// drawing is faithful when no more than this share of its pixels differs.
constexpr int kChannelTolerance = 40;
constexpr double kPixelShare = 0.005;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts rsvg-convert drawing svg into png at w x h; returns its process.
pid_t StartRsvg(const fs::path& svg, const fs::path& png, int w, int h) {
  std::fflush(nullptr);  // the child must not write what this process holds back
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::execlp("rsvg-convert", "rsvg-convert", "-w", ws.c_str(), "-h", hs.c_str(), "-o", png.c_str(), svg.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

bool Finished(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The share of pixels that differ (1 when a picture is missing or of
// another size).
double Difference(const fs::path& a, const fs::path& b) {
  try {
    const zelk::Bitmap x = zelk::DecodePng(ReadFile(a)), y = zelk::DecodePng(ReadFile(b));
    if (x.Width() != y.Width() || x.Height() != y.Height() || x.Empty()) return 1;
    long differ = 0;
    for (int j = 0; j < x.Height(); ++j)
      for (int i = 0; i < x.Width(); ++i) {
        const zelk::Argb p = x.PixelArgb(i, j), q = y.PixelArgb(i, j);
        const auto onWhite = [](zelk::Argb c, int shift) {
          const int alpha = static_cast<int>((c >> 24) & 0xFF), v = static_cast<int>((c >> shift) & 0xFF);
          return (v * alpha + 255 * (255 - alpha)) / 255;
        };
        for (int shift : {0, 8, 16})
          if (std::abs(onWhite(p, shift) - onWhite(q, shift)) > kChannelTolerance) {
            ++differ;
            break;
          }
      }
    return static_cast<double>(differ) / (static_cast<double>(x.Width()) * x.Height());
  } catch (const std::exception&) {
    return 1;
  }
}

struct Tally {
  int Files = 0, Refused = 0, Approximated = 0, RsvgFaithful = 0, Faithful = 0, FaithfulWhereRsvg = 0;
  // Drawings read without approximations that rsvg-convert draws
  // faithfully, and how many of them stay faithful.
  int ExactWhereRsvg = 0, FaithfulExactWhereRsvg = 0;
  void Add(const Tally& t) {
    ExactWhereRsvg += t.ExactWhereRsvg;
    FaithfulExactWhereRsvg += t.FaithfulExactWhereRsvg;
    Files += t.Files;
    Refused += t.Refused;
    Approximated += t.Approximated;
    RsvgFaithful += t.RsvgFaithful;
    Faithful += t.Faithful;
    FaithfulWhereRsvg += t.FaithfulWhereRsvg;
  }
};

std::string Pct(int part, int whole) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", whole ? 100.0 * part / whole : 0.0);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root, reportPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--report" && i + 1 < argc) reportPath = argv[++i];
    else root = a;
  }
  if (root.empty() || !fs::is_directory(root)) {
    std::cerr << "usage: svg_suite [--report FILE] SUITE_FOLDER\n";
    return 2;
  }
  std::vector<fs::path> drawings;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const fs::path& p = e.path();
    if (p.extension() != ".svg" || p.stem().extension() == ".zelk") continue;
    fs::path png = p;
    png.replace_extension(".png");
    if (fs::exists(png)) drawings.push_back(p);
  }
  std::sort(drawings.begin(), drawings.end());
  const fs::path scratch = fs::temp_directory_path() / ("svg_suite." + std::to_string(::getpid()));
  fs::create_directories(scratch);

  std::map<std::string, Tally> byGroup;
  std::ostringstream refusals, unfaithful, unfaithfulApproximated, notes;
  for (const fs::path& svg : drawings) {
    const std::string rel = fs::relative(svg, root).string();
    std::string group = fs::relative(svg.parent_path(), root).string();
    Tally t;
    t.Files = 1;
    fs::path png = svg;
    png.replace_extension(".png");
    const zelk::Bitmap reference = [&] {
      try {
        return zelk::DecodePng(ReadFile(png));
      } catch (const std::exception&) {
        return zelk::Bitmap();
      }
    }();
    const int w = std::max(1, reference.Width()), h = std::max(1, reference.Height());
    const fs::path original = scratch / "original.png", ours = scratch / "ours.png";
    fs::remove(original);
    fs::remove(ours);
    const pid_t rsvg = StartRsvg(svg, original, w, h);
    std::string saved;
    try {
      auto doc = zelk::ParseSvgDocument(ReadFile(svg), svg.string());
      saved = zelk::SvgDocumentText(*doc);
      if (!doc->ReadApproximations().empty()) {
        ++t.Approximated;
        notes << rel << ": " << doc->ReadApproximations() << "\n";
      }
    } catch (const std::exception& e) {
      ++t.Refused;
      refusals << rel << ": " << e.what() << "\n";
    }
    const bool rsvgOk = Finished(rsvg);
    const bool rsvgFaithful = rsvgOk && Difference(original, png) <= kPixelShare;
    if (rsvgFaithful) ++t.RsvgFaithful;
    if (!saved.empty()) {
      fs::path mine = svg;
      mine.replace_extension(".zelk.svg");
      std::ofstream(mine, std::ios::binary) << saved;
      const bool drawn = Finished(StartRsvg(mine, ours, w, h));
      const double d = drawn ? Difference(ours, png) : 1;
      if (rsvgFaithful && !t.Approximated) ++t.ExactWhereRsvg;
      if (d <= kPixelShare) {
        ++t.Faithful;
        if (rsvgFaithful) ++t.FaithfulWhereRsvg;
        if (rsvgFaithful && !t.Approximated) ++t.FaithfulExactWhereRsvg;
      } else if (rsvgFaithful) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", 100 * d);
        (t.Approximated ? unfaithfulApproximated : unfaithful) << rel << ": " << buf << " % of the pixels differ\n";
      }
    }
    byGroup[group].Add(t);
  }
  fs::remove_all(scratch);

  Tally all;
  std::ostringstream table;
  table << "| group | drawings | refused % | approximated % | faithful % | rsvg-convert alone % | faithful where "
           "rsvg-convert is % | of those read exactly % |\n"
        << "|---|---|---|---|---|---|---|---|\n";
  const auto row = [&](const std::string& name, const Tally& t) {
    table << "| " << name << " | " << t.Files << " | " << Pct(t.Refused, t.Files) << " | "
          << Pct(t.Approximated, t.Files) << " | " << Pct(t.Faithful, t.Files) << " | " << Pct(t.RsvgFaithful, t.Files)
          << " | " << Pct(t.FaithfulWhereRsvg, t.RsvgFaithful) << " | "
          << Pct(t.FaithfulExactWhereRsvg, t.ExactWhereRsvg) << " (" << t.ExactWhereRsvg << ") |\n";
  };
  std::map<std::string, Tally> top;
  for (const auto& [group, t] : byGroup) {
    all.Add(t);
    top[group.substr(0, group.find('/'))].Add(t);
  }
  for (const auto& [group, t] : top) row(group, t);
  row("all", all);
  std::cout << table.str();
  if (!reportPath.empty()) {
    std::ofstream report(reportPath);
    report << table.str() << "\nBy folder:\n\n";
    std::ostringstream detail;
    for (const auto& [group, t] : byGroup)
      report << group << ": " << t.Files << " drawings, " << t.Refused << " refused, " << t.Faithful << " faithful, "
             << t.RsvgFaithful << " faithful with rsvg-convert alone, " << t.FaithfulWhereRsvg << " of those\n";
    report << "\nRefused:\n"
           << refusals.str() << "\nRead without approximations but not faithful where rsvg-convert alone is:\n"
           << unfaithful.str() << "\nRead with approximations and not faithful where rsvg-convert alone is:\n"
           << unfaithfulApproximated.str() << "\nApproximations:\n"
           << notes.str();
    std::cout << "details in " << reportPath.string() << "\n";
  }
  return 0;
}
