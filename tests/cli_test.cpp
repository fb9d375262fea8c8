// lab7-list run as a process, as scripts run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/tree_gen.h"
#include "testing/recorder.h"
#include "text/cp1251.h"

// Checks the lab7-list program from outside, by its exit status and the bytes it leaves on
// standard output and standard error. Each test hands arguments and optional input to one helper,
// which spawns the binary with its three streams redirected to files, waits for it and reads the
// files back. The tests tell three outcomes apart: 0 for a listed tree, 1 for a refused text, 2
// for bad usage or output that cannot be written. Runs share nothing, since each gets a temporary
// directory of its own.
extern char** environ;

namespace {

struct Finished {
  // Stays -1, which no exit gives, when the program could not be started.
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as empty, so a run with `stdout_path` set gets an empty
// `out`.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs lab7-list with `args`, feeding `input` (or nothing) on stdin, with
// stdout to a file of ours or to `stdout_path`.
Finished RunFilter(const std::vector<std::string>& args,
                   const std::optional<std::string>& input = std::nullopt,
                   const char* stdout_path = nullptr) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir_template[] = "/tmp/lab7-cli-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
  // The temporary stream closes at the end of this statement, so the input is whole on disk before
  // the child opens it.
  std::ofstream(in, std::ios::binary) << input.value_or("");

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input ? in.c_str() : "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1,
                                   stdout_path ? stdout_path : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The pointers borrow from `args`, which outlives the spawn; the list must end in a null
  // pointer.
  std::vector<char*> argv{const_cast<char*>(LAB7_LIST)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Finished run;
  pid_t pid;
  if (posix_spawn(&pid, LAB7_LIST, &files, nullptr, argv.data(), environ) ==
      0) {
    int status;
    waitpid(pid, &status, 0);
    // A death by signal is told as shells tell it: SIGSEGV, 11, gives 139, so a crash cannot pass
    // for a refusal.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  run.out = Slurp(out);
  run.err = Slurp(err);
  // rmdir takes only an empty directory, so the files go first.
  for (const auto& f : {in, out, err}) std::remove(f.c_str());
  rmdir(dir.c_str());
  return run;
}

constexpr char kExample[] =
    "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";
// The names come in order, left subtree, node, right subtree; then one path from the root for each
// leaf, left to right.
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
    const Finished run = RunFilter({}, std::string(kExample) + end);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kExampleOutput);
  }
  // Only one line break goes: what is left is a text with a line break.
  struct {
    // "\r\n" counts as one break, so it leaves an empty text; "\n\n" leaves "\n", which is refused
    // as a character.
    const char* input;
    const char* message;
  } const cases[] = {
      {"", "Введите дерево!!!\n"},
      {"\n", "Введите дерево!!!\n"},
      {"\r\n", "Введите дерево!!!\n"},
      {"\n\n", "Недопустимый символ: «U+000A».\n"},
      {"(A()())\n\n", "Недопустимый символ: «U+000A».\n"},
  };
  for (const auto& c : cases) {
    const Finished run = RunFilter({}, std::string(c.input));
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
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
    // A std::string with an explicit length of 8 keeps the NUL inside the text; a plain literal
    // would end there.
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
  };
  for (const auto& c : cases) {
    // The texts go through standard input because a program argument cannot hold a NUL.
    const Finished run = RunFilter({}, c.text);
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_EQ(run.out, "") << c.text;
    EXPECT_EQ(run.err, c.message + "\n") << c.text;
  }
  const Finished empty_arg = RunFilter({""});
  EXPECT_EQ(empty_arg.status, 1);
  EXPECT_EQ(empty_arg.err, "Введите дерево!!!\n");
}

TEST(Lab7ListTest, HandlesItsOptions) {
  const Finished help = RunFilter({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: lab7-list"), std::string::npos);

  const Finished unknown = RunFilter({"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("--frobnicate"), std::string::npos);

  EXPECT_EQ(RunFilter({"(A()())", "(B()())"}).status, 2);

  // After "--", a text may begin with "-": its first character is passed over.
  const Finished dashed = RunFilter({"--", "-A()()"});
  EXPECT_EQ(dashed.status, 0);
  // A tree of one node gives its name twice, once in the listing and once as the path to itself.
  EXPECT_EQ(dashed.out, "A\nA\n");
}

TEST(Lab7ListTest, DrawsTheTreeAsDotWithTheSameRefusals) {
  // The root's name is a quote, Ё and a backslash; in the label the quote and the backslash each
  // gain a backslash before them.
  const Finished run = RunFilter({"--dot", "(\"Ё\\(A()())())"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("digraph tree {\n"));
  EXPECT_NE(run.out.find("n0 [label=\"\\\"Ё\\\\\"];\n"), std::string::npos);
  EXPECT_NE(run.out.find("n1 [label=\"A\"];\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("}\n"));

  const Finished refused = RunFilter({"--dot"}, "()");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "Дерево пустое.\n");
}

TEST(Lab7ListTest, ReportsAnOutputThatCannotBeWritten) {
  // /dev/full opens normally but fails each write with ENOSPC.
  const Finished run = RunFilter({"(A(B()())(C()()))"}, std::nullopt, "/dev/full");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos);
}

TEST(Lab7ListTest, StreamsALargeTreeWhole) {
  // Far more output than one write block: nothing lost at the seams.
  constexpr std::size_t kNodes = 100'000;
  const std::string text =
      lab7::MakeTreeText(lab7::TreeShape::kBalanced, kNodes);
  // The expected text is built in this process from the recorded lines, each turned into UTF-8 as
  // the input is.
  std::string expected;
  for (const auto& line : lab7::testing::ListingOf(text).lines) {
    lab7::AppendUtf8(line, expected);
    expected += '\n';
  }
  const Finished run = RunFilter({}, lab7::ToUtf8(text));
  ASSERT_EQ(run.status, 0);
  EXPECT_GT(run.out.size(), std::size_t{1} << 20);
  // Compared as a bool, so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(run.out == expected);
}

}  // namespace
