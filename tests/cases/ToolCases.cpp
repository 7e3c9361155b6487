// Runs the tool cases: every folder tests/cases/<tool>/<case>/ is one test.
// A case is run through the built runner, headless, in a fresh Zelk root,
// and what it produced is compared with the expected files the case holds
// (see README.md, "Tool cases"):
//
//   args                   the runner's arguments after the fixed ones, e.g. "--select all in.svg 1"
//   script.txt             the script that answers the dialogs (optional)
//   expected.plt           the cut job, <root>/temp/temp.plt
//   expected.svg           the drawing as saved (--out)
//   expected-stdout.txt    what the runner prints (none expected when absent)
//   expected-messages.txt  the "Zelk 6: ..." (and "Zelk: ...") lines on standard error (none expected when absent)
//   expected-status        the runner's exit status (0 when absent): 1 for a tool that stopped on a failure
//   expected/...           any other file, at the same path below the root
//   properties             what must hold of the saved drawing: counts, boxes, areas, lengths
//                          with their tolerances (see CaseProperties.h)
//
// Every other file of the case (in.svg, presets under Zelk6/...) is copied
// into the root before the run. "$ROOT" in args and script.txt stands for the
// root; the root's path in the outputs is written back as "$ROOT".
//
//   tool_cases [CASE_FOLDER...]     (all cases when none is given)
//
// ZELK_UPDATE_CASES=1 writes the outputs over the expected files instead of
// comparing (a new case with no expected files gets all of them).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CaseProperties.h"
#include "support/TempRoot.h"

extern char** environ;

namespace zelk::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesDir = ZELK_CASES_DIR;
const fs::path kActualDir = ZELK_CASES_ACTUAL_DIR;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A unified diff of two texts by lines (the first 40 changed lines), or the
// first difference alone when the texts are too long for the table.
std::string Diff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitLines(expected), b = SplitLines(actual);
  std::ostringstream out;
  out << "--- expected (" << a.size() << " lines, " << expected.size() << " bytes)\n"
      << "+++ actual (" << b.size() << " lines, " << actual.size() << " bytes)\n";
  if (a == b) {
    out << "(the lines agree: the files differ in their line ends or a final newline)\n";
    return out.str();
  }
  const size_t n = a.size(), m = b.size();
  if ((n + 1) * (m + 1) > 4'000'000) {
    size_t i = 0;
    while (i < n && i < m && a[i] == b[i]) ++i;
    out << "first difference in line " << i + 1 << "\n-" << (i < n ? a[i] : "(end)") << "\n+"
        << (i < m ? b[i] : "(end)") << "\n";
    return out.str();
  }
  // lcs[i][j]: longest common run of a[i..] and b[j..].
  std::vector<std::vector<uint32_t>> lcs(n + 1, std::vector<uint32_t>(m + 1, 0));
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  struct Line {
    char mark;
    size_t i, j;
  };
  std::vector<Line> script;
  for (size_t i = 0, j = 0; i < n || j < m;) {
    if (i < n && j < m && a[i] == b[j]) script.push_back({' ', i++, j++});
    else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) script.push_back({'-', i++, j});
    else script.push_back({'+', i, j++});
  }
  // Changed lines with two lines of context around them; a gap starts a new hunk.
  const size_t context = 2;
  std::vector<bool> show(script.size(), false);
  int changes = 0;
  for (size_t k = 0; k < script.size(); ++k) {
    if (script[k].mark == ' ' || ++changes > 40) continue;
    for (size_t s = k >= context ? k - context : 0; s < std::min(script.size(), k + context + 1); ++s) show[s] = true;
  }
  for (size_t k = 0; k < script.size(); ++k) {
    if (!show[k]) continue;
    if (k == 0 || !show[k - 1]) {
      out << "@@ line " << script[k].i + 1 << " of expected, " << script[k].j + 1 << " of actual @@\n";
    }
    const Line& l = script[k];
    out << l.mark << (l.mark == '+' ? b[l.j] : a[l.i]) << "\n";
  }
  if (changes > 40) out << "(" << changes - 40 << " more changed lines)\n";
  return out.str();
}

