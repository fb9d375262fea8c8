// lab7-list run as a process, as scripts run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/tree_gen.h"
#include "testing/recorder.h"
#include "text/cp1251.h"

extern char** environ;

namespace {

struct Finished {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a run of lab7-list is wired. Standard input is `input`, or else the
// file at `stdin_path`, or else empty; standard output goes to a file of
// ours unless `stdout_path` or `stdout_fd` (a descriptor of ours) is given.
// The environment is this process's plus `extra_env` ("NAME=value"). A run
// still going after `hang_guard_seconds` (when not 0) is killed: a hang then
// fails the test instead of stopping the suite.
struct RunOptions {
  std::optional<std::string> input = std::nullopt;
  const char* stdin_path = nullptr;
  const char* stdout_path = nullptr;
  int stdout_fd = -1;
  std::vector<std::string> extra_env = {};
  int hang_guard_seconds = 0;
  std::size_t address_space_limit = 0;  // bytes, when not 0 (prlimit --as)
  const char* working_dir = nullptr;     // where lab7-list runs, when given
  std::vector<std::string> wrapper = {};  // a program that runs lab7-list
  bool errors_into_output = false;       // standard error to standard output's file
};

// Waits for `pid`; kills it first once `seconds` (when not 0) have passed.
// Returns its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid, int seconds) {
  int status = 0;
  if (seconds == 0) {
    waitpid(pid, &status, 0);
  } else {
    for (int waited_ms = 0; waitpid(pid, &status, WNOHANG) == 0; waited_ms += 10) {
      if (waited_ms >= seconds * 1000) {
        ADD_FAILURE() << "lab7-list still ran after " << seconds << " s: killed";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10'000);
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts lab7-list with `args` and the descriptors that `files` sets up, in
// this process's environment plus `extra_env`; returns its pid, or -1.
// `wrapper`, when given, is a program (with its arguments) that runs it.
pid_t Spawn(const std::vector<std::string>& args,
            const posix_spawn_file_actions_t& files,
            const std::vector<std::string>& extra_env = {},
            const std::vector<std::string>& wrapper = {}) {
  std::vector<char*> argv;
  for (const auto& w : wrapper) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(const_cast<char*>(LAB7_LIST));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  for (const auto& e : extra_env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  pid_t pid;
  if (posix_spawn(&pid, argv.front(), &files, nullptr, argv.data(), env.data()) != 0) {
    ADD_FAILURE() << "cannot start " << LAB7_LIST;
    return -1;
  }
  return pid;
}

Finished RunFilter(const std::vector<std::string>& args,
                   const RunOptions& options = {}) {
  const auto& [input, stdin_path, stdout_path, stdout_fd, extra_env,
               hang_guard_seconds, address_space_limit, working_dir, given_wrapper,
               errors_into_output] = options;
  char dir_template[] = "/tmp/lab7-cli-XXXXXX";
  const char* made = mkdtemp(dir_template);
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return {};
  }
  const std::string dir = made;
  const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
  std::ofstream(in, std::ios::binary) << input.value_or("");

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(
      &files, 0, stdin_path ? stdin_path : input ? in.c_str() : "/dev/null",
      O_RDONLY, 0);
  if (stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&files, stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&files, 1,
                                     stdout_path ? stdout_path : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (errors_into_output) {
    posix_spawn_file_actions_adddup2(&files, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (working_dir != nullptr) posix_spawn_file_actions_addchdir_np(&files, working_dir);
  Finished run;
  std::vector<std::string> wrapper = given_wrapper;
  if (address_space_limit > 0) {
    wrapper = {"/usr/bin/prlimit", "--as=" + std::to_string(address_space_limit)};
  }
  const pid_t pid = Spawn(args, files, extra_env, wrapper);
  if (pid > 0) run.status = Wait(pid, hang_guard_seconds);
  posix_spawn_file_actions_destroy(&files);
  run.out = Slurp(out);
  run.err = Slurp(err);
  for (const auto& f : {in, out, err}) std::remove(f.c_str());
  rmdir(dir.c_str());
  return run;
}

constexpr char kExample[] =
    "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";
constexpr char kExampleOutput[] =
    "D\nC\nE\nB\nF\nA\nG\nI\nH\nJ\n"
    "A -> B -> C -> D\nA -> B -> C -> E\nA -> B -> F\n"
    "A -> G -> H -> I\nA -> G -> H -> J\n";

TEST(Lab7ListTest, ListsTheExampleFromItsArgument) {
  const Finished run = RunFilter({kExample});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kExampleOutput);
  EXPECT_EQ(run.err, "");
}

TEST(Lab7ListTest, ReadsStandardInputLessOneTrailingLineBreak) {
  for (const char* end : {"", "\n", "\r\n"}) {
    const Finished run = RunFilter({}, {.input = std::string(kExample) + end});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kExampleOutput);
  }
  // Only one line break goes: what is left is a text with a line break.
  struct {
    const char* input;
    const char* message;
  } const cases[] = {
      {"", "Введите дерево!!!"},
      {"\n", "Введите дерево!!!"},
      {"\r\n", "Введите дерево!!!"},
      {"\n\n", "Недопустимый символ: «U+000A»."},
      {"(A()())\n\n", "Недопустимый символ: «U+000A»."},
  };
  for (const auto& c : cases) {
    const Finished run = RunFilter({}, {.input = std::string(c.input)});
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("lab7-list: ") + c.message + "\n");
  }
}

TEST(Lab7ListTest, KeepsCyrillicNamesInUtf8) {
  const Finished run = RunFilter({"(Корень(Лист()())(Ветка №2()()))"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Лист\nКорень\nВетка №2\nКорень -> Лист\nКорень -> Ветка №2\n");
}

TEST(Lab7ListTest, RefusesWithTheMessageOnStandardErrorOnly) {
  struct {
    std::string text;
    std::string message;
  } const cases[] = {
      {"()", "Дерево пустое."},
      {"((A()())", "Не указано имя корня."},
      {"(A(B", "Дерево введено не полностью."},
      {"(α()())", "Недопустимый символ: «α»."},
      {"(A(😀()())())", "Недопустимый символ: «😀»."},
      {"(A\x01()())", "Недопустимый символ: «U+0001»."},
      {std::string("(A\0()())", 8), "Недопустимый символ: «U+0000»."},
      {"(A\nB()())", "Недопустимый символ: «U+000A»."},
      {"(A\rB()())", "Недопустимый символ: «U+000D»."},
      {"(A\x1b[31m()())", "Недопустимый символ: «U+001B»."},
      {"(A\x7f()())", "Недопустимый символ: «U+007F»."},
      {"(A\xfe()())", "Недопустимый символ: «\xEF\xBF\xBD»."},
      // Not dropped, named even before bytes that are not UTF-8, and never
      // written raw when it has no visible form.
      {"(A\U000E0001B()())", "Недопустимый символ: «U+E0001»."},
      {"(A\xce\xb1\xff()())", "Недопустимый символ: «α»."},
      {"(A\xc2\x9b" "31m()())", "Недопустимый символ: «U+009B»."},
      // Characters that look like nothing alone are named by code too.
      {"(A\u034FB()())", "Недопустимый символ: «U+034F»."},
      {"(A\uFE0FB()())", "Недопустимый символ: «U+FE0F»."},
      {"(A\u3164B()())", "Недопустимый символ: «U+3164»."},
      {"(A\u115FB()())", "Недопустимый символ: «U+115F»."},
      {"(A\u2800B()())", "Недопустимый символ: «U+2800»."},
      {"(\u0300()())", "Недопустимый символ: «U+0300»."},
  };
  for (const auto& c : cases) {
    const Finished run = RunFilter({}, {.input = c.text});
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_EQ(run.out, "") << c.text;
    EXPECT_EQ(run.err, "lab7-list: " + c.message + "\n") << c.text;
  }
  const Finished empty_arg = RunFilter({""});
  EXPECT_EQ(empty_arg.status, 1);
  EXPECT_EQ(empty_arg.err, "lab7-list: Введите дерево!!!\n");
}

// A text on standard input refused with `message` alike in every mode: plain
// and --json, --trace (the message its last line), and as one line under
// --lines.
void ExpectRefusedInEveryMode(const std::string& input, const std::string& message,
                              const std::string& what) {
  const Finished plain = RunFilter({}, {.input = input});
  EXPECT_EQ(plain.status, 1) << what;
  EXPECT_EQ(plain.out, "") << what;
  EXPECT_EQ(plain.err, "lab7-list: " + message + "\n") << what;
  const Finished json = RunFilter({"--json"}, {.input = input});
  EXPECT_EQ(json.status, 1) << what;
  EXPECT_EQ(json.out, R"({"error":")" + message + "\"}\n") << what;
  const Finished trace = RunFilter({"--trace"}, {.input = input});
  EXPECT_EQ(trace.status, 1) << what;
  EXPECT_TRUE(trace.out.ends_with(message + "\n")) << what << ": " << trace.out;
  const Finished lines = RunFilter({"--lines"}, {.input = "(A()())\n" + input + "\n"});
  EXPECT_EQ(lines.status, 1) << what;
  EXPECT_EQ(lines.out, "A\nA\n\n\n") << what;
  EXPECT_EQ(lines.err, "lab7-list: line 2: " + message + "\n") << what;
}

TEST(Lab7ListTest, RefusesATextThatDoesNotBeginWithABracketInEveryMode) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string not_bracket = "Дерево должно начинаться с «(».";
  struct {
    const char* what;
    std::string input;
    std::string message;
  } const cases[] = {
      {"a letter", "Root(L()())()", not_bracket},
      {"letters", "xy(A()())()", not_bracket},
      {"a Cyrillic letter", "Ж(А()())", not_bracket},
      {"a square bracket", "[A(B()())()]", not_bracket},
      {"a space", " (A()())", not_bracket},
      // The mark that a file or a line may begin with is dropped first.
      {"a byte order mark, then a letter", bom + "x(A()())", not_bracket},
      {"a byte order mark, then a space", bom + " (A()())", not_bracket},
      {"a second byte order mark", bom + bom + "(A()())", "Недопустимый символ: «U+FEFF»."},
  };
  for (const auto& c : cases) ExpectRefusedInEveryMode(c.input, c.message, c.what);
  // An argument has no mark to drop: U+FEFF first is refused by its code.
  const Finished argument = RunFilter({bom + "(A()())"});
  EXPECT_EQ(argument.status, 1);
  EXPECT_EQ(argument.err, "lab7-list: Недопустимый символ: «U+FEFF».\n");
  // Every text that begins with "(" reads as before.
  const Finished spaced = RunFilter({"( A()())"});
  EXPECT_EQ(spaced.status, 0);
  EXPECT_EQ(spaced.out, " A\n A\n");
}

TEST(Lab7ListTest, RefusesALostNameCharacterAndTextAfterTheTreeInEveryMode) {
  const std::string after = "Лишний текст после дерева с позиции ";
  const std::string expected = "В позиции ";
  const std::string but = " ожидалась «(» или «)», а стоит «";
  struct {
    std::string input;
    std::string message;
  } const cases[] = {
      {"(A()B()())", expected + "5" + but + "B»."},
      {"(A()XY()())", expected + "5" + but + "X»."},
      // Positions count characters, not bytes.
      {"(Корень()Ж()())", expected + "10" + but + "Ж»."},
      {"(A()	()())", expected + "5" + but + "U+0009»."},
      {"(A() ()())", expected + "5" + but + "U+00A0»."},
      {"(A()())(B()())", after + "8."},
      {"(A()())xyz", after + "8."},
      {"(Ж()())) 	 Ж", after + "12."},
  };
  for (const auto& c : cases) ExpectRefusedInEveryMode(c.input, c.message, c.input);
  // Closing brackets, spaces and tabs after the tree, and brackets right
  // after "()", read as ever; so do closing brackets inside a name.
  for (const auto& [input, output] :
       {std::pair<std::string, std::string>{"(A(B()())(C()())))))", "B\nA\nC\nA -> B\nA -> C\n"},
        {"(A()()) \t) ", "A\nA\n"},
        {"(A()((B()()))", "A\nB\nA -> B\n"},
        {"(A(B()()))(C()())", "B\nA\nC\nA -> B\nA -> C\n"},
        {"(A)B()())", "AB\nAB\n"}}) {
    const Finished run = RunFilter({input});
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.out, output) << input;
  }
}

TEST(Lab7ListTest, RefusesALargeTextAsASmallOne) {
  // A text of megabytes is checked while its tree is read: a refused
  // character still wins over a tree that is whole, cut short or never
  // begun, wherever it stands, and nothing is written.
  const std::string tree =
      lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kRandom, 200'000));
  ASSERT_GT(tree.size(), std::size_t{2} << 20);
  const std::size_t middle = tree.find('(', tree.size() / 2);
  struct {
    std::string text;
    std::string message;
  } const cases[] = {
      {tree + "\xfe", "Недопустимый символ: «\xEF\xBF\xBD»."},
      {tree.substr(0, middle) + "(α" + tree.substr(middle), "Недопустимый символ: «α»."},
      {"(A\x01" + tree, "Недопустимый символ: «U+0001»."},
      {tree.substr(0, middle) + "\xe2\x82", "Недопустимый символ: «\xEF\xBF\xBD»."},
      {"()" + tree + "😀", "Недопустимый символ: «😀»."},
      {tree.substr(0, middle), "Дерево введено не полностью."},
      {"()" + tree, "Дерево пустое."},
  };
  for (const auto& c : cases) {
    const Finished run = RunFilter({}, {.input = c.text});
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_EQ(run.err, "lab7-list: " + c.message + "\n") << c.message;
  }
}

TEST(Lab7ListTest, DropsOneByteOrderMarkFromStandardInput) {
  const std::string bom = "\xEF\xBB\xBF";
  const Finished run = RunFilter({}, {.input = bom + "(A()())\n"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "A\nA\n");
  // A second mark is part of the text, and is refused by its code.
  const Finished twice = RunFilter({}, {.input = bom + bom + "(A()())"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "lab7-list: Недопустимый символ: «U+FEFF».\n");
}

// What only a run shows: the texts of --help and --version, exit statuses,
// standard error and standard input. What each line of options sets or
// refuses is in options_test.cpp.
TEST(Lab7ListTest, HandlesItsOptions) {
  const Finished help = RunFilter({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: lab7-list"));
  // Every option is listed, the short ones with their long forms.
  for (const char* listed : {"\n  -h, --help ", "\n  -f, --file=FILE ", "\n      --ascii ",
                             "\n  -j, --jobs=N ", "\n      --version "}) {
    EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
  }
  // GNU's ending: where to report bugs (help2man's REPORTING BUGS).
  EXPECT_TRUE(help.out.ends_with(
      "\nReport bugs as «Reporting a fault» in /usr/share/doc/lab7/README.md says\n"
      "(README.md in the source).\n"));
  // The GNU form, which help2man makes the manual page's COPYRIGHT from.
  const Finished version = RunFilter({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("lab7-list (lab7) 1.0\nCopyright (C) 2026 "))
      << version.out;
  EXPECT_NE(version.out.find("\nLicense MIT"), std::string::npos) << version.out;

  // A dash alone, and a prefix of --file given it, are standard input.
  for (const char* dash : {"-", "--fi=-"}) {
    const Finished run = RunFilter({dash}, {.input = "(A()())"});
    EXPECT_EQ(run.status, 0) << dash;
    EXPECT_EQ(run.out, "A\nA\n") << dash;
  }

  // A usage error: status 2, nothing on standard output, the message and
  // the hint on standard error, whether the parser or the check that the
  // options go together finds it.
  struct {
    std::vector<std::string> args;
    const char* err;
  } const usage_errors[] = {
      {{"--frobnicate"},
       "lab7-list: unknown option '--frobnicate'\nTry 'lab7-list --help'.\n"},
      {{"--ascii", "(A()())"},
       "lab7-list: --ascii goes with --draw\nTry 'lab7-list --help'.\n"},
  };
  for (const auto& c : usage_errors) {
    const Finished run = RunFilter(c.args, {.input = "(A()())"});
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }

  // After "--", a word that begins with "-" is the TEXT: the reader, not the
  // option parser, refuses it.
  const Finished dashed = RunFilter({"--", "-A()()"});
  EXPECT_EQ(dashed.status, 1);
  EXPECT_EQ(dashed.out, "");
  EXPECT_EQ(dashed.err, "lab7-list: Дерево должно начинаться с «(».\n");
}

TEST(Lab7ListTest, DrawsTheTreeAsDotWithTheSameRefusals) {
  const Finished run = RunFilter({"--dot", "(\"Ё\\(A()())())"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("digraph tree {\n"));
  EXPECT_NE(run.out.find("n0 [label=\"\\\"Ё\\\\\"];\n"), std::string::npos);
  EXPECT_NE(run.out.find("n1 [label=\"A\"];\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("}\n"));

  const Finished refused = RunFilter({"--dot"}, {.input = "()"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "lab7-list: Дерево пустое.\n");
}

TEST(Lab7ListTest, ReportsAnOutputThatCannotBeWritten) {
  // Small outputs fail at the end, large ones in the writer's own thread:
  // either way the message names the system's reason.
  const std::string large = lab7::ToUtf8(
      lab7::MakeTreeText(lab7::TreeShape::kBalanced, 100'000));
  struct {
    std::vector<std::string> args;
    std::optional<std::string> input;
  } const runs[] = {
      {{"(A(B()())(C()()))"}, std::nullopt}, {{"--help"}, std::nullopt},
      {{"--version"}, std::nullopt},         {{"--json", "(A()())"}, std::nullopt},
      {{"--draw", "(A()())"}, std::nullopt}, {{"--dot", "(A()())"}, std::nullopt},
      {{"--lines", "(A()())"}, std::nullopt}, {{}, large},
      {{"--json"}, large},                   {{"--lines"}, large + "\n" + large},
  };
  for (const auto& r : runs) {
    const std::string name = r.args.empty() ? "large" : r.args.front();
    const Finished run = RunFilter(r.args, {.input = r.input, .stdout_path = "/dev/full"});
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.err, "lab7-list: cannot write standard output: No space left on device\n")
        << name;
  }
}

TEST(Lab7ListTest, ReportsAnInputThatCannotBeRead) {
  // Standard input is a directory, as with `lab7-list < .`.
  for (const char* mode : {"--dot", "--json", "--lines", "--draw"}) {
    const Finished run = RunFilter({mode}, {.stdin_path = "."});
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_EQ(run.out, "") << mode;
    EXPECT_EQ(run.err, "lab7-list: cannot read standard input: Is a directory\n")
        << mode;
  }
}

TEST(Lab7ListTest, ReportsAClosedStandardDescriptorAsAtOneJob) {
  // A descriptor the caller closed is an error, as at -j 1, in every mode;
  // the threads' own pipe must not take its number and be read for ever.
  struct {
    const char* script;
    const char* err;
  } const cases[] = {
      {"exec \"$0\" \"$@\" <&-",
       "lab7-list: cannot read standard input: Bad file descriptor\n"},
      {"exec \"$0\" \"$@\" >&- <<< '(A()())'",
       "lab7-list: cannot write standard output: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    for (const char* mode : {"--json", "--svg", "--trace"}) {
      for (const char* jobs : {"1", "4"}) {
        const Finished run =
            RunFilter({"--lines", mode, "-j", jobs},
                      {.hang_guard_seconds = 10, .wrapper = {"/bin/bash", "-c", c.script}});
        EXPECT_EQ(run.status, 2) << c.script << " " << mode << " -j " << jobs;
        EXPECT_EQ(run.err, c.err) << c.script << " " << mode << " -j " << jobs;
      }
    }
  }
}

TEST(Lab7ListTest, ReportsAConverterThatCannotBeOpened) {
  // As on a system without the Windows-1251 converter: a clear message and
  // status 2, in every mode, never an abort.
  const std::vector<std::string> env = {
      std::string("LD_PRELOAD=") + LAB7_FAILING_ICONV,
      "ASAN_OPTIONS=verify_asan_link_order=0"};
  for (const char* mode : {"--lines", "--dot", "--json", "--draw", "--"}) {
    const Finished run = RunFilter({mode}, {.input = "(A()())", .extra_env = env});
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_EQ(run.out, "") << mode;
    EXPECT_TRUE(run.err.starts_with("lab7-list: cannot open the text converter from "))
        << mode << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with(" (iconv): Invalid argument\n")) << mode << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << mode;
  }
}

TEST(Lab7ListTest, ListsOneTreeALineWithBlocksThatKeepTheirPlace) {
  // Line numbers count blank lines too; a refused tree leaves an empty block.
  const std::string input =
      "(A()())\n"
      "\n"
      "   \t\n"
      "(B(C()())())\r\n"
      "()\n"
      "\xEF\xBB\xBF(D()())\n"
      "(E(F\n"
      "(G()(H()()))";  // the last line may lack its break
  const Finished run = RunFilter({"--lines"}, {.input = input});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "A\nA\n\n"
            "C\nB\nB -> C\n\n"
            "\n"
            "D\nD\n\n"
            "\n"
            "G\nH\nG -> H\n\n");
  EXPECT_EQ(run.err,
            "lab7-list: line 5: Дерево пустое.\n"
            "lab7-list: line 7: Дерево введено не полностью.\n");

  // TEXT given on the command line is read the same way.
  const Finished from_argument = RunFilter({"--lines", "(A()())\n(B()())"});
  EXPECT_EQ(from_argument.status, 0);
  EXPECT_EQ(from_argument.out, "A\nA\n\nB\nB\n\n");

  const Finished all_blank = RunFilter({"--lines"}, {.input = "\n \n\t\n"});
  EXPECT_EQ(all_blank.status, 0);
  EXPECT_EQ(all_blank.out, "");
  EXPECT_EQ(all_blank.err, "");

  // A line break inside a line cannot happen; a lone CR can, and is refused.
  const Finished lone_cr = RunFilter({"--lines"}, {.input = "(A\r()())\n(B()())\n"});
  EXPECT_EQ(lone_cr.status, 1);
  EXPECT_EQ(lone_cr.out, "\nB\nB\n\n");
  EXPECT_EQ(lone_cr.err, "lab7-list: line 1: Недопустимый символ: «U+000D».\n");
}

TEST(Lab7ListTest, ListsLinesAlikeOnAnyNumberOfWorkers) {
  // Standard error goes into the output's file: a message must come where
  // one thread writes it, after the answers to the lines above it.
  for (const char* jobs : {"-j1", "-j4"}) {
    const Finished run = RunFilter({"--lines", jobs}, {.input = "(A()())\n()\n(B()())\n",
                                                       .errors_into_output = true});
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.out, "A\nA\n\n\nlab7-list: line 2: Дерево пустое.\nB\nB\n\n") << jobs;
  }
  const std::vector<std::string> modes[] = {
      {},         {"--json"},  {"--draw", "--ascii"}, {"--dot"}, {"--trace", "--max-steps=30"},
      {"--trace", "--json", "--max-steps=30"}};
  char path[] = "/tmp/lab7-lines-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const std::string input = lab7::MakeTreeLines(seed, 300);
    std::ofstream(path, std::ios::binary) << input;
    for (const auto& mode : modes) {
      std::vector<std::string> args = {"--lines"};
      args.insert(args.end(), mode.begin(), mode.end());
      auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), args.begin(), args.end());
        return more;
      };
      const Finished one = RunFilter(with({"-j1"}), {.input = input, .errors_into_output = true});
      EXPECT_EQ(one.status, 1) << "seed " << seed;  // every input has refusals
      for (const std::vector<std::string>& jobs :
           std::vector<std::vector<std::string>>{{"-j2"}, {"--jobs=3"}, {"-j", "8"}, {}}) {
        const std::string name = "seed " + std::to_string(seed) + ", " +
                                 (mode.empty() ? "plain" : mode.front()) + ", " +
                                 (jobs.empty() ? "default jobs" : jobs.front());
        const Finished from_stdin =
            RunFilter(with(jobs), {.input = input, .errors_into_output = true});
        EXPECT_EQ(from_stdin.status, one.status) << name;
        EXPECT_TRUE(from_stdin.out == one.out) << name;
        std::vector<std::string> from_file_args = with(jobs);
        from_file_args.insert(from_file_args.end(), {"-f", path});
        const Finished from_file = RunFilter(from_file_args, {.errors_into_output = true});
        EXPECT_EQ(from_file.status, one.status) << name << ", -f FILE";
        EXPECT_TRUE(from_file.out == one.out) << name << ", -f FILE";
      }
    }
  }
  std::remove(path);
}

TEST(Lab7ListTest, WritesJsonRecordsWithTheRefusalInTheRecord) {
  struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
  } const cases[] = {
      {"one tree",
       {"--json"},
       "(A(B()())(C()()))\n",
       0,
       R"({"inorder":["B","A","C"],"paths":[["A","B"],["A","C"]]})" "\n"},
      {"names kept exact",
       {"--json"},
       "(\"a\\b\" -> c\t(Ё()())())",
       0,
       R"({"inorder":["Ё","\"a\\b\" -> c\t"],"paths":[["\"a\\b\" -> c\t","Ё"]]})" "\n"},
      {"refused", {"--json"}, "()", 1, R"({"error":"Дерево пустое."})" "\n"},
      {"numbered lines",
       {"--json", "--lines"},
       "(A()())\n\n(B(\n",
       1,
       R"({"line":1,"inorder":["A"],"paths":[["A"]]})" "\n"
       R"({"line":3,"error":"Дерево введено не полностью."})" "\n"},
  };
  for (const auto& c : cases) {
    const Finished run = RunFilter(c.args, {.input = c.input});
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
  }
}

TEST(Lab7ListTest, DrawsTheTreeWithBoxCharactersAndEmptySides) {
  const Finished run = RunFilter({"--draw", kExample});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "A\n"
            "├─ B\n"
            "│  ├─ C\n"
            "│  │  ├─ D\n"
            "│  │  └─ E\n"
            "│  └─ F\n"
            "└─ G\n"
            "   ├─ ∅\n"
            "   └─ H\n"
            "      ├─ I\n"
            "      └─ J\n");
  EXPECT_EQ(run.err, "");

  struct {
    const char* name;
    std::vector<std::string> args;
    const char* out;
  } const cases[] = {
      {"one node", {"--draw", "(A()())"}, "A\n"},
      {"left child only", {"--draw", "(A(B()())())"}, "A\n├─ B\n└─ ∅\n"},
      {"cut at depth 1",
       {"--draw", "--max-depth=1", kExample},
       "A\n├─ B\n│  ├─ … 3 more nodes\n│  └─ … 1 more node\n└─ G\n"
       "   ├─ ∅\n   └─ … 3 more nodes\n"},
      {"only the root", {"--draw", "--max-depth", "0", kExample},
       "A\n├─ … 5 more nodes\n└─ … 4 more nodes\n"},
      {"ASCII",
       {"--draw", "--ascii", kExample},
       "A\n"
       "|-- B\n"
       "|   |-- C\n"
       "|   |   |-- D\n"
       "|   |   `-- E\n"
       "|   `-- F\n"
       "`-- G\n"
       "    |-- -\n"
       "    `-- H\n"
       "        |-- I\n"
       "        `-- J\n"},
      {"ASCII cut", {"--ascii", "--draw", "--max-depth=1", kExample},
       "A\n|-- B\n|   |-- ... 3 more nodes\n|   `-- ... 1 more node\n`-- G\n"
       "    |-- -\n    `-- ... 3 more nodes\n"},
      // Only the drawing is ASCII: the names stay as they are.
      {"ASCII names kept", {"--draw", "--ascii", "(Корень(…()())())"},
       "Корень\n|-- …\n`-- -\n"},
  };
  for (const auto& c : cases) {
    const Finished drawn = RunFilter(c.args);
    EXPECT_EQ(drawn.status, 0) << c.name;
    EXPECT_EQ(drawn.out, c.out) << c.name;
  }
}

TEST(Lab7ListTest, DrawsAMillionNodeChainInAFewKilobytes) {
  const std::string chain = lab7::ToUtf8(
      lab7::MakeTreeText(lab7::TreeShape::kLeftChain, 1'000'000));
  const Finished run = RunFilter({"--draw"}, {.input = chain});
  ASSERT_EQ(run.status, 0);
  EXPECT_LT(run.out.size(), std::size_t{32} << 10);
  // Depths 0 to 64 drawn, the rest of the chain as one line at depth 65,
  // then the 65 empty right sides on the way back up.
  std::string rules;
  for (int depth = 1; depth < 65; ++depth) rules += "│  ";
  EXPECT_NE(run.out.find("\n" + rules + "├─ … 999935 more nodes\n"),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\n└─ ∅\n"));
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 64 + 1 + 65);
}

TEST(Lab7ListTest, DrawsABalancedMillionNodeTreeWhole) {
  const std::string text = lab7::ToUtf8(
      lab7::MakeTreeText(lab7::TreeShape::kBalanced, 1'000'000));
  const Finished run = RunFilter({"--draw"}, {.input = text});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("more node"), std::string::npos);
  // One line a node, and one for each empty side beside a lone child.
  const auto lines = std::count(run.out.begin(), run.out.end(), '\n');
  const auto empty_sides = [&] {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = run.out.find("∅", at)) != std::string::npos; ++at) ++n;
    return n;
  }();
  EXPECT_EQ(static_cast<std::size_t>(lines), 1'000'000 + empty_sides);
}

