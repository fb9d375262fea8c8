// The walks watched: the steps that the reader and both listings report,
// and lab7-list --trace, which writes them.
#include "cli/trace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "testing/recorder.h"
#include "testing/trace_checks.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"

namespace lab7 {
namespace {

using Lines = std::vector<std::string>;

// What one call of cli::TraceTree left behind: its result, the lines it sent to the recorder and
// the refusal text it filled in. A refused text still has lines, since the steps before the
// refusal are reported too.
struct Traced {
  bool built = false;
  Lines lines;
  std::string refusal;
};

// Runs the trace in this process, with a Recorder in place of real output, so that tests can index
// the lines. Line i holds step i + 1 as long as i is below max_steps. The default of 1000 is ample
// for the small trees; tests on larger ones that need the last steps pass a larger limit.
Traced Trace(std::string_view utf8, bool json = false,
             std::uint64_t max_steps = 1000) {
  cli::TraceOptions options;
  options.json = json;
  options.max_steps = max_steps;
  Traced traced;
  testing::Recorder out;
  traced.built = cli::TraceTree(std::string(utf8), options, out, traced.refusal);
  traced.lines = out.lines;
  return traced;
}

// std::getline drops the newline and yields no extra empty line after a final one, so the raw
// strings here, which end in a newline, split into exactly as many entries as they have steps.
Lines Split(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A root A with two leaves, B on the left and C on the right; () stands for an empty side. Several
// tests below rely on its 58 steps and their positions, so a change here also moves their indices.
constexpr char kExample[] = "(A(B()())(C()()))";

// Checked by hand, step by step, against the reader and both listings.
constexpr char kExampleTrace[] =
R"trace(   1  BuildTree    read «A»                      cur –      stack –
   2  BuildTree    make the tree, root «A»       cur «A»    stack –
   3  BuildTree    push «A»                      cur «A»    stack «A»
   4  BuildTree    read «B»                      cur «A»    stack «A»
   5  BuildTree    pop «A» into cur              cur «A»    stack –
   6  BuildTree    push «A»                      cur «A»    stack «A»
   7  BuildTree    add «B» left of «A»           cur «B»    stack «A»
   8  BuildTree    push «B»                      cur «B»    stack «B» «A»
   9  BuildTree    read ()                       cur «B»    stack «B» «A»
  10  BuildTree    pop «B» into cur              cur «B»    stack «A»
  11  BuildTree    push «B»                      cur «B»    stack «B» «A»
  12  BuildTree    set the left of «B» to ()     cur «B»    stack «B» «A»
  13  BuildTree    read ()                       cur «B»    stack «B» «A»
  14  BuildTree    pop «B» into cur              cur «B»    stack «A»
  15  BuildTree    set the right of «B» to ()    cur «B»    stack «A»
  16  BuildTree    read a blank token            cur «B»    stack «A»
  17  BuildTree    read «C»                      cur «B»    stack «A»
  18  BuildTree    pop «A» into cur              cur «A»    stack –
  19  BuildTree    add «C» right of «A»          cur «C»    stack –
  20  BuildTree    push «C»                      cur «C»    stack «C»
  21  BuildTree    read ()                       cur «C»    stack «C»
  22  BuildTree    pop «C» into cur              cur «C»    stack –
  23  BuildTree    push «C»                      cur «C»    stack «C»
  24  BuildTree    set the left of «C» to ()     cur «C»    stack «C»
  25  BuildTree    read ()                       cur «C»    stack «C»
  26  BuildTree    pop «C» into cur              cur «C»    stack –
  27  BuildTree    set the right of «C» to ()    cur «C»    stack –
  28  ListInOrder  cur to the root «A»           cur «A»    stack –
  29  ListInOrder  push «A»                      cur «A»    stack «A»
  30  ListInOrder  cur to the left child «B»     cur «B»    stack «A»
  31  ListInOrder  push «B»                      cur «B»    stack «B» «A»
  32  ListInOrder  pop «B» into cur              cur «B»    stack «A»
  33  ListInOrder  write «B»                     cur «B»    stack «A»
  34  ListInOrder  pop «A» into cur              cur «A»    stack –
  35  ListInOrder  write «A»                     cur «A»    stack –
  36  ListInOrder  cur to the right child «C»    cur «C»    stack –
  37  ListInOrder  push «C»                      cur «C»    stack «C»
  38  ListInOrder  pop «C» into cur              cur «C»    stack –
  39  ListInOrder  write «C»                     cur «C»    stack –
  40  ListPaths    cur to the root «A»           cur «A»    stack –
  41  ListPaths    push «A»                      cur «A»    stack «A»
  42  ListPaths    path «A»                      cur «A»    stack «A»
  43  ListPaths    push «A»                      cur «A»    stack «A» «A»
  44  ListPaths    cur to the left child «B»     cur «B»    stack «A» «A»
  45  ListPaths    path «A -> B»                 cur «B»    stack «A» «A»
  46  ListPaths    mark «B» visited              cur •«B»   stack «A» «A»
  47  ListPaths    write «A -> B»                cur •«B»   stack «A» «A»
  48  ListPaths    pop «A» into cur              cur «A»    stack «A»
  49  ListPaths    CutPath «A -> B» → «A»        cur «A»    stack «A»
  50  ListPaths    push «A»                      cur «A»    stack «A» «A»
  51  ListPaths    cur to the right child «C»    cur «C»    stack «A» «A»
  52  ListPaths    path «A -> C»                 cur «C»    stack «A» «A»
  53  ListPaths    mark «C» visited              cur •«C»   stack «A» «A»
  54  ListPaths    write «A -> C»                cur •«C»   stack «A» «A»
  55  ListPaths    pop «A» into cur              cur «A»    stack «A»
  56  ListPaths    CutPath «A -> C» → «A»        cur «A»    stack «A»
  57  ListPaths    pop «A» into cur              cur «A»    stack –
  58  ListPaths    CutPath «A» → «A»             cur «A»    stack –
)trace";

// Compares the whole trace, so wording, column widths and the order of the steps are all fixed by
// it. In the stack column the top comes first: after step 8 it reads «B» «A».
TEST(TraceFixture, TheExampleStepByStep) {
  const Traced traced = Trace(kExample);
  EXPECT_TRUE(traced.built);
  EXPECT_EQ(traced.lines, Split(kExampleTrace));
}

// B has a child and an empty right side: coming back from D, CutPath takes
// B's mark away, and A then enters B once more (steps 69 to 74), which
// returns at once since D is marked.
constexpr char kReEntryPaths[] =
R"trace(  60  ListPaths    push •«B»                     cur •«B»   stack •«B» «A» «A»
  61  ListPaths    cur to the left child «D»     cur «D»    stack •«B» «A» «A»
  62  ListPaths    path «A -> B -> D»            cur «D»    stack •«B» «A» «A»
  63  ListPaths    mark «D» visited              cur •«D»   stack •«B» «A» «A»
  64  ListPaths    write «A -> B -> D»           cur •«D»   stack •«B» «A» «A»
  65  ListPaths    pop •«B» into cur             cur •«B»   stack «A» «A»
  66  ListPaths    CutPath «A -> B -> D» → «A -> B», unmarks «B»  cur «B»    stack «A» «A»
  67  ListPaths    pop «A» into cur              cur «A»    stack «A»
  68  ListPaths    CutPath «A -> B» → «A»        cur «A»    stack «A»
  69  ListPaths    push «A»                      cur «A»    stack «A» «A»
  70  ListPaths    cur to the left child «B»     cur «B»    stack «A» «A»
  71  ListPaths    path «A -> B»                 cur «B»    stack «A» «A»
  72  ListPaths    mark «B» visited              cur •«B»   stack «A» «A»
  73  ListPaths    pop «A» into cur              cur «A»    stack «A»
  74  ListPaths    CutPath «A -> B» → «A»        cur «A»    stack «A»
)trace";

TEST(TraceFixture, ListPathsEntersAnInnerNodeTwice) {
  const Traced traced = Trace("(A(B(D()())())(C()()))");
  // The exact count must hold before the slice below is taken, as its iterators would otherwise
  // run past the end of a shorter trace.
  ASSERT_EQ(traced.lines.size(), 83u);
  // Index 59 is step 60 and the end index 74 is one past step 74, so the slice has the 15 lines of
  // kReEntryPaths.
  EXPECT_EQ(Lines(traced.lines.begin() + 59, traced.lines.begin() + 74),
            Split(kReEntryPaths));
}

TEST(TraceFixture, JsonOfOneNode) {
  // The 20 records are 10 of BuildTree, 4 of ListInOrder and 6 of ListPaths. The first has a null
  // "cur" and therefore no "cur_visited". As whole records are compared, "code_line" counts too: a
  // shift in those numbers fails the test even if the walk stays the same.
  const Lines expected = {
      R"j({"step":1,"routine":"BuildTree","action":"read-name","code_line":98,"token":"A","words":"read «A»","cur":null,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":2,"routine":"BuildTree","action":"make-root","code_line":111,"words":"make the tree, root «A»","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":3,"routine":"BuildTree","action":"push","code_line":113,"words":"push «A»","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":4,"routine":"BuildTree","action":"read-empty","code_line":116,"words":"read ()","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":5,"routine":"BuildTree","action":"pop","code_line":122,"words":"pop «A» into cur","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":6,"routine":"BuildTree","action":"push","code_line":132,"words":"push «A»","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":7,"routine":"BuildTree","action":"empty-left","code_line":134,"words":"set the left of «A» to ()","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":8,"routine":"BuildTree","action":"read-empty","code_line":116,"words":"read ()","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":9,"routine":"BuildTree","action":"pop","code_line":122,"words":"pop «A» into cur","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":10,"routine":"BuildTree","action":"empty-right","code_line":126,"words":"set the right of «A» to ()","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":11,"routine":"ListInOrder","action":"cur-root","code_line":148,"words":"cur to the root «A»","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":12,"routine":"ListInOrder","action":"push","code_line":149,"words":"push «A»","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":13,"routine":"ListInOrder","action":"pop","code_line":156,"words":"pop «A» into cur","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":14,"routine":"ListInOrder","action":"write","code_line":157,"text":"A","words":"write «A»","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":15,"routine":"ListPaths","action":"cur-root","code_line":183,"words":"cur to the root «A»","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":16,"routine":"ListPaths","action":"push","code_line":184,"words":"push «A»","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":17,"routine":"ListPaths","action":"path","code_line":185,"path":"A","words":"path «A»","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":18,"routine":"ListPaths","action":"write","code_line":201,"text":"A","words":"write «A»","cur":"A","cur_visited":false,"depth":1,"stack":["A"],"stack_visited":[false]})j",
      R"j({"step":19,"routine":"ListPaths","action":"pop","code_line":203,"words":"pop «A» into cur","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
      R"j({"step":20,"routine":"ListPaths","action":"cut","code_line":204,"before":"A","after":"A","words":"CutPath «A» → «A»","cur":"A","cur_visited":false,"depth":0,"stack":[],"stack_visited":[]})j",
  };
  EXPECT_EQ(Trace("(A()())", true).lines, expected);
}

