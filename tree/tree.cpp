#include "tree/tree.h"

#include <utility>

namespace lab7 {

TStack::~TStack() {
  while (NotEmpty()) Pop();
}

void TStack::Push(ptree* p) { top = new pcell{p, top}; }

ptree* TStack::Pop() {
  pcell* cell = top;
  ptree* item = cell->item;
  top = cell->next;
  delete cell;
  return item;
}

Ttree::Ttree(std::string name)
    : root(new ptree{std::move(name)}), cur(root) {}

Ttree::~Ttree() {
  // Rotates each left child up until the node at hand has none, then frees it
  // and goes right: linear time, no stack, whatever the shape.
  ptree* node = root;
  while (node != nullptr) {
    if (IsChild(node->left)) {
      ptree* child = node->left;
      node->left = child->right;
      child->right = node;
      node = child;
    } else {
      ptree* next = IsChild(node->right) ? node->right : nullptr;
      delete node;
      node = next;
    }
  }
}

void Ttree::AddLeft(std::string name) {
  cur->left = new ptree{std::move(name)};
  cur = cur->left;
}

void Ttree::AddRight(std::string name) {
  cur->right = new ptree{std::move(name)};
  cur = cur->right;
}

}  // namespace lab7