TEST(Lab7ListTest, StreamsALargeTreeWhole) {
  // Far more output than one write block: nothing lost at the seams.
  constexpr std::size_t kNodes = 100'000;
  const std::string text =
      lab7::MakeTreeText(lab7::TreeShape::kBalanced, kNodes);
  std::string expected;
  for (const auto& line : lab7::testing::ListingOf(text).lines) {
    lab7::AppendUtf8(line, expected);
    expected += '\n';
  }
  const Finished run = RunFilter({}, {.input = lab7::ToUtf8(text)});
  ASSERT_EQ(run.status, 0);
  EXPECT_GT(run.out.size(), std::size_t{1} << 20);
  EXPECT_TRUE(run.out == expected);
}

// A folder of files for one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char dir_template[] = "/tmp/lab7-files-XXXXXX";
    path_ = mkdtemp(dir_template);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `bytes` to the file `name` in the folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Lab7ListTest, ReadsTheTextFromAFileAsFromStandardInput) {
  TempDir dir;
  // A byte order mark and a CRLF at the end, as a Windows editor saves.
  const std::string text = "\xEF\xBB\xBF(A(B()())(C()()))\r\n";
  const std::string file = dir.Write("tree.txt", text);
  const std::string lines = dir.Write("trees.txt", "(A()())\n\n(B(C()())())\n()\n");
  struct {
    std::vector<std::string> mode;
    std::string file;
  } const cases[] = {
      {{}, file},          {{"--dot"}, file},   {{"--json"}, file},
      {{"--draw"}, file},  {{"--draw", "--ascii"}, file},
      {{"--lines"}, lines}, {{"--lines", "--json"}, lines},
  };
  for (const auto& c : cases) {
    const std::string name = c.mode.empty() ? "plain" : c.mode.back();
    const Finished from_stdin = RunFilter(c.mode, {.stdin_path = c.file.c_str()});
    ASSERT_NE(from_stdin.out, "") << name;
    for (const std::vector<std::string>& by_name :
         {std::vector<std::string>{"-f", c.file}, {"--file=" + c.file},
          {"-f" + c.file}, {"--file", c.file}}) {
      std::vector<std::string> args = c.mode;
      args.insert(args.end(), by_name.begin(), by_name.end());
      const Finished run = RunFilter(args);
      EXPECT_EQ(run.status, from_stdin.status) << name << " " << by_name.front();
      EXPECT_EQ(run.out, from_stdin.out) << name << " " << by_name.front();
      EXPECT_EQ(run.err, from_stdin.err) << name << " " << by_name.front();
    }
    // "-f -" is standard input itself.
    std::vector<std::string> args = c.mode;
    args.insert(args.end(), {"-f", "-"});
    const Finished dash = RunFilter(args, {.stdin_path = c.file.c_str()});
    EXPECT_EQ(dash.out, from_stdin.out) << name;
  }
  EXPECT_EQ(RunFilter({"-f", file}).out, "B\nA\nC\nA -> B\nA -> C\n");
}

