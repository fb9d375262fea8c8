#include "tree/tree.h"

#include <cassert>
#include <utility>

namespace lab7 {

pcell* TStack::NewCell() {
  if (spare_ != nullptr) {
    pcell* cell = spare_;
    spare_ = cell->next;
    return cell;
  }
  return cells_.New();
}

void TStack::Push(ptree* p) {
  pcell* cell = NewCell();
  *cell = {p, top};
  top = cell;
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
  ptree* node = nodes_.New();
  node->name = std::move(name);
  return node;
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
