#include "tree/tree.h"

#include <algorithm>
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

Ttree::Ttree(std::string name) : root(nullptr), cur(nullptr) {
  root = cur = NewNode(std::move(name));
}

ptree* Ttree::NewNode(std::string name) {
  constexpr std::size_t kFirstBlock = 16;
  constexpr std::size_t kLargestBlock = 1 << 16;
  if (used_in_block_ == block_size_) {
    block_size_ = block_size_ == 0 ? kFirstBlock
                                   : std::min(2 * block_size_, kLargestBlock);
    blocks_.push_back(std::make_unique<ptree[]>(block_size_));
    used_in_block_ = 0;
  }
  ptree* node = &blocks_.back()[used_in_block_++];
  node->name = std::move(name);
  return node;
}

void Ttree::AddLeft(std::string name) {
  cur->left = NewNode(std::move(name));
  cur = cur->left;
}

void Ttree::AddRight(std::string name) {
  cur->right = NewNode(std::move(name));
  cur = cur->right;
}

}  // namespace lab7