// A deep stack is shown by its top two names and its depth, in both forms.
TEST(TraceBounds, ShowsADeepStackByItsTopAndDepth) {
  // A left chain of five nodes, in which BuildTree's stack grows by one name per level. Step 13
  // pushes C and makes the depth 3, which is still shown whole; step 18 pushes D and makes it 4,
  // the first depth that is shortened.
  const Traced plain = Trace("(A(B(C(D(E()())())())())())");
  // Guards the fixed indices used below, 12 and 17.
  ASSERT_GT(plain.lines.size(), 20u);
  EXPECT_TRUE(plain.lines[12].ends_with("push «C»                      cur «C»    "
                                        "stack «C» «B» «A»"))
      << plain.lines[12];
  EXPECT_TRUE(plain.lines[17].ends_with("push «D»                      cur «D»    "
                                        "stack «D» «C» … (depth 4)"))
      << plain.lines[17];
  const Traced json = Trace("(A(B(C(D(E()())())())())())", true);
  // JSON gives a whole stack only: a deeper one is the pushes' and pops'.
  EXPECT_TRUE(json.lines[12].ends_with(R"("cur":"C","cur_visited":false,"depth":3,"stack":["C","B","A"],"stack_visited":[false,false,false]})"))
      << json.lines[12];
  // At depth 4 the record ends right after "depth": both "stack" and "stack_visited" are left out,
  // where the plain form still names the top two.
  EXPECT_TRUE(json.lines[17].ends_with(R"("cur":"D","cur_visited":false,"depth":4})"))
      << json.lines[17];
  // The checks in testing/trace_checks.h return an empty string when all agrees and a description
  // otherwise, so comparing with "" prints the reason on failure.
  EXPECT_EQ(testing::CheckTraceAtEveryLimit("(A(B(C(D(E()())())())())())"), "");
}

