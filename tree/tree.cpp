#include "tree/tree.h"

#include <cassert>
#include <utility>

namespace lab7 {

void TStack::Push(ptree* p) {
  if (spare_ != nullptr) {
    pcell* cell = spare_;
    spare_ = cell->next;
    *cell = {p, top};
    top = cell;
  } else {
    top = cells_.New(p, top);
  }
}

ptree* TStack::Pop() {
  assert(NotEmpty());
  pcell* cell = top;
  top = cell->next;
  cell->next = spare_;
  spare_ = cell;
  return cell->item;
}

Ttree::Ttree(std::string name) : root(nullptr), cur(nullptr) {
  root = cur = NewNode(std::move(name));
}

ptree* Ttree::NewNode(std::string name) {
  ++node_count_;
  name_length_ += name.size();
  return nodes_.New(std::move(name), nullptr, nullptr);
}

void Ttree::AddLeft(std::string name) {
  assert(cur->left == nullptr);
  cur->left = NewNode(std::move(name));
  cur = cur->left;
}

void Ttree::AddRight(std::string name) {
  assert(cur->right == nullptr);
  cur->right = NewNode(std::move(name));
  cur = cur->right;
}

}  // namespace lab7
