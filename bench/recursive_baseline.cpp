// The program a student writes first for this exercise, kept as a peer for
// lab7-list's whole-process figures: the tree read by recursive descent,
// both listings by recursion, the output through iostreams. It checks
// nothing and refuses nothing: it is given only well-formed generated
// trees. Its depth is the machine stack's, so a deep chain crashes it
// (bench/run.sh detects that and skips the shape).
#include <iostream>
#include <string>

namespace {

struct Node {
  std::string name;
  Node* left = nullptr;
  Node* right = nullptr;
};

// Reads "(" name left right ")" or "()" from s at pos; nullptr for "()".
Node* Read(const std::string& s, std::size_t& pos) {
  ++pos;  // "("
  if (pos < s.size() && s[pos] == ')') {
    ++pos;
    return nullptr;
  }
  Node* node = new Node;
  const std::size_t start = pos;
  while (pos < s.size() && s[pos] != '(' && s[pos] != ')') ++pos;
  node->name = s.substr(start, pos - start);
  if (pos < s.size() && s[pos] == '(') node->left = Read(s, pos);
  if (pos < s.size() && s[pos] == '(') node->right = Read(s, pos);
  if (pos < s.size() && s[pos] == ')') ++pos;
  return node;
}

void InOrder(const Node* node, std::ostream& out) {
  if (node == nullptr) return;
  InOrder(node->left, out);
  out << node->name << '\n';
  InOrder(node->right, out);
}

void Paths(const Node* node, std::string& path, std::ostream& out) {
  const std::size_t before = path.size();
  if (!path.empty()) path += " -> ";
  path += node->name;
  if (node->left == nullptr && node->right == nullptr) {
    out << path << '\n';
  } else {
    if (node->left != nullptr) Paths(node->left, path, out);
    if (node->right != nullptr) Paths(node->right, path, out);
  }
  path.resize(before);
}

void Delete(Node* node) {
  if (node == nullptr) return;
  Delete(node->left);
  Delete(node->right);
  delete node;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string text;
  std::getline(std::cin, text);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.empty() || text[0] != '(') return 1;
  std::size_t pos = 0;
  Node* root = Read(text, pos);
  if (root == nullptr) return 1;
  InOrder(root, std::cout);
  std::string path;
  Paths(root, path, std::cout);
  Delete(root);
  return 0;
}