TEST(Lab7ListTest, ReportsAFileThatCannotBeOpenedOrRead) {
  TempDir dir;
  const std::string missing = dir.path() + "/no such.txt";
  for (const char* mode : {"--json", "--lines", "--draw", "--dot", ""}) {
    std::vector<std::string> args;
    if (*mode != '\0') args.push_back(mode);  // "" for the plain listing
    args.insert(args.end(), {"-f", missing});
    const Finished run = RunFilter(args, {.input = "(A()())"});
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_EQ(run.out, "") << mode;
    EXPECT_EQ(run.err, "lab7-list: cannot open '" + missing +
                           "': No such file or directory\n")
        << mode;

    args.back() = dir.path();
    const Finished folder = RunFilter(args);
    EXPECT_EQ(folder.status, 2) << mode;
    EXPECT_EQ(folder.out, "") << mode;
    EXPECT_EQ(folder.err, "lab7-list: cannot read '" + dir.path() + "': Is a directory\n")
        << mode;
  }
}

TEST(Lab7ListTest, PointsToOptionFWhenARefusedTextNamesAFile) {
  TempDir dir;
  const std::string plain = dir.Write("trees.txt", "(A()())\n");
  const std::string spaced = dir.Write("my trees.txt", "(A()())\n");
  const std::string quoted = dir.Write("it's", "(A()())\n");
  const std::string empty = dir.Write("empty.txt", "");
  const std::string refused = "lab7-list: Дерево должно начинаться с «(».\n";
  struct {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{plain}, refused + "lab7-list: to read the file '" + plain + "', use -f " + plain + "\n"},
      {{"--json", plain}, "lab7-list: to read the file '" + plain + "', use -f " + plain + "\n"},
      {{"--lines", plain},
       "lab7-list: line 1: Дерево должно начинаться с «(».\n"
       "lab7-list: to read the file '" + plain + "', use -f " + plain + "\n"},
      {{spaced},
       refused + "lab7-list: to read the file '" + spaced + "', use -f '" + spaced + "'\n"},
      {{quoted},
       refused + "lab7-list: to read the file \"" + quoted + "\", use -f \"" + quoted + "\"\n"},
      // Any file that exists, whatever it holds.
      {{empty}, refused + "lab7-list: to read the file '" + empty + "', use -f " + empty + "\n"},
      {{"/dev/null"}, refused + "lab7-list: to read the file '/dev/null', use -f /dev/null\n"},
      // No hint for a name that is not a file, nor for a folder.
      {{dir.path() + "/missing.txt"}, refused},
      {{dir.path()}, refused},
  };
  for (const auto& c : cases) {
    const Finished run = RunFilter(c.args);
    EXPECT_EQ(run.status, 1) << c.args.back();
    EXPECT_EQ(run.err, c.err) << c.args.back();
  }

  // A file named "-": "-", after "--" too, is standard input, as in GNU's
  // tools; "./-" is the file.
  dir.Write("-", "(A()())\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--", "-"}, {"-"}, {"-f", "-"}}) {
    const Finished dash =
        RunFilter(args, {.input = "(B()())", .working_dir = dir.path().c_str()});
    EXPECT_EQ(dash.status, 0) << args[0];
    EXPECT_EQ(dash.out, "B\nB\n") << args[0];
  }
  const Finished offered =
      RunFilter({"-f", "./-"}, {.input = "", .working_dir = dir.path().c_str()});
  EXPECT_EQ(offered.status, 0) << offered.err;
  EXPECT_EQ(offered.out, "A\nA\n");
}

