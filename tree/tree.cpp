#include "tree/tree.h"

#include <algorithm>
#include <utility>

namespace lab7 {

namespace {

constexpr std::size_t kFirstBlock = 16;
constexpr std::size_t kLargestBlock = 1 << 16;

// Blocks double in size, so a small stack or tree stays small and a large
// one takes few allocations.
std::size_t NextBlockSize(std::size_t size) {
  return size == 0 ? kFirstBlock : std::min(2 * size, kLargestBlock);
}

}  // namespace

pcell* TStack::NewCell() {
  if (spare_ != nullptr) {
    pcell* cell = spare_;
    spare_ = cell->next;
    return cell;
  }
  if (used_in_block_ == block_size_) {
    block_size_ = NextBlockSize(block_size_);
    blocks_.push_back(std::make_unique_for_overwrite<pcell[]>(block_size_));
    used_in_block_ = 0;
  }
  return &blocks_.back()[used_in_block_++];
}

void TStack::Push(ptree* p) {
  pcell* cell = NewCell();
  *cell = {p, top};
  top = cell;
}

ptree* TStack::Pop() {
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
  if (used_in_block_ == block_size_) {
    block_size_ = NextBlockSize(block_size_);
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
