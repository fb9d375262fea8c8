// lab7-list's command line read in-process, one named case a row: what each
// accepted line sets, and what each usage error's message names. The runs
// of the program itself (its exit status, its text on standard error and
// standard input) are in cli_test.cpp.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lab7::cli {
namespace {

// The words of a case go through ParseOptions as main would hand them over, with the results left
// in the caller's options and error. No null pointer closes the array, so the count passed with it
// is what marks its end.
bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
  // This fills the program name's place at index 0, so the words under test start at index 1;
  // {"--help"} gives a count of 2.
  std::vector<const char*> argv{"lab7-list"};
  // The pointers borrow the characters of args, which the caller keeps alive and unchanged until
  // the call returns.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The name ends up in the test's own name, so it must be unique in its table and hold only
// letters, digits or underscores, as GoogleTest demands.
struct Accepted {
  const char* name;
  std::vector<std::string> args;
  // Null means that the line is accepted and leaves the defaults as they are. A plain function
  // pointer takes only lambdas without captures.
  void (*expect)(Options&);  // from the defaults to what the line sets
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Accepted; without it a failure would show the row as raw bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

class ParseOptionsAccepts : public testing::TestWithParam<Accepted> {};

// The expected options start from the same defaults as the parsed ones and get only the row's
// changes, so an option that also disturbs another compared field fails here too.
TEST_P(ParseOptionsAccepts, SetsWhatTheLineAsksFor) {
  const Accepted& c = GetParam();
  Options options;
  std::string error;
  // A refused line stops the test at once, since comparing its options would only bury the
  // parser's message under more failures.
  ASSERT_TRUE(Parse(c.args, options, error)) << error;
  Options want;
  if (c.expect != nullptr) c.expect(want);
  // Fields are compared one by one so that a failure names the one that differs. A field added to
  // Options needs its own line here, or the rows that set it pass unchecked.
  EXPECT_EQ(options.mode, want.mode);
  EXPECT_EQ(options.per_line, want.per_line);
  EXPECT_EQ(options.max_depth, want.max_depth);
  EXPECT_EQ(options.trace, want.trace);
  EXPECT_EQ(options.max_steps, want.max_steps);
  EXPECT_EQ(options.step, want.step);
  EXPECT_EQ(options.jobs, want.jobs);
  EXPECT_EQ(options.help, want.help);
  EXPECT_EQ(options.version, want.version);
  EXPECT_EQ(options.code, want.code);
  EXPECT_EQ(options.ascii, want.ascii);
  EXPECT_EQ(options.text_given, want.text_given);
  EXPECT_EQ(options.text, want.text);
  EXPECT_EQ(options.file, want.file);
}

// The lambda at the end turns a row's name into the test's suffix, as in
// Lines/ParseOptionsAccepts.SetsWhatTheLineAsksFor/Help. Rows with "-" expect nothing set:
// standard input counts neither as a text nor as a file name.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseOptionsAccepts,
    testing::Values(
        Accepted{"Nothing", {}, nullptr},
        Accepted{"Help", {"--help"}, [](Options& o) { o.help = true; }},
        Accepted{"ShortHelp", {"-h"}, [](Options& o) { o.help = true; }},
        Accepted{"Version", {"--version"}, [](Options& o) { o.version = true; }},
        Accepted{"Code", {"--code"}, [](Options& o) { o.code = true; }},
        Accepted{"TraceAsJson",
                 {"--trace", "--json", "--max-steps=7"},
                 [](Options& o) {
                   o.trace = true;
                   o.mode = OutputMode::kJson;
                   o.max_steps = 7;
                 }},
        Accepted{"Text",
                 {"(A()())"},
                 [](Options& o) {
                   // Two fields change for a text: the flag tells that one was given, apart from
                   // what it holds.
                   o.text_given = true;
                   o.text = "(A()())";
                 }},
        Accepted{"DashIsStandardInput", {"-"}, nullptr},
        Accepted{"FileDashIsStandardInput", {"-f", "-"}, nullptr},
        Accepted{"File", {"-f", "tree.txt"}, [](Options& o) { o.file = "tree.txt"; }},
        Accepted{"LongFile", {"--file=tree.txt"}, [](Options& o) { o.file = "tree.txt"; }},
        Accepted{"AfterDashesADashedWordIsTheText",
                 {"--", "-A()()"},
                 [](Options& o) {
                   o.text_given = true;
                   o.text = "-A()()";
                 }},
        // As in GNU's tools, "-" is standard input there too.
        Accepted{"AfterDashesADashIsStandardInput", {"--", "-"}, nullptr},
        Accepted{"Draw",
                 {"--draw", "--max-depth", "3", "--ascii"},
                 [](Options& o) {
                   // The depth stands here as a word of its own, where other rows join the number
                   // with "=".
                   o.mode = OutputMode::kDraw;
                   o.max_depth = 3;
                   o.ascii = true;
                 }},
        Accepted{"SvgAtAStep",
                 {"--svg", "--step=5"},
                 [](Options& o) {
                   o.mode = OutputMode::kSvg;
                   o.step = 5;
                 }},
        Accepted{"LinesOnJobs",
                 {"--lines", "-j", "4"},
                 [](Options& o) {
                   o.per_line = true;
                   o.jobs = 4;
                 }},
        Accepted{"MostJobs",
                 {"--lines", "--jobs=1024"},
                 [](Options& o) {
                   // 1024 is the largest count accepted; the row TooManyJobs holds the other side
                   // of this limit with 1025.
                   o.per_line = true;
                   o.jobs = 1024;
                 }},
        Accepted{
            "TheSameModeTwice", {"--dot", "--dot"}, [](Options& o) { o.mode = OutputMode::kDot; }},
        // A long option may be given by any prefix that no other shares.
        Accepted{"PrefixOfJson",
                 {"--jso", "(A()())"},
                 [](Options& o) {
                   // The word after the prefix stays the text, because --json takes no value.
                   o.mode = OutputMode::kJson;
                   o.text_given = true;
                   o.text = "(A()())";
                 }},
        Accepted{"PrefixesOfDrawDepthAndAscii",
                 {"--dr", "--max-d=0", "--as"},
                 [](Options& o) {
                   // These prefixes are just long enough: "--d" would also fit --dot, and "--ma"
                   // --max-steps. The depth of 0 must count as a given number.
                   o.mode = OutputMode::kDraw;
                   o.max_depth = 0;
                   o.ascii = true;
                 }},
        Accepted{"PrefixOfLinesAfterTheText",
                 {"(A()())", "--l"},
                 [](Options& o) {
                   // Options are still recognised after the text, so the order of the words
                   // doesn't matter here.
                   o.per_line = true;
                   o.text_given = true;
                   o.text = "(A()())";
                 }},
        Accepted{"PrefixOfFile", {"--fi=-"}, nullptr}),
    [](const testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

struct Refused {
  const char* name;
  std::vector<std::string> args;
  // A part of the message is enough, so a row may give just the option's name or the whole wording
  // it wants to pin down. An empty string would match any message.
  const char* named;  // what the message must hold
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class ParseOptionsRefuses : public testing::TestWithParam<Refused> {};

// Both checks run even if the first fails, so a line accepted by mistake also shows what message
// it left.
TEST_P(ParseOptionsRefuses, SaysWhy) {
  const Refused& c = GetParam();
  Options options;
  std::string error;
  EXPECT_FALSE(Parse(c.args, options, error));
  EXPECT_NE(error.find(c.named), std::string::npos) << error;
}

// Some rows sit at an edge. Jobs of 0 and 1025 lie just outside the range, and
// 18446744073709551617 is 2^64 + 1, which would wrap round to a valid 1 in 64 bits if overflow
// went unnoticed. In "-hx" the h is a known option, so the message must name only '-x'. The byte
// 0x11 must appear in shell quoting as octal 021, not raw. Where a prefix lacks its value, the
// message gives the option's full name.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, ParseOptionsRefuses,
    testing::Values(
        Refused{"UnknownOption", {"--frobnicate"}, "--frobnicate"},
        Refused{"TwoTexts", {"(A()())", "(B()())"}, "more than one TEXT"},
        Refused{"TwoModes", {"--dot", "--json"}, "--json"},
        Refused{"DepthWithoutDrawing", {"--max-depth", "3"}, "--max-depth"},
        Refused{"DepthWithoutANumber", {"--draw", "--max-depth"}, "--max-depth"},
        Refused{"DepthNotANumber", {"--draw", "--max-depth=x"}, "'x'"},
        Refused{"NegativeDepth", {"--draw", "--max-depth", "-1"}, "'-1'"},
        Refused{"AsciiWithoutDrawing", {"--ascii"}, "--ascii goes with --draw"},
        Refused{"FileWithoutAName", {"-f"}, "-f needs a file name"},
        Refused{"LongFileWithoutAName", {"--file"}, "--file needs a file name"},
        Refused{"EmptyFileName", {"--file="}, "an empty file name"},
        Refused{"FileAndText", {"-f", "x", "(A()())"}, "more than one TEXT or -f FILE"},
        Refused{"TwoFiles", {"-f", "x", "--file=y"}, "more than one TEXT or -f FILE"},
        Refused{"AmbiguousPrefix",
                {"--ma", "3"},
                "option '--ma' is ambiguous; possibilities: '--max-steps' '--max-depth'"},
        Refused{"AmbiguousMode", {"--d", "(A()())"}, "possibilities: '--dot' '--draw'"},
        Refused{"PrefixWithoutItsValue", {"--draw", "--max-d"}, "--max-depth needs a number"},
        Refused{"ValueForASwitch", {"--json=x"}, "option '--json' takes no value"},
        Refused{"AValueWithoutAnOptionsName", {"--=x"}, "unknown option '--=x'"},
        Refused{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
        Refused{"UnknownShortOptionAfterALongOne", {"--trace", "-hx"}, "unknown option '-x'"},
        Refused{
            "ControlCharacterAsAShortOption", {"--trace", "-\x11"}, "unknown option '-'$'\\021'"},
        Refused{"StepWithoutSvg", {"--step=3"}, "--step goes with --svg or --html"},
        Refused{"HtmlWithLines", {"--html", "--lines"},
                "--html writes a page of one tree, not one a line: not with --lines"},
        Refused{"HtmlWithTrace", {"--html", "--trace"},
                "--trace goes with --json or alone, not with --dot, --draw, --svg or --html"},
        Refused{"JobsWithoutLines", {"-j2"}, "--jobs goes with --lines"},
        Refused{"NoJobs", {"--lines", "--jobs=0"}, "from 1 to 1024"},
        Refused{"TooManyJobs", {"--lines", "-j1025"}, "from 1 to 1024"},
        Refused{"MoreJobsThanANumberHolds",
                {"--lines", "-j", "18446744073709551617"},
                "--jobs takes a number from 1 to 1024"},
        Refused{"AStepLargerThanANumberHolds",
                {"--svg", "--step=99999999999999999999"},
                "--step takes a whole number up to 18446744073709551615, not "
                "'99999999999999999999'"},
        Refused{"JobsNotANumber", {"--lines", "-j", "x"}, "'x'"},
        Refused{"JobsWithoutANumber", {"--lines", "--jobs"}, "--jobs needs a number"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lab7::cli