TEST(Lab7ListTest, SaysInTheHintThatAFileCannotBeRead) {
  TempDir dir;
  const std::string locked = dir.Write("locked.txt", "(A()())\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // Root reads any file: the run is then made as nobody, who may look into
  // the folder but not read the file.
  std::vector<std::string> wrapper;
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const Finished run = RunFilter({locked}, {.wrapper = wrapper});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "lab7-list: Дерево должно начинаться с «(».\n"
                     "lab7-list: '" + locked + "' is a file, but it cannot be read: "
                     "Permission denied\n");
  // What the hint would have offered fails in the same words.
  const Finished offered = RunFilter({"-f", locked}, {.wrapper = wrapper});
  EXPECT_EQ(offered.status, 2);
  EXPECT_EQ(offered.err, "lab7-list: cannot open '" + locked + "': Permission denied\n");
}

// File names and arguments that would act on a terminal, each with the form
// that every message gives it: a shell word for the same bytes, with no
// control or bidi character raw.
struct HostileName {
  const char* what;
  std::string name;
  std::string quoted;
  std::string refusal;  // of the name read as a tree
};

const HostileName kHostileNames[] = {
    {"terminal title and colour", "e\x1b]0;PWN\a\x1b[31mred",
     R"('e'$'\033'']0;PWN'$'\a\033''[31mred')", "Недопустимый символ: «U+001B»."},
    {"right-to-left override", "x\u202Etxt.exe", R"('x'$'\342\200\256''txt.exe')",
     "Недопустимый символ: «U+202E»."},
    {"newline", "two\nlines", R"('two'$'\n''lines')", "Недопустимый символ: «U+000A»."},
};

