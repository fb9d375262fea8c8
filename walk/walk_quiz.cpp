/*
 * Turns a played walk into a quiz on which branch comes next. QuestionBefore looks at the step
 * just taken and peeks at the next one in the log to find the right choice, and Ask packs it with
 * the alternatives. Reason and ReasonLine then explain that choice, in words and by a line of the
 * teaching listing. QuizRecord gathers the answers and derives the score, the grouped mistakes and
 * the JSON from them, while FreshTreeText makes random trees to ask about. The player must stay on
 * the step before the asked one until Reason has been called, because the text is built from its
 * cur, stack and made count.
 */
#include "walk/walk_quiz.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "walk/walk_code.h"

namespace lab7 {
namespace {

bool IsCut(LoggedStep step) {
  return step == LoggedStep::kPathCut || step == LoggedStep::kPathCutUnmarked ||
         step == LoggedStep::kPathCutShortened ||
         step == LoggedStep::kPathCutUnmarkedShortened;
}

// Makes the question with `expected` among `choices`; nothing when the log
// took a branch that is not among them (a log this model does not know).
std::optional<QuizQuestion> Ask(const WalkPlayer& player, std::vector<QuizChoice> choices,
                                QuizChoice expected, NodeId node) {
  QuizQuestion question;
  question.step = player.step() + 1;
  // The walk of the step already taken: when a walk has just ended, question.step is the first
  // step of the next walk, but the question still belongs to the one that ended.
  question.routine = player.routine();
  const auto found = std::find(choices.begin(), choices.end(), expected);
  if (found == choices.end()) return std::nullopt;
  // The index is taken before choices is moved away, as found points into it.
  question.expected = static_cast<std::size_t>(found - choices.begin());
  question.choices = std::move(choices);
  question.node = node;
  return question;
}

std::string Name(const WalkPlayer& player, const NodeNames& names, NodeId node) {
  return QuotedName(player, names, node);
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    // Where char is signed, the bytes of a Cyrillic letter are negative and would pass the test
    // for control characters below. As unsigned values they are 0x80 or more and are copied
    // unchanged, which keeps the UTF-8 whole.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string WholeName(const NodeNames& names, NodeId node) {
  std::string name;
  names.AppendName(node, SIZE_MAX, name);
  return name;
}

}  // namespace

std::string_view ChoiceText(QuizChoice choice) {
  switch (choice) {
    case QuizChoice::kReadName: return "GetToken даст имя";
    case QuizChoice::kReadEmpty: return "GetToken даст «()»";
    case QuizChoice::kReadBlank: return "GetToken даст пустую лексему";
    case QuizChoice::kReadingEnds: return "стек пуст: чтение окончено";
    case QuizChoice::kDecidesLeft: return "лексема решает левую ссылку";
    case QuizChoice::kDecidesRight: return "лексема решает правую ссылку";
    case QuizChoice::kGoLeft: return "налево";
    case QuizChoice::kGoRight: return "направо";
    case QuizChoice::kPopAndWrite: return "снять со стека и написать";
    case QuizChoice::kWritePath: return "лист: написать путь";
    case QuizChoice::kGoBack: return "назад: снять со стека, CutPath";
    case QuizChoice::kWalkEnds: return "стек пуст: обход окончен";
  }
  return "?";
}

// The names Json writes for the choices, independent of the Russian wording in ChoiceText.
// Changing one changes the exported data.
std::string_view ChoiceKey(QuizChoice choice) {
  switch (choice) {
    case QuizChoice::kReadName: return "read-name";
    case QuizChoice::kReadEmpty: return "read-empty";
    case QuizChoice::kReadBlank: return "read-blank";
    case QuizChoice::kReadingEnds: return "reading-ends";
    case QuizChoice::kDecidesLeft: return "decides-left";
    case QuizChoice::kDecidesRight: return "decides-right";
    case QuizChoice::kGoLeft: return "go-left";
    case QuizChoice::kGoRight: return "go-right";
    case QuizChoice::kPopAndWrite: return "pop-and-write";
    case QuizChoice::kWritePath: return "write-path";
    case QuizChoice::kGoBack: return "go-back";
    case QuizChoice::kWalkEnds: return "walk-ends";
  }
  return "?";
}

// True for the choices that QuestionBefore pairs with the node cur will be on. That can be the
// node it is on already: a pop straight after a push in the first listing gives back cur itself.
bool ChoiceMovesCur(QuizChoice choice) {
  return choice == QuizChoice::kGoLeft || choice == QuizChoice::kGoRight ||
         choice == QuizChoice::kPopAndWrite || choice == QuizChoice::kGoBack;
}

std::optional<QuizQuestion> QuestionBefore(const WalkPlayer& player) {
  const WalkLog& log = player.log();
  const std::uint64_t k = player.step() + 1;
  // At step 0 there is no step before to judge by, and after the log's last step no next one to
  // ask about.
  if (player.step() == 0 || k > log.StepCount()) return std::nullopt;
  const LoggedStep before = *player.action();
  const LoggedStep next = log.At(k);
  const bool same_walk = log.RoutineOf(k) == player.routine();
  const NodeId cur = player.cur();
  const NodeId top = player.stack().empty() ? kNoNodeId : player.stack().back();
  using C = QuizChoice;
  switch (player.routine()) {
    case WalkRoutine::kBuildTree: {
      if (before == LoggedStep::kPopped) {
        // Only the two steps that decide a right link count as right. Whatever else follows the
        // pop, such as the push of cur going back, is taken as the left link.
        const bool right = next == LoggedStep::kAddedRight || next == LoggedStep::kRightEmpty;
        return Ask(player, {C::kDecidesLeft, C::kDecidesRight},
                   right ? C::kDecidesRight : C::kDecidesLeft, kNoNodeId);
      }
      // The loop's tokens: after a link is decided, a push that is not cur
      // going back, or a blank token.
      const bool reads = before == LoggedStep::kLeftEmpty ||
                         before == LoggedStep::kRightEmpty ||
                         before == LoggedStep::kReadBlank ||
                         (before == LoggedStep::kPushed &&
                          (player.step() < 2 || log.At(player.step() - 1) != LoggedStep::kPopped));
      // A push straight after a pop is cur going back, so no token is asked about there. The test
      // for step 2 keeps At from being called with 0, which is before the first step.
      if (!reads) return std::nullopt;
      std::vector<C> choices = {C::kReadName, C::kReadEmpty, C::kReadBlank};
      // Only a right link decided can leave the stack empty.
      if (before == LoggedStep::kRightEmpty) choices.push_back(C::kReadingEnds);
      // The change of walk is tested first, since next is then a step of another walk and says
      // nothing about tokens. If the walk changed after anything but kRightEmpty, kReadingEnds is
      // not among the choices and Ask gives no question.
      const C expected = !same_walk                        ? C::kReadingEnds
                         : next == LoggedStep::kReadName  ? C::kReadName
                         : next == LoggedStep::kReadEmpty ? C::kReadEmpty
                         : next == LoggedStep::kReadBlank ? C::kReadBlank
                                                          : C::kReadingEnds;
      // The last arm above also catches steps that read none of the three tokens, kReadEnd among
      // them. While the walk goes on, those do not mean that reading has ended, so nothing is
      // asked.
      if (same_walk && expected == C::kReadingEnds) return std::nullopt;
      return Ask(player, std::move(choices), expected, kNoNodeId);
    }
    case WalkRoutine::kListInOrder:
      if (before == LoggedStep::kPushed) {
        if (next == LoggedStep::kMovedLeft) {
          return Ask(player, {C::kGoLeft, C::kPopAndWrite}, C::kGoLeft, log.Left(cur));
        }
        // The push just taken put cur on the stack, so top is cur here and the node to pop is the
        // one just reached.
        return Ask(player, {C::kGoLeft, C::kPopAndWrite}, C::kPopAndWrite, top);
      }
      if (before == LoggedStep::kLineWritten) {
        const std::vector<C> choices = {C::kGoRight, C::kPopAndWrite, C::kWalkEnds};
        if (!same_walk) return Ask(player, choices, C::kWalkEnds, kNoNodeId);
        if (next == LoggedStep::kMovedRight) {
          return Ask(player, choices, C::kGoRight, log.Right(cur));
        }
        // Here cur has had its line written and was popped before that, so top is a node still
        // waiting below it, or kNoNodeId when the stack is empty.
        return Ask(player, choices, next == LoggedStep::kPopped ? C::kPopAndWrite : C::kWalkEnds,
                   top);
      }
      return std::nullopt;
    case WalkRoutine::kListPaths: {
      // A node counts as entered once its mark is set. The root is the exception: it is asked
      // about as soon as it is alone on the path, while a longer path waits for the mark.
      const bool entered = before == LoggedStep::kMarkSet ||
                           (before == LoggedStep::kPathSet && player.path().size() == 1);
      const bool returned = IsCut(before);
      if (!entered && !returned) return std::nullopt;
      // Writing a path is offered only on entering a node, and the end of the walk only after a
      // cut; the other three choices are common to both.
      std::vector<C> choices =
          entered ? std::vector<C>{C::kGoLeft, C::kGoRight, C::kWritePath, C::kGoBack}
                  : std::vector<C>{C::kGoLeft, C::kGoRight, C::kGoBack, C::kWalkEnds};
      if (!same_walk) return Ask(player, std::move(choices), C::kWalkEnds, kNoNodeId);
      // Going down starts with a push of cur on either side, so the side shows only in the step
      // after it. The bound on k keeps that second look inside the log.
      if (next == LoggedStep::kPushed && k < log.StepCount()) {
        const bool left = log.At(k + 1) == LoggedStep::kMovedLeft;
        return Ask(player, std::move(choices), left ? C::kGoLeft : C::kGoRight,
                   left ? log.Left(cur) : log.Right(cur));
      }
      if (next == LoggedStep::kLineWritten) {
        return Ask(player, std::move(choices), C::kWritePath, kNoNodeId);
      }
      if (next == LoggedStep::kPopped) return Ask(player, std::move(choices), C::kGoBack, top);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string Reason(const QuizQuestion& question, const WalkPlayer& player,
                   const NodeNames& names) {
  const WalkLog& log = player.log();
  const NodeId cur = player.cur();
  const NodeId top = player.stack().empty() ? kNoNodeId : player.stack().back();
  const auto name = [&](NodeId node) { return Name(player, names, node); };
  switch (question.Expected()) {
    case QuizChoice::kReadName:
      // Ids are given in the order the nodes are made, so made() is the id of the node this name
      // is about to create. With 3 nodes made, 0 to 2, the name belongs to node 3.
      return "после «(» идёт имя " + name(player.made()) + ", до следующей «(»";
    case QuizChoice::kReadEmpty:
      return "в тексте стоит «()»: пустое поддерево";
    case QuizChoice::kReadBlank:
      return "до следующей «(» только «)»: лексема пустая, её пропускают";
    case QuizChoice::kReadingEnds:
      return "стек пуст: правая ссылка корня решена, дерево прочитано";
    case QuizChoice::kDecidesLeft:
      return "левая ссылка " + name(cur) + " ещё не решена: HasLeft() ложно";
    case QuizChoice::kDecidesRight:
      return "левая ссылка " + name(cur) + " уже решена: HasLeft() истинно";
    case QuizChoice::kGoLeft:
      // The first listing goes left because cur has just been reached; ListPaths can come back to
      // a node many steps later, so there the reason is the child's missing mark.
      if (question.routine == WalkRoutine::kListInOrder) {
        return name(cur) + " только что достигнут, и слева у него " + name(log.Left(cur));
      }
      return "левый ребёнок " + name(log.Left(cur)) + " ещё не помечен";
    case QuizChoice::kGoRight:
      if (question.routine == WalkRoutine::kListInOrder) {
        return "справа у " + name(cur) + " узел " + name(log.Right(cur));
      }
      // An absent left child has no mark to speak of, so the two reasons for passing over the left
      // side are worded apart. This also keeps name() from being given kNoNodeId.
      return (log.Left(cur) == kNoNodeId ? "левая ссылка — EmptyLink"
                                         : "левый ребёнок " + name(log.Left(cur)) +
                                               " уже помечен") +
             ", а правый " + name(log.Right(cur)) + " ещё нет";
    case QuizChoice::kPopAndWrite:
      // After a written line the pop brings up another node, top; after a push it takes cur
      // itself, which is why only the first text names both.
      if (player.action() == LoggedStep::kLineWritten) {
        return "справа у " + name(cur) + " EmptyLink: снимаем со стека " + name(top);
      }
      return "слева у " + name(cur) + " EmptyLink: снимаем его со стека и пишем";
    case QuizChoice::kWritePath:
      return "обе ссылки " + name(cur) + " — EmptyLink: это лист";
    case QuizChoice::kGoBack:
      return "дети " + name(cur) + " помечены или пусты: назад к " + name(top);
    case QuizChoice::kWalkEnds:
      return "стек пуст: обход окончен";
  }
  return {};
}

std::uint32_t ReasonLine(const QuizQuestion& question) {
  const ListingLines& lines = TeachingListingLines();
  const WalkRoutine routine = question.routine;
  // Looks a line up by a piece of its code within the routine's listing. The pieces below must
  // match the teaching listing's text, so a change of wording there has to be repeated here.
  const auto at = [&](std::string_view code) { return lines.LineHolding(routine, code); };
  switch (question.Expected()) {
    case QuizChoice::kReadName:
    case QuizChoice::kReadEmpty:
    case QuizChoice::kReadBlank:
      return at("} while (token.empty());");
    case QuizChoice::kReadingEnds:
    case QuizChoice::kWalkEnds:
      return at("while (stack.NotEmpty())");
    case QuizChoice::kDecidesLeft:
    case QuizChoice::kDecidesRight:
      return at("if (built->HasLeft())");
    case QuizChoice::kGoLeft:
      return routine == WalkRoutine::kListInOrder ? at("if (just_reached && ")
                                                  : at("if (cur->left != EmptyLink");
    case QuizChoice::kGoRight:
      return routine == WalkRoutine::kListInOrder ? at("if (just_reached) {")
                                                  : at("} else if (cur->right != EmptyLink");
    // The same condition as for going left in this listing: when it fails, the walk pops.
    case QuizChoice::kPopAndWrite:
      return at("if (just_reached && ");
    case QuizChoice::kWritePath:
      return at("if (cur->left == EmptyLink && cur->right == EmptyLink)");
    case QuizChoice::kGoBack:
      return at("} else {");
  }
  return 0;
}

// Keeps a copy of the question with what was given, right or wrong, so the record does not depend
// on the player moving on. `given` must be an index into question.choices, because Mistakes and
// Json use it to look the choice up.
bool QuizRecord::Answer(const QuizQuestion& question, std::size_t given, NodeId given_node) {
  QuizAnswer answer{question, given, given_node};
  answers_.push_back(answer);
  return answer.Right();
}

std::size_t QuizRecord::RightCount() const {
  return static_cast<std::size_t>(std::count_if(
      answers_.begin(), answers_.end(), [](const QuizAnswer& a) { return a.Right(); }));
}

// Counts afresh from the answers: 7 right of 10 gives "Верно 7 из 10", and an empty record "Верно
// 0 из 0".
std::string QuizRecord::ScoreText() const {
  return "Верно " + std::to_string(RightCount()) + " из " + std::to_string(answers_.size());
}

std::vector<QuizRecord::Mistake> QuizRecord::Mistakes() const {
  std::vector<Mistake> mistakes;
  for (const QuizAnswer& a : answers_) {
    if (a.Right()) continue;
    const QuizChoice expected = a.question.Expected();
    // The text is also the key for grouping. A right choice with a wrong node is told by the
    // choice alone, so such slips fall together whichever nodes were named; a wrong choice is told
    // by the pair of given and expected.
    const std::string text =
        a.ChoiceRight()
            ? "не тот узел при «" + std::string(ChoiceText(expected)) + "»"
            : "«" + std::string(ChoiceText(a.question.choices[a.given])) + "» вместо «" +
                  std::string(ChoiceText(expected)) + "»";
    const auto found = std::find_if(mistakes.begin(), mistakes.end(),
                                    [&](const Mistake& m) { return m.text == text; });
    if (found != mistakes.end()) {
      ++found->count;
    } else {
      mistakes.push_back({text, 1});
    }
  }
  // Most frequent first; being stable, the sort leaves equal counts in the order they first
  // occurred. Counts 1, 3, 1 come out as the second, the first, the third.
  std::stable_sort(mistakes.begin(), mistakes.end(),
                   [](const Mistake& a, const Mistake& b) { return a.count > b.count; });
  return mistakes;
}

// Writes the whole record as one JSON object, with no spaces or line breaks between its parts: the
// tree's text and step count, then each question with its choices, the expected and given ones and
// their nodes, then the totals. Strings go through AppendJsonString, so quotes and backslashes in
// names are escaped; the tree's text must already be UTF-8.
std::string QuizRecord::Json(std::string_view tree_text_utf8, const WalkLog& log,
                             const NodeNames& names) const {
  const auto node = [&](std::string& out, NodeId id) {
    // No node becomes a bare null, which a reader can tell from a node whose name is empty,
    // written as "".
    if (id == kNoNodeId) {
      out += "null";
    } else {
      AppendJsonString(out, WholeName(names, id));
    }
  };
  std::string out = "{\"tree\":";
  AppendJsonString(out, tree_text_utf8);
  out += ",\"steps\":" + std::to_string(log.StepCount()) + ",\"questions\":[";
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    const QuizAnswer& a = answers_[i];
    if (i > 0) out += ',';
    out += "{\"step\":" + std::to_string(a.question.step) + ",\"routine\":";
    AppendJsonString(out, RoutineName(a.question.routine));
    out += ",\"choices\":[";
    for (std::size_t c = 0; c < a.question.choices.size(); ++c) {
      if (c > 0) out += ',';
      AppendJsonString(out, ChoiceKey(a.question.choices[c]));
    }
    out += "],\"expected\":";
    AppendJsonString(out, ChoiceKey(a.question.Expected()));
    out += ",\"given\":";
    AppendJsonString(out, ChoiceKey(a.question.choices[a.given]));
    out += ",\"node\":";
    node(out, a.question.node);
    out += ",\"given_node\":";
    node(out, a.given_node);
    out += std::string(",\"right\":") + (a.Right() ? "true" : "false") + "}";
  }
  out += "],\"right\":" + std::to_string(RightCount()) +
         ",\"asked\":" + std::to_string(answers_.size()) + ",\"score\":";
  AppendJsonString(out, ScoreText());
  out += "}";
  return out;
}

std::string FreshTreeText(std::size_t nodes, std::uint32_t seed) {
  // Each node takes a letter of its own, so 26 is the most there can be: 0 becomes 1 and 100
  // becomes 26.
  nodes = std::clamp<std::size_t>(nodes, 1, 26);
  // The seed alone drives the letters and the shape, so a seed and size give the same text again
  // with the same standard library. Shuffle and the distribution may draw differently in another
  // one.
  std::mt19937 random(seed);
  std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::shuffle(letters.begin(), letters.end(), random);
  // Node i's children, by index; -1 for "()".
  std::vector<int> left(nodes, -1), right(nodes, -1);
  // The undecided links, as a parent and whether it is the right one. Each new node uses up one
  // and brings two, so with i nodes placed there are i + 1, and the pick below never meets an
  // empty list.
  std::vector<std::pair<std::size_t, bool>> free_links = {{0, false}, {0, true}};
  for (std::size_t i = 1; i < nodes; ++i) {
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, free_links.size() - 1)(random);
    // Copied out of the list, not bound to it, so both values outlive the erase that follows.
    const auto [parent, is_right] = free_links[pick];
    free_links.erase(free_links.begin() + static_cast<std::ptrdiff_t>(pick));
    (is_right ? right : left)[parent] = static_cast<int>(i);
    free_links.push_back({i, false});
    free_links.push_back({i, true});
  }
  // Written in preorder with a stack of what is still to write: a node, or
  // its closing bracket.
  std::string text;
  // Items of 0 and up are nodes, -1 is an empty link and -2 a closing bracket.
  std::vector<int> pending = {0};
  while (!pending.empty()) {
    const int item = pending.back();
    pending.pop_back();
    if (item == -1) {
      text += "()";
    } else if (item < -1) {
      text += ')';
    } else {
      text += '(';
      text += letters[static_cast<std::size_t>(item)];
      // Pushed in reverse, so that the left subtree comes off first, then the right, then the
      // bracket. For a root K with only a right child B this writes (K, (), (B()()) and ),
      // together (K()(B()())).
      pending.push_back(-2);
      pending.push_back(right[static_cast<std::size_t>(item)]);
      pending.push_back(left[static_cast<std::size_t>(item)]);
    }
  }
  return text;
}

}  // namespace lab7