// A long name or path is cut to its first 60 characters, its length beside.
TEST(TraceBounds, CutsALongNameWithItsLength) {
  // 70 + 1 + 29,929 makes 30,000 characters but 30,001 bytes, since Ж takes two bytes in UTF-8.
  // The expected length of 30,000 therefore holds only if characters are counted, not bytes.
  const std::string name = std::string(70, 'N') + "Ж" + std::string(29'929, 'n');
  const std::string text = "(R(" + name + "()())())";
  const std::string cut = std::string(60, 'N') + "…";
  const Traced plain = Trace(text);
  ASSERT_GT(plain.lines.size(), 10u);
  // Step 4 reads the child's name while R is both current and on the stack. The length stands
  // outside the quotes, with a comma between thousands here and as a bare number in JSON.
  EXPECT_TRUE(plain.lines[3].starts_with("   4  BuildTree    read «" + cut +
                                         "» (30,000 characters)  cur «R»    stack «R»"))
      << plain.lines[3];
  const Traced json = Trace(text, true);
  EXPECT_NE(json.lines[3].find(R"("token":")" + cut + R"(","token_length":30000,)"),
            std::string::npos)
      << json.lines[3];
  // The path's record: its first 60 characters, of "R -> " and the name.
  const std::string path_cut = "R -> " + std::string(55, 'N') + "…";
  bool path_seen = false;
  // Looks for the record by its content, so the test does not depend on which step reports the
  // path.
  for (const std::string& line : json.lines) {
    path_seen = path_seen ||
                line.find(R"("path":")" + path_cut + R"(","path_length":30005,)") !=
                    std::string::npos;
  }
  EXPECT_TRUE(path_seen);
  EXPECT_EQ(testing::CheckTraceAtEveryLimit(text), "");
}

// A name that begins with • and a visited name read alike in the JSON
// trace's text; it tells them apart by "cur_visited" and "stack_visited".
TEST(TraceJson, TellsAVisitedMarkFromANameThatBeginsWithIt) {
  // The tree has the shape of kExample, so the step numbers carry over: index 43 is step 44, where
  // the walk enters the left child, not yet marked, and index 52 is step 53, where the right child
  // has just been marked.
  const Lines json = Trace("(A(•B()())(B()()))", true, UINT64_MAX).lines;
  ASSERT_GT(json.size(), 53u);
  EXPECT_NE(json[43].find(R"("cur":"•B","cur_visited":false,)"), std::string::npos) << json[43];
  EXPECT_NE(json[52].find(R"("cur":"B","cur_visited":true,)"), std::string::npos) << json[52];
  // Here the left child has a child of its own, so ListPaths pushes it after marking it. The stack
  // then holds a marked node whose name also begins with •, above two unmarked entries for A.
  const Lines deeper = Trace("(A(•B(C()())())())", true, UINT64_MAX).lines;
  const auto pushed = std::find_if(deeper.begin(), deeper.end(), [](const std::string& line) {
    return line.find(R"("stack":["•B","A","A"],"stack_visited":[true,false,false])") !=
           std::string::npos;
  });
  EXPECT_NE(pushed, deeper.end());
}

// ListPaths' mark is drawn in front of a name and is none of its
// characters: a marked name of 64 is whole, one of 65 cut, in both forms.
TEST(TraceBounds, CountsAMarkedNameWithoutItsMark) {
  // The two lengths sit on either side of the limit. A name of 64 has no "cur_length", as the form
  // with "cur_visited" straight after the name shows; one of 65 is cut to 60 characters and has
  // its length beside it.
  const struct {
    std::size_t length;
    const char* plain_cur;
    const char* json_cur;
  } cases[] = {
      {64, "cur •«%s»", R"("cur":"%s","cur_visited":true,"depth")"},
      {65, "cur •«%s…»", R"("cur":"%s…","cur_length":65,"cur_visited":true,)"},
  };
  for (const auto& c : cases) {
    // ASCII only, so size() and substr() count characters as well as bytes. For 65 the name is 62
    // spaces and "pth", and its first 60 characters are all spaces.
    const std::string name = std::string(c.length - 3, ' ') + "pth";
    const std::string text = "(R(" + name + "()())())";
    const std::string shown = c.length > 64 ? name.substr(0, 60) : name;
    // Puts the shown name in place of the one %s in a form. The form is copied first, because the
    // table's text is shared by both outputs.
    const auto with_name = [&shown](const char* form) {
      std::string filled(form);
      filled.replace(filled.find("%s"), 2, shown);
      return filled;
    };
    // Finds the step that marks a node. The same search serves both forms, since JSON repeats the
    // plain wording in "words". The tree has one node below the root, so the first match is the
    // step wanted.
    const auto marked_step = [](const Lines& lines) {
      return std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("mark «") != std::string::npos;
      });
    };
    // Kept in a named variable because the iterator found next points into it; the same holds for
    // json below.
    const Lines plain = Trace(text).lines;
    const auto plain_mark = marked_step(plain);
    // Must come before the iterator is dereferenced: end() would mean that no step marks a node.
    ASSERT_NE(plain_mark, plain.end()) << c.length;
    EXPECT_NE(plain_mark->find(with_name(c.plain_cur)), std::string::npos) << *plain_mark;
    const Lines json = Trace(text, true).lines;
    const auto json_mark = marked_step(json);
    ASSERT_NE(json_mark, json.end()) << c.length;
    EXPECT_NE(json_mark->find(with_name(c.json_cur)), std::string::npos) << *json_mark;
    EXPECT_EQ(testing::CheckTraceAtEveryLimit(text), "") << c.length;
  }
}