TEST(Lab7ListTest, QuotesEveryFileNameAndArgumentInItsMessages) {
  for (const HostileName& c : kHostileNames) {
    TempDir dir;
    const std::string file = dir.Write(c.name, "x\n");
    // Each quoted form begins with its opening quote: the folder goes inside.
    const std::string quoted_file = "'" + dir.path() + "/" + c.quoted.substr(1);
    const std::string missing = dir.path() + "/no" + c.name;
    const std::string quoted_missing = "'" + dir.path() + "/no" + c.quoted.substr(1);
    std::filesystem::create_directory(dir.path() + "/dir" + c.name);
    const std::string folder = dir.path() + "/dir" + c.name;
    const std::string quoted_folder = "'" + dir.path() + "/dir" + c.quoted.substr(1);
    struct {
      const char* message;
      std::vector<std::string> args;
      int status;
      std::string err;
    } const runs[] = {
        {"hint", {file}, 1,
         "lab7-list: " + c.refusal + "\n"
         "lab7-list: to read the file " + quoted_file + ", use -f " + quoted_file + "\n"},
        {"cannot open", {"-f", missing}, 2,
         "lab7-list: cannot open " + quoted_missing + ": No such file or directory\n"},
        {"cannot read", {"-f", folder}, 2,
         "lab7-list: cannot read " + quoted_folder + ": Is a directory\n"},
        {"unknown option", {"--" + c.name}, 2,
         "lab7-list: unknown option '--" + c.quoted.substr(1) + "\nTry 'lab7-list --help'.\n"},
        {"not a number", {"--trace", "--max-steps=" + c.name}, 2,
         "lab7-list: --max-steps takes a whole number, not " + c.quoted +
             "\nTry 'lab7-list --help'.\n"},
    };
    for (const auto& run : runs) {
      const Finished done = RunFilter(run.args);
      EXPECT_EQ(done.status, run.status) << c.what << ", " << run.message;
      EXPECT_EQ(done.out, "") << c.what << ", " << run.message;
      EXPECT_EQ(done.err, run.err) << c.what << ", " << run.message;
    }
    // The hint's word, typed into a shell, reads the very file.
    const Finished typed = RunFilter(
        {}, {.wrapper = {"/bin/bash", "-c", "exec \"$0\" -f " + quoted_file}});
    EXPECT_EQ(typed.err, "lab7-list: Дерево должно начинаться с «(».\n") << c.what;
  }
}