// Splits the args file at white space; "quoted words" keep their spaces.
std::vector<std::string> SplitArgs(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

struct RunResult {
  int status = -1;
  std::string out, err, problem;
};

// Runs the runner in the folder with standard output and error going to
// files there, with the extra variables in its environment.
RunResult RunRunner(const fs::path& folder, const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv) {
  RunResult r;
  std::vector<std::string> argStore{ZELK_RUNNER};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStore) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = extraEnv;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : envStore) envp.push_back(s.data());
  envp.push_back(nullptr);

  const fs::path outFile = folder / ".runner-stdout", errFile = folder / ".runner-stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    r.problem = std::string("cannot start ") + argv[0] + ": " + std::strerror(started);
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  else r.problem = "the runner ended with signal " + std::to_string(WTERMSIG(status));
  r.out = TempRoot::ReadFile(outFile);
  r.err = TempRoot::ReadFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

bool UpdateWanted() {
  const char* v = std::getenv("ZELK_UPDATE_CASES");
  return v && *v && std::string(v) != "0";
}

bool IsExpectedFile(const fs::path& rel) {
  const std::string first = rel.begin()->string();
  return first.rfind("expected", 0) == 0;
}

void RunCase(const fs::path& caseDir) {
  ASSERT_TRUE(fs::is_regular_file(caseDir / "args")) << caseDir << " holds no args file";
  TempRoot temp;
  const fs::path root = temp.Path();
  const std::string rootText = root.string();
  const auto fill = [&](const std::string& text) { return Replace(text, "$ROOT", rootText); };

  // The case's inputs go into the fresh root.
  for (auto it = fs::recursive_directory_iterator(caseDir); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), caseDir);
    if (IsExpectedFile(rel) || rel == "args" || rel == "script.txt" || rel == "properties") {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) fs::create_directories(root / rel);
    else fs::copy_file(it->path(), root / rel, fs::copy_options::overwrite_existing);
  }

  std::vector<std::string> args{"--headless", "--root", rootText, "--out", (root / "out.svg").string()};
  if (fs::exists(caseDir / "script.txt")) {
    TempRoot::WriteFile(root / ".script.txt", fill(TempRoot::ReadFile(caseDir / "script.txt")));
    args.insert(args.end(), {"--script", (root / ".script.txt").string()});
  }
  for (const std::string& a : SplitArgs(TempRoot::ReadFile(caseDir / "args"))) args.push_back(fill(a));

  // No printer queues of this machine: the plug-in's print server is a socket that does not exist.
  const RunResult run = RunRunner(root, args, {"CUPS_SERVER=" + (root / ".no-print-server").string()});
  ASSERT_EQ(run.problem, "") << run.err;
  // A tool that stopped on a failure it reported ends the runner with 1;
  // 2 (wrong arguments, a bad script) is never what a case expects.
  ASSERT_TRUE(run.status == 0 || run.status == 1) << "the runner failed; standard error:\n" << run.err;

  // Standard error holds the message lines and nothing else.
  std::string messages, otherErr;
  for (const std::string& line : SplitLines(run.err)) {
    // A few boxes are captioned "Zelk" alone.
    const bool box = line.rfind("Zelk 6: ", 0) == 0 || line.rfind("Zelk: ", 0) == 0;
    (box ? messages : otherErr) += line + "\n";
  }
  EXPECT_EQ(otherErr, "") << "the runner complained on standard error";

  // Each expected file with the output it is compared with.
  struct Output {
    fs::path expected;
    std::string actual;
    bool exists;
  };
  std::vector<Output> outputs{
      {"expected-stdout.txt", run.out, true},
      {"expected-messages.txt", messages, true},
      {"expected-status", run.status == 0 ? "" : std::to_string(run.status) + "\n", true},
  };
  const bool fresh = std::none_of(fs::directory_iterator(caseDir), fs::directory_iterator(), [](const auto& e) {
    return e.path().filename() == "expected.plt" || e.path().filename() == "expected.svg" ||
           e.path().filename() == "expected";
  });
  const bool update = UpdateWanted();
  for (const auto& [name, file] :
       {std::pair{"expected.plt", root / "temp/temp.plt"}, std::pair{"expected.svg", root / "out.svg"}}) {
    if (fs::exists(caseDir / name) || (update && fresh && fs::exists(file))) {
      outputs.push_back({name, fs::exists(file) ? TempRoot::ReadFile(file) : "", fs::exists(file)});
    }
  }
  if (fs::is_directory(caseDir / "expected")) {
    for (const auto& e : fs::recursive_directory_iterator(caseDir / "expected")) {
      if (!e.is_regular_file()) continue;
      const fs::path rel = fs::relative(e.path(), caseDir);
      const fs::path file = root / fs::relative(e.path(), caseDir / "expected");
      outputs.push_back({rel, fs::exists(file) ? TempRoot::ReadFile(file) : "", fs::exists(file)});
    }
  }

  const fs::path keep = kActualDir / fs::relative(caseDir, kCasesDir);
  std::error_code ec;
  fs::remove_all(keep, ec);  // what an earlier run kept
  bool kept = false;
  for (Output& o : outputs) {
    o.actual = Replace(o.actual, rootText, "$ROOT");
    const fs::path expectedFile = caseDir / o.expected;
    const bool optional =
        o.expected == "expected-stdout.txt" || o.expected == "expected-messages.txt" || o.expected == "expected-status";
    if (update) {
      if (optional && o.actual.empty()) {
        fs::remove(expectedFile);
      } else if (o.exists) {
        if (!fs::exists(expectedFile) || TempRoot::ReadFile(expectedFile) != o.actual) {
          TempRoot::WriteFile(expectedFile, o.actual);
          std::cout << "updated " << expectedFile.string() << "\n";
        }
      } else {
        ADD_FAILURE() << expectedFile.string() << ": the run wrote no such file";
      }
      continue;
    }
    const std::string expected = fs::exists(expectedFile) ? TempRoot::ReadFile(expectedFile) : "";
    if (!o.exists) {
      ADD_FAILURE() << expectedFile.string() << ": the run wrote no such file";
    } else if (o.actual != expected) {
      TempRoot::WriteFile(keep / o.expected, o.actual);
      kept = true;
      ADD_FAILURE() << expectedFile.string() << " differs:\n" << Diff(expected, o.actual);
    }
  }
  // What the case states must hold of the drawing, checked also when the
  // expected files are written anew: a snapshot of a wrong result never
  // passes.
  if (fs::exists(caseDir / "properties")) {
    const fs::path out = root / "out.svg";
    if (!fs::exists(out)) {
      ADD_FAILURE() << "properties: the run saved no drawing";
    } else {
      for (const std::string& failure :
           CheckCaseProperties(TempRoot::ReadFile(caseDir / "properties"), TempRoot::ReadFile(out)))
        ADD_FAILURE() << (caseDir / "properties").string() << ": " << failure;
    }
  }
  if (kept) {
    std::cout << "The outputs that differ are kept in " << keep.string()
              << "; ZELK_UPDATE_CASES=1 writes the outputs over the expected files.\n";
  }
}

class ToolCase : public ::testing::Test {
 public:
  explicit ToolCase(fs::path dir) : dir_(std::move(dir)) {}
  void TestBody() override { RunCase(dir_); }

 private:
  fs::path dir_;
};

std::vector<fs::path> AllCases() {
  std::vector<fs::path> cases;
  for (const auto& tool : fs::directory_iterator(kCasesDir)) {
    if (!tool.is_directory()) continue;
    for (const auto& c : fs::directory_iterator(tool.path())) {
      if (fs::is_regular_file(c.path() / "args")) cases.push_back(c.path());
    }
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

}  // namespace
}  // namespace zelk::test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<fs::path> cases;
  for (int i = 1; i < argc; ++i) cases.push_back(fs::absolute(argv[i]).lexically_normal());
  if (cases.empty()) cases = zelk::test::AllCases();
  for (const fs::path& dir : cases) {
    const std::string name = fs::relative(dir, zelk::test::kCasesDir).generic_string();
    ::testing::RegisterTest("ToolCase", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [dir]() -> ::testing::Test* { return new zelk::test::ToolCase(dir); });
  }
  return RUN_ALL_TESTS();
}