// However deep the tree and long its names, no record grows with them.
TEST(TraceBounds, EveryRecordIsBoundedWhateverTheTree) {
  // Two shapes of 3,000 nodes. MakeTreeText gives Windows-1251 text, and ToUtf8 turns it into the
  // UTF-8 that the trace takes.
  for (const TreeShape shape : {TreeShape::kLeftChain, TreeShape::kCaterpillar}) {
    const std::string text = ToUtf8(MakeTreeText(shape, 3'000));
    for (const bool json : {false, true}) {
      // No practical limit on the steps, so the records from the deepest parts of all three walks
      // are measured and not merely counted.
      const Traced traced = Trace(text, json, std::numeric_limits<std::uint64_t>::max());
      // A refused text would give a short trace whose lines pass the size check without testing
      // anything.
      ASSERT_TRUE(traced.built);
      std::size_t longest = 0;
      // size() counts bytes, so the bound of 1000 covers Cyrillic names and the quotation marks at
      // their encoded length.
      for (const std::string& line : traced.lines) longest = std::max(longest, line.size());
      EXPECT_LT(longest, 1000u) << ShapeName(shape) << (json ? " JSON" : " plain");
    }
  }
}

// Every shape, from one node up, and a few seeds of the random one.
struct GeneratedCase {
  TreeShape shape;
  std::size_t nodes;
  // Handed to MakeTreeText for all shapes, but varied in GeneratedCases for kRandom alone.
  std::uint32_t seed;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter with it, so it
// has to stay in the namespace of GeneratedCase. The suite below also builds its test names from
// it.
void PrintTo(const GeneratedCase& c, std::ostream* os) {
  *os << ShapeName(c.shape) << "_" << c.nodes << "_" << c.seed;
}

class TraceOfGeneratedTree : public ::testing::TestWithParam<GeneratedCase> {};

// The steps agree with the tree and with the stack kept from the pushes and
// pops; the written lines are the plain listing; ListPaths leaves one mark
// on every node but the root; both forms and every limit agree.
TEST_P(TraceOfGeneratedTree, AgreesWithTheWalksAndTheListing) {
  const GeneratedCase& c = GetParam();
  const std::string text = MakeTreeText(c.shape, c.nodes, c.seed);
  // CheckWalkSteps takes the Windows-1251 text as generated, while CheckTraceAtEveryLimit takes
  // UTF-8, hence the conversion in the next call alone.
  EXPECT_EQ(testing::CheckWalkSteps(text), "");
  EXPECT_EQ(testing::CheckTraceAtEveryLimit(ToUtf8(text)), "");
}

// Crosses the shapes with six sizes and then adds four more random trees. No two cases may be
// equal in shape, size and seed, because those three make up the test name and GoogleTest requires
// unique names; the extra random trees differ by their size of 40 and their seeds.
std::vector<GeneratedCase> GeneratedCases() {
  std::vector<GeneratedCase> cases;
  // Goes through the enumerators by value, so it needs them to run from 0 without gaps. A shape
  // with a value above kCaterpillar gets no case until this bound is moved.
  for (int shape = 0; shape <= static_cast<int>(TreeShape::kCaterpillar); ++shape) {
    for (std::size_t nodes : {1, 2, 3, 8, 63, 300}) {
      cases.push_back({static_cast<TreeShape>(shape), nodes, 1});
    }
  }
  for (std::uint32_t seed : {2, 3, 4, 5}) {
    cases.push_back({TreeShape::kRandom, 40, seed});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, TraceOfGeneratedTree,
                         ::testing::ValuesIn(GeneratedCases()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so the text that PrintTo writes must keep to them,
                           // the part from ShapeName included.
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

// Names that the notation allows but that look like the trace's own signs.
TEST(TraceOfNames, AgreesWhateverTheNamesHold) {
  for (const char* text : {
           "(Корень(Лист()())(Ветка(Ё()())()))",
           "(A(A()())(A()()))",            // repeated names
           "(A -> B(C -> D()())())",       // the separator in names
           "(•A(«B»()())( ()()))",         // the mark's sign, quotes, a space
           "(\"q\\\\\t(x()())())",         // JSON's escapes, a tab
           "(A(AB(ABC()())())(B()()))",    // names inside names
       }) {
    std::string cp1251;
    RefusedChar refused;
    // Both checks need text that can be encoded, so a name with a character outside Windows-1251
    // stops the test here. The signs •, « and » do have codes there.
    ASSERT_TRUE(EncodeTreeText(text, cp1251, refused)) << text;
    EXPECT_EQ(testing::CheckWalkSteps(cp1251), "") << text;
    EXPECT_EQ(testing::CheckTraceAtEveryLimit(text), "") << text;
  }
}

TEST(TraceOfNames, DrawsTheMarkOutsideTheName) {
  // A root named "•A" is told apart from a marked node: the drawn mark
  // stands outside the quotes.
  const Traced traced = Trace("(•A(B C()())())");
  const Lines& lines = traced.lines;
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_NE(lines[33].find("mark «B C» visited"), std::string::npos) << lines[33];
  // The child is marked, so its • comes before the quotes; the root is not, so its • stays inside
  // them. The root is on the stack twice, as it is pushed once on entry and again before going to
  // the child.
  EXPECT_NE(lines[33].find("cur •«B C»  stack «•A» «•A»"), std::string::npos)
      << lines[33];
  EXPECT_NE(lines[34].find("write «•A -> B C»"), std::string::npos) << lines[34];
}

// A text that must be refused, with the exact message and the number of steps reported before it.
// A count of 0 means that the text is turned down before the first read step.
struct RefusalCase {
  // Becomes part of the test's name, so it is limited to letters, digits and underscores.
  const char* name;
  const char* text;
  const char* message;
  std::size_t steps;
  const char* last_step;  // the words of the last step, if any
};

// Makes GoogleTest show a failing case by its name.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TraceOfRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Runs each text in both forms. The refusal must come back through the string argument and also
// close the trace, as the bare message in plain form and as an object with "error" alone in JSON.
TEST_P(TraceOfRefusal, EndsWithTheMessage) {
  const RefusalCase& c = GetParam();
  for (const bool json : {false, true}) {
    const Traced traced = Trace(c.text, json);
    EXPECT_FALSE(traced.built);
    EXPECT_EQ(traced.refusal, c.message);
    // The message adds one line to the steps. "(A(B" takes the first eight steps of kExample and
    // then reads the end of the text, so it has 9 steps and 10 lines.
    ASSERT_EQ(traced.lines.size(), c.steps + 1);
    if (json) {
      EXPECT_EQ(traced.lines.back(), std::string(R"({"error":")") + c.message + "\"}");
    } else {
      EXPECT_EQ(traced.lines.back(), c.message);
    }
    // With no steps, c.steps - 1 would wrap around to a huge index.
    if (c.steps > 0) {
      // One search fits both forms, because a JSON record carries the plain wording in "words".
      EXPECT_NE(traced.lines[c.steps - 1].find(c.last_step), std::string::npos)
          << traced.lines[c.steps - 1];
    }
  }
  EXPECT_EQ(testing::CheckTraceAtEveryLimit(c.text), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TraceOfRefusal,
    ::testing::Values(
        RefusalCase{"Empty", "", "Введите дерево!!!", 0, ""},
        RefusalCase{"EmptyTree", "()(A()())", "Дерево пустое.", 1, "read ()"},
        RefusalCase{"NoRootName", "((A()())", "Не указано имя корня.", 1,
                    "read a blank token"},
        RefusalCase{"OneCharacter", "x", "Дерево должно начинаться с «(».", 0, ""},
        RefusalCase{"OnlyOpening", "(", "Дерево введено не полностью.", 1,
                    "read the end of the text"},
        RefusalCase{"EndsEarly", "(A(B", "Дерево введено не полностью.", 9,
                    "read the end of the text"},
        RefusalCase{"NoWindows1251Code", "(A(日()())())",
                    "Недопустимый символ: «日».", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The example takes 58 steps.
TEST(TraceLimit, CountsTheStepsPastIt) {
  // The full trace serves as the source of the expected lines, and the assertion on its size keeps
  // the counts in the table true.
  const Lines all = Split(kExampleTrace);
  ASSERT_EQ(all.size(), 58u);
  // Covers the limit at 0, 1, one below the total, the total itself and above it. At 57 the last
  // line says "1 more step" in the singular; at 58 nothing is left to count, so no such line
  // appears.
  struct {
    std::uint64_t max_steps;
    std::size_t shown;
    const char* more;  // the last line, or "" when every step is shown
  } const cases[] = {
      {0, 0, "… 58 more steps"},  {1, 1, "… 57 more steps"},
      {57, 57, "… 1 more step"},  {58, 58, ""},
      {59, 58, ""},               {1000, 58, ""},
  };
  for (const auto& c : cases) {
    // The expected trace is the first c.shown steps, followed by the count line when there is one.
    // c.shown must not exceed 58, or the range would run past the end.
    Lines expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.shown));
    if (*c.more != '\0') expected.push_back(c.more);
    EXPECT_EQ(Trace(kExample, false, c.max_steps).lines, expected) << c.max_steps;
    const Lines json = Trace(kExample, true, c.max_steps).lines;
    ASSERT_EQ(json.size(), expected.size()) << c.max_steps;
    if (*c.more != '\0') {
      // JSON gives the bare number, so it has no separate wording for one step.
      EXPECT_EQ(json.back(), "{\"more_steps\":" + std::to_string(58 - c.shown) + "}");
    }
  }
}

TEST(TraceLimit, TheRoutinesRunToTheEndPastIt) {
  // A refusal after the limit still ends the trace, after the count.
  const Traced refused = Trace("(A(B", false, 2);
  EXPECT_EQ(refused.lines.size(), 4u);
  EXPECT_EQ(refused.lines[2], "… 7 more steps");
  EXPECT_EQ(refused.lines[3], "Дерево введено не полностью.");
  // A tree of 10^4 nodes: every step counted, and the counts add up over
  // limits.
  const std::string text = ToUtf8(MakeTreeText(TreeShape::kRandom, 10'000));
  // With a limit of 0 the count line is the whole trace, so its number is the total of all steps.
  const Lines none = Trace(text, false, 0).lines;
  ASSERT_EQ(none.size(), 1u);
  const Lines some = Trace(text, false, 1000).lines;
  ASSERT_EQ(some.size(), 1001u);
  // Takes the number that follows the first space, which is the one after the ellipsis;
  // std::stoull stops at the first character that is not a digit.
  const auto count = [](const std::string& line) {
    return std::stoull(line.substr(line.find(' ') + 1));
  };
  // The second trace shows 1000 steps and counts the rest, so adding 1000 to its count must give
  // the total again.
  EXPECT_EQ(count(none[0]), count(some.back()) + 1000);
}

// The JSON checks find a trace that lies about its walk.
TEST(TraceChecks, FindATamperedTrace) {
  // The listing made without a trace, against which CheckJsonTrace compares the written lines.
  const testing::PlainListing plain = testing::ListPlainly(kExample);
  const Lines json = Trace(kExample, true, UINT64_MAX).lines;
  // The untouched trace has to pass first; otherwise the failures expected below would prove
  // nothing about the changes.
  ASSERT_EQ(testing::CheckJsonTrace(json, plain), "");
  // Copies the trace and changes the first match in record i, which is step i + 1. The text must
  // occur there: if find gave npos, std::string::replace would throw std::out_of_range.
  const auto replaced = [&json](std::size_t i, const std::string& from,
                                const std::string& to) {
    Lines changed = json;
    changed[i].replace(changed[i].find(from), from.size(), to);
    return changed;
  };
  Lines dropped = json;
  dropped.erase(dropped.begin() + 4);  // step 5, the first pop
  // Each case spoils one thing in an otherwise correct trace. Index 4 is the pop of A at step 5, 7
  // the push of B at step 8, 32 the write of B at step 33, and 45 the marking of B at step 46.
  const struct {
    const char* name;
    Lines trace;
  } cases[] = {
      {"a step left out", dropped},
      {"a pop of another node", replaced(4, R"("cur":"A")", R"("cur":"B")")},
      {"a stack shown wrong", replaced(7, R"(["B","A"])", R"(["A","B"])")},
      {"another line written", replaced(32, R"("text":"B")", R"("text":"C")")},
      {"a step numbered twice", replaced(9, R"("step":10)", R"("step":9)")},
      {"a depth told wrong", replaced(7, R"("depth":2)", R"("depth":3)")},
      {"a short stack left out", replaced(7, R"(,"stack":["B","A"])", "")},
      {"a mark set but not told", replaced(45, R"("cur_visited":true)", R"("cur_visited":false)")},
      {"not JSON", replaced(0, "{", "[")},
      {"a refusal at the end of a built tree",
       [&json] {
         // Works on a copy, as json is captured by reference and is used again after the table.
         Lines more = json;
         more.push_back(R"({"error":"Дерево пустое."})");
         return more;
       }()},
  };
  for (const auto& c : cases) {
    EXPECT_NE(testing::CheckJsonTrace(c.trace, plain), "") << c.name;
  }
  // A trace without its last step, the closing CutPath at step 58, must be found out as well,
  // although all the records it does hold are correct.
  EXPECT_NE(testing::CheckJsonTrace(Lines(json.begin(), json.end() - 1), plain), "");

  // A long written line is cut as the trace cuts it, its length beside.
  const std::string name(70, 'N');
  const std::string text = "(" + name + "()())";
  const testing::PlainListing long_plain = testing::ListPlainly(text);
  // A single node with a name of 70 characters, so the line written by each listing is the name
  // itself, over the limit and therefore cut.
  const Lines long_json = Trace(text, true, UINT64_MAX).lines;
  ASSERT_EQ(testing::CheckJsonTrace(long_json, long_plain), "");
  Lines wrong_length = long_json;
  for (std::string& line : wrong_length) {
    if (const std::size_t at = line.find(R"("text_length":70)"); at != std::string::npos) {
      // 16 is the length of "text_length":70 with its quotes. The loop changes the write steps of
      // both listings, so the false length is consistent within the trace and shows up only
      // against the plain listing.
      line.replace(at, 16, R"("text_length":71)");
    }
  }
  EXPECT_NE(testing::CheckJsonTrace(wrong_length, long_plain), "");
}

TEST(TraceOptions, ParseWithTheirLimits) {
  // Options that are accepted and options that are refused. In the refused rows trace and
  // max_steps are placeholders that the loop does not compare; in the accepted rows error is not
  // looked at.
  struct {
    std::vector<const char*> args;
    bool ok;
    bool trace;
    std::size_t max_steps;
    const char* error;  // part of it
  } const cases[] = {
      {{"--trace"}, true, true, 1000, ""},
      {{"--trace", "--max-steps", "0"}, true, true, 0, ""},
      {{"--max-steps=7", "--trace", "--json"}, true, true, 7, ""},
      {{"--lines", "--trace"}, true, true, 1000, ""},
      {{"--max-steps", "3"}, false, false, 0, "--max-steps goes with --trace"},
      {{"--trace", "--max-steps"}, false, false, 0, "needs a number"},
      {{"--trace", "--max-steps", "-1"}, false, false, 0, "'-1'"},
      {{"--trace", "--max-steps=x"}, false, false, 0, "'x'"},
      {{"--trace", "--dot"}, false, false, 0, "--trace goes with --json"},
      {{"--draw", "--trace"}, false, false, 0, "--trace goes with --json"},
  };
  for (const auto& c : cases) {
    // The parser gets the arguments as main would, with the program's name at index 0.
    std::vector<const char*> argv{"lab7-list"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    cli::Options options;
    std::string error;
    const bool ok = cli::ParseOptions(static_cast<int>(argv.size()), argv.data(),
                                      options, error);
    // A label for failure messages, made of the first two arguments at most. It reads c.args[0],
    // so no row may have an empty list.
    const std::string named = c.args[0] + std::string(" ") +
                              (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(ok, c.ok) << named << ": " << error;
    if (c.ok) {
      EXPECT_EQ(options.trace, c.trace) << named;
      EXPECT_EQ(options.max_steps, c.max_steps) << named;
    } else {
      // A search for a part, so the rest of the message may be reworded without breaking the test.
      EXPECT_NE(error.find(c.error), std::string::npos) << named << ": " << error;
    }
  }
}

// lab7-list itself, as a script runs it.
struct Finished {
  // Stays -1 if the command could not be started, and is set to -1 if the process did not exit by
  // itself, for example when a signal ended it.
  int status = -1;
  std::string out, err;
};

// Makes one word for the shell that popen runs; without it the parentheses of a tree would be
// shell syntax. A single quote closes the string, is written escaped and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program through the shell with its input and error output in files of a fresh directory
// and its standard output in a pipe. Only one pipe has to be read, so the two output streams
// cannot block each other.
Finished RunList(const std::vector<std::string>& args, const std::string& input = "") {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir_template[] = "/tmp/lab7-trace-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string in = dir + "/in", err = dir + "/err";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command reads it.
  std::ofstream(in, std::ios::binary) << input;
  std::string command = Quote(LAB7_LIST);
  for (const std::string& arg : args) {
    command += ' ';
    command += Quote(arg);
  }
  // These two paths go in unquoted, which works because they are made here and hold no character
  // that is special to the shell.
  command += " < " + in + " 2> " + err;
  Finished run;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // Called after the pipe has been read to its end. It waits for the command to finish and
    // returns a wait status, from which the next line takes the exit code.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Read after pclose, when the command has ended and its error output is complete.
  run.err = Slurp(err);
  std::remove(in.c_str());
  std::remove(err.c_str());
  // rmdir removes only an empty directory, so both files have to go first.
  rmdir(dir.c_str());
  return run;
}

TEST(Lab7ListTrace, WritesTheTraceInPlaceOfTheListing) {
  // The tree is given as an argument here and on standard input below. The example's 58 steps fit
  // within the default limit, so there is no count line.
  const Finished run = RunList({"--trace", kExample});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kExampleTrace);
  EXPECT_EQ(run.err, "");

  // The newline that ends the input is not taken into the name: the last step shows «B». The exit
  // status is 1, though the message goes to standard output with the trace.
  const Finished refused = RunList({"--trace"}, "(A(B\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.out.ends_with("read the end of the text      cur «B»    "
                                    "stack «B» «A»\nДерево введено не полностью.\n"))
      << refused.out;
  EXPECT_EQ(refused.err, "");  // the trace holds the message
}

TEST(Lab7ListTrace, TracesEachLineInTurn) {
  // The empty second line gives no output, and each of the other three gives a trace followed by
  // an empty line. "(A()())" takes 20 steps, so 19 are left after the first; "(B" takes 4, so 3
  // are left. The refusal of "(B" does not stop the run, but it makes the exit status 1 although
  // the last line is a good tree.
  const Finished run = RunList({"--lines", "--trace", "--max-steps", "1"},
                          "(A()())\n\n(B\n(C()())\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "   1  BuildTree    read «A»                      cur –      stack –\n"
            "… 19 more steps\n\n"
            "   1  BuildTree    read «B»                      cur –      stack –\n"
            "… 3 more steps\nДерево введено не полностью.\n\n"
            "   1  BuildTree    read «C»                      cur –      stack –\n"
            "… 19 more steps\n\n");
  EXPECT_EQ(run.err, "");

  const Finished json = RunList({"--lines", "--trace", "--json", "--max-steps=0"},
                           "(A()())\n\n(B\n");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out,
            "{\"line\":1,\"more_steps\":20}\n"
            "{\"line\":3,\"more_steps\":4}\n"
            "{\"line\":3,\"error\":\"Дерево введено не полностью.\"}\n");
}

TEST(Lab7ListTrace, StreamsALargeTreeToItsEnd) {
  const std::string text = ToUtf8(MakeTreeText(TreeShape::kLeftChain, 100'000));
  const Finished run = RunList({"--trace"}, text);
  EXPECT_EQ(run.status, 0);
  const Lines lines = Split(run.out);
  // The default limit of 1000 steps and the count line. That last line must equal the one from the
  // trace made in this process, so the program has to walk the whole tree to get its number right.
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines.back(), Trace(text, false, 1000).lines.back());
}

// The filter's guide shows the example as lab7-list really traces it (the
// manual page has lab7-list's own trace put in as it is made).
TEST(Lab7ListTrace, GuideShowsTheExampleTrace) {
  // If the guide could not be read the text would be empty, and both searches below would fail.
  const std::string guide = Slurp(LAB7_SOURCE_DIR "/docs/lab7-list.md");
  EXPECT_NE(guide.find("\n## Watching the walks\n"), std::string::npos);
  // The search runs from the command line to the closing fence, so the block must hold exactly
  // this trace and nothing after it. kExampleTrace ends in a newline, which puts the fence on a
  // line of its own.
  EXPECT_NE(guide.find("$ lab7-list --trace '(A(B()())(C()()))'\n" +
                        std::string(kExampleTrace) + "```\n"),
            std::string::npos);
}

}  // namespace
}  // namespace lab7