// lab7-list started as a peer drives it: its standard input and output are
// pipes of ours (`to` and `from`), its standard error goes nowhere.
struct Peer {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
};

Peer StartPeer(const std::vector<std::string>& args, const char* working_dir = nullptr) {
  int to_filter[2], from_filter[2];
  Peer peer;
  if (pipe2(to_filter, O_CLOEXEC) != 0) return peer;
  if (pipe2(from_filter, O_CLOEXEC) != 0) {
    close(to_filter[0]);
    close(to_filter[1]);
    return peer;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, to_filter[0], 0);
  posix_spawn_file_actions_adddup2(&files, from_filter[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  if (working_dir != nullptr) posix_spawn_file_actions_addchdir_np(&files, working_dir);
  peer.pid = Spawn(args, files);
  posix_spawn_file_actions_destroy(&files);
  close(to_filter[0]);
  close(from_filter[1]);
  peer.to = to_filter[1];
  peer.from = from_filter[0];
  return peer;
}

// Reads from `fd` until `size` bytes have come, the writer has closed it, or
// `seconds` pass with nothing new (a hang, reported as a failure).
std::string ReadUpTo(int fd, std::size_t size, int seconds) {
  std::string got;
  char buffer[4096];
  while (got.size() < size) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, seconds * 1000) <= 0) {
      ADD_FAILURE() << "no answer within " << seconds << " s; got so far: " << got;
      break;
    }
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(Lab7ListTest, AnswersEachLineBeforeTheNextOneComes) {
  // As a program that sends one tree and waits for its block: each answer
  // must come while the filter still waits for the next line.
  struct Exchange {
    std::string line;
    std::string block;
  };
  struct {
    std::vector<std::string> args;
    std::vector<Exchange> exchanges;
    int status;
  } const cases[] = {
      {{"--lines"},
       {{"(A()())", "A\nA\n\n"}, {"()", "\n"}, {"", ""}, {"(B(C()())())\r", "C\nB\nB -> C\n\n"}},
       1},
      {{"--lines", "--json"},
       {{"(A()())", R"({"line":1,"inorder":["A"],"paths":[["A"]]})" "\n"},
        {"()", R"({"line":2,"error":"Дерево пустое."})" "\n"}},
       1},
      {{"--lines", "--draw", "--ascii"},
       {{"(A(B()())())", "A\n|-- B\n`-- -\n\n"}, {"(C()())", "C\n\n"}},
       0},
      {{"--lines", "--dot"},
       {{"(A()())",
         "digraph tree {\n  ordering=out;\n  node [shape=ellipse];\n  n0 [label=\"A\"];\n"
         "  n0 -> n1;\n  n1 [shape=point, width=0.08];\n  n0 -> n2;\n"
         "  n2 [shape=point, width=0.08];\n}\n\n"}},
       0},
      {{"--lines", "--trace", "--max-steps=1"},
       {{"(A()())",
         "   1  BuildTree    read «A»                      cur –      stack –\n"
         "… 19 more steps\n\n"},
        {"()",
         "   1  BuildTree    read ()                       cur –      stack –\n"
         "Дерево пустое.\n\n"}},
       1},
      {{"--lines", "--trace", "--json", "--max-steps=1"},
       {{"()",
         R"j({"line":1,"step":1,"routine":"BuildTree","action":"read-empty","code_line":98,"words":"read ()",)j"
         R"j("cur":null,"depth":0,"stack":[],"stack_visited":[]})j" "\n"
         R"({"line":1,"error":"Дерево пустое."})" "\n"}},
       1},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"-j1", "-j4"}) {
      std::vector<std::string> args = c.args;
      args.push_back(jobs);
      const Peer peer = StartPeer(args);
      ASSERT_GT(peer.pid, 0);
      for (const auto& [line, block] : c.exchanges) {
        const std::string sent = line + "\n";
        ASSERT_EQ(write(peer.to, sent.data(), sent.size()),
                  static_cast<ssize_t>(sent.size()));
        if (block.empty()) continue;  // a blank line has no block
        EXPECT_EQ(ReadUpTo(peer.from, block.size(), 60), block)
            << c.args.back() << " " << jobs << ", after " << line;
      }
      close(peer.to);
      EXPECT_EQ(ReadUpTo(peer.from, 1 << 20, 60), "") << "nothing more";
      close(peer.from);
      EXPECT_EQ(Wait(peer.pid, 60), c.status) << c.args.back() << " " << jobs;
    }
  }
}

