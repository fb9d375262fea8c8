#include "tree/reader.h"

#include <utility>

namespace lab7 {

void GetToken(std::string_view S, std::size_t& pos, std::string& token) {
  token.clear();
  if (S.size() <= pos) {
    token.push_back(EndToken[0]);
    return;
  }
  if (S[pos - 1] == '(' && S[pos] == ')') {
    pos += 2;
    token.push_back(EmptyToken[0]);
    return;
  }
  // The character at pos (normally the "(" opening a node) is passed over.
  // The name runs up to the next "(" or the end, less any ")" in it.
  ++pos;
  const std::size_t from = pos - 1;
  const std::size_t open = S.find('(', from);
  std::string_view scan = S.substr(from, open == std::string_view::npos
                                             ? std::string_view::npos
                                             : open - from);
  while (!scan.empty()) {
    const std::size_t close = scan.find(')');
    token.append(scan.substr(0, close));
    scan.remove_prefix(close == std::string_view::npos ? scan.size()
                                                       : close + 1);
  }
  // pos stands on the "(" that ended the scan, or on the last character.
  pos = open == std::string_view::npos ? S.size() : open + 1;
}

void BuildTree(std::unique_ptr<Ttree>& tree, std::string_view S,
               MessageDisplay& display) {
  tree.reset();
  if (S.empty()) {
    display.Show(EnterTreeMessage);
    return;
  }
  std::size_t pos = 1;
  std::string token;
  GetToken(S, pos, token);
  if (token.empty()) {
    display.Show(NoRootNameMessage);
    return;
  }
  if (token.front() == EmptyToken[0]) {
    display.Show(EmptyTreeMessage);
    return;
  }
  if (token.front() == EndToken[0]) {
    display.Show(IncompleteTreeMessage);
    return;
  }

  auto built = std::make_unique<Ttree>(std::move(token));
  // Every node on the stack has an undecided right link; the top one is the
  // node whose first undecided link the next token decides.
  TStack stack;
  stack.Push(built->cur);
  while (stack.NotEmpty()) {
    do {
      GetToken(S, pos, token);
    } while (token.empty());
    if (token.front() == EndToken[0]) {
      display.Show(IncompleteTreeMessage);
      return;
    }
    const bool empty = token.front() == EmptyToken[0];
    built->cur = stack.Pop();
    if (built->HasLeft()) {
      if (empty) {
        built->cur->right = EmptyLink;
      } else {
        built->AddRight(std::move(token));
        stack.Push(built->cur);
      }
    } else {
      stack.Push(built->cur);
      if (empty) {
        built->cur->left = EmptyLink;
      } else {
        built->AddLeft(std::move(token));
        stack.Push(built->cur);
      }
    }
  }
  tree = std::move(built);
}

}  // namespace lab7
