/*
 * Makes tree nodes in a block pool and hangs them below the cursor, which moves to each node
 * added.
 */
#include "tree/tree.h"

#include <cassert>
#include <utility>

namespace lab7 {

void TStack::PushOnNewCell(ptree* p) { top = cells_.New(p, top); }

Ttree::Ttree(std::string name) : root(nullptr), cur(nullptr) {
  root = cur = NewNode(std::move(name));
}

ptree* Ttree::NewNode(std::string&& name) {
  ++node_count_;
  // The length is added before the line below moves the name away.
  name_length_ += name.size();
  return nodes_.New(std::move(name), nullptr, nullptr);
}

void Ttree::AddLeft(std::string&& name) {
  assert(cur->left == nullptr);
  cur->left = NewNode(std::move(name));
  cur = cur->left;
}

void Ttree::AddRight(std::string&& name) {
  assert(cur->right == nullptr);
  cur->right = NewNode(std::move(name));
  cur = cur->right;
}

}  // namespace lab7