TEST(Lab7ListTest, EndsAtAnInterruptWithNothingLeftBehind) {
  // The workers wait for a batch and the reader for input: SIGINT ends the
  // process at once, as it ends one thread, and no file is left.
  const TempDir dir;
  const Peer peer = StartPeer({"--lines", "-j4"}, dir.path().c_str());
  ASSERT_GT(peer.pid, 0);
  ASSERT_EQ(write(peer.to, "(A()())\n", 8), 8);
  EXPECT_EQ(ReadUpTo(peer.from, 5, 60), "A\nA\n\n");
  kill(peer.pid, SIGINT);
  EXPECT_EQ(Wait(peer.pid, 60), 128 + SIGINT);
  close(peer.to);
  close(peer.from);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Lab7ListTest, StopsSoonAfterAWriteFails) {
  // A caterpillar of 10^6 nodes lists 1.3 TB, and draws or writes as JSON
  // as much: made to the end after a failed write it takes minutes, far
  // past the hang guard. Into a full device, and into a pipe that its reader
  // closed (with SIGPIPE ignored, as some shells and servers run programs).
  // On four workers too, with lines of 50,000-node caterpillars (4 GB of
  // listing each) that the workers list beside one another.
  const std::string text = lab7::ToUtf8(
      lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 1'000'000));
  std::string lines;
  for (int i = 0; i < 20; ++i) {
    lines += lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 50'000)) + "\n";
  }
  const std::vector<std::string> modes[] = {
      {}, {"--json"}, {"--draw", "--max-depth=1000000"}, {"--lines"}, {"--dot"},
      {"--lines", "-j4"}, {"--lines", "-j4", "--json"}, {"--lines", "-j4", "many lines"},
      {"--lines", "-j4", "--json", "many lines"}};
  struct sigaction ignore {}, kept {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &kept);  // inherited, ignored, by the filter
  for (auto mode : modes) {
    std::string name = "plain";
    for (const auto& arg : mode) name += " " + arg;
    const bool many = !mode.empty() && mode.back() == "many lines";
    if (many) mode.pop_back();
    const std::string& input = many ? lines : text;
    const Finished full = RunFilter(
        mode, {.input = input, .stdout_path = "/dev/full", .hang_guard_seconds = 60});
    EXPECT_EQ(full.status, 2) << name;
    EXPECT_EQ(full.err, "lab7-list: cannot write standard output: No space left on device\n")
        << name;

    int closed[2];
    ASSERT_EQ(pipe2(closed, O_CLOEXEC), 0);
    close(closed[0]);
    const Finished broken = RunFilter(
        mode, {.input = input, .stdout_fd = closed[1], .hang_guard_seconds = 60});
    close(closed[1]);
    EXPECT_EQ(broken.status, 2) << name;
    EXPECT_EQ(broken.err, "lab7-list: cannot write standard output: Broken pipe\n") << name;
  }
  sigaction(SIGPIPE, &kept, nullptr);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAB7_UNDER_ASAN 1
#endif
#endif

TEST(Lab7ListTest, SaysPlainlyWhenMemoryRunsOut) {
#ifdef LAB7_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#else
  // A million-node tree in 50 MB of address space: the build runs out.
  const std::string text = lab7::ToUtf8(
      lab7::MakeTreeText(lab7::TreeShape::kBalanced, 1'000'000));
  for (const char* mode : {"--json", "--lines", "--draw", "--dot", ""}) {
    std::vector<std::string> args;
    if (*mode != '\0') args.push_back(mode);  // "" for the plain listing
    const Finished run =
        RunFilter(args, {.input = text, .address_space_limit = 50'000'000});
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_EQ(run.err, "lab7-list: out of memory\n") << mode;
  }
  // On four workers: the answers to the lines before it are written, none
  // after it.
  std::string lines;
  std::string answers;
  for (int i = 0; i < 2000; ++i) {
    lines += "(A()())\n";
    answers += "A\nA\n\n";
  }
  for (const char* mode : {"--json", ""}) {
    std::vector<std::string> args = {"--lines", "-j4"};
    if (*mode != '\0') args.push_back(mode);
    const Finished run = RunFilter(
        args, {.input = lines + text + "\n" + lines, .address_space_limit = 80'000'000});
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_EQ(run.err, "lab7-list: out of memory\n") << mode;
    if (*mode == '\0') {
      EXPECT_TRUE(run.out == answers) << run.out.size() << " bytes";
    } else {
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2000);
      EXPECT_TRUE(run.out.ends_with("{\"line\":2000,\"inorder\":[\"A\"],\"paths\":[[\"A\"]]}\n"));
    }
  }

  // Wherever memory runs out, the text converter's first opening included,
  // it says so in those words. Below some limit the loader itself cannot
  // start the program (127), which is not the program's to say.
  const std::string caterpillar =
      lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 10'000));
  // The sweep must span the edge: some runs run out, and some finish.
  int ran_out = 0, finished = 0;
  for (std::size_t limit = 30'000'000; limit <= 90'000'000; limit += 1'000'000) {
    const Finished run = RunFilter({"--trace", "--max-steps", "100000"},
                                   {.input = caterpillar, .address_space_limit = limit});
    if (run.status == 127) continue;
    if (run.status == 0) {
      ++finished;
    } else {
      ++ran_out;
      EXPECT_EQ(run.status, 2) << limit;
      EXPECT_EQ(run.err, "lab7-list: out of memory\n") << limit;
    }
  }
  EXPECT_GT(ran_out, 0);
  EXPECT_GT(finished, 0);
#endif
}

}  // namespace
