// The linked binary tree of named nodes and the stack of node references on
// which every walk of the core rests. Nothing here recurses.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "tree/block_pool.h"
#include "tree/copy_bytes.h"

namespace lab7 {

struct ptree;

// A link is undecided (nullptr), EmptyLink (the subtree "()"), or a child.
// EmptyLink is never followed.
inline ptree* const EmptyLink =
    reinterpret_cast<ptree*>(~static_cast<std::uintptr_t>(0));

// True when `link` refers to a node, i.e. is neither undecided nor empty.
inline bool IsChild(const ptree* link) {
  return link != nullptr && link != EmptyLink;
}

// Leading character of the name of a node that the path listing has entered.
inline constexpr char VisitedMark = '\0';

// The name carries the path listing's VisitedMark.
inline bool IsVisited(std::string_view name) {
  return !name.empty() && name.front() == VisitedMark;
}

// A node's name is a view of bytes that its tree owns, with one spare byte
// in front of them: VisitedMark goes there, so marking moves nothing.
struct ptree {
  std::string_view name;
  ptree* left = nullptr;
  ptree* right = nullptr;
};

// One cell of a TStack.
struct pcell {
  ptree* item;
  pcell* next;  // the cell below; nullptr for the bottom cell
};

// A stack of node references. It owns its cells, not the nodes. A popped
// cell goes back to the stack's own spare list for the next push, so a walk
// costs no allocation per step.
class TStack {
 public:
  TStack() = default;
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;
  ~TStack() = default;

  // Every walk pushes and pops once or twice a node: both are inline, and
  // only a push that needs a new block leaves the walk's loop.
  void Push(ptree* p) {
    if (spare_ == nullptr) {
      PushOnNewCell(p);
      return;
    }
    pcell* cell = spare_;
    spare_ = cell->next;
    *cell = {p, top};
    top = cell;
  }
  // Removes and returns the top item; only called when NotEmpty().
  ptree* Pop() {
    assert(NotEmpty());
    pcell* cell = top;
    top = cell->next;
    // The item below is most often the next one popped, and was pushed long
    // before: its node is fetched while the walk works on the one popped.
    if (top != nullptr) __builtin_prefetch(top->item);
    cell->next = spare_;
    spare_ = cell;
    return cell->item;
  }
  bool NotEmpty() const { return top != nullptr; }

  // Calls f on each item from the top down, for a watcher of a walk.
  template <typename F>
  void ForEachFromTop(F&& f) const {
    for (const pcell* cell = top; cell != nullptr; cell = cell->next) {
      f(static_cast<const ptree*>(cell->item));
    }
  }
  // The same for the top `count` items only, or all when there are fewer.
  template <typename F>
  void ForEachFromTop(std::size_t count, F&& f) const {
    for (const pcell* cell = top; cell != nullptr && count > 0; cell = cell->next, --count) {
      f(static_cast<const ptree*>(cell->item));
    }
  }

 private:
  // Inline too: a walk's first push takes the pool's first cell.
  void PushOnNewCell(ptree* p) { top = cells_.New(p, top); }

  pcell* top = nullptr;
  pcell* spare_ = nullptr;  // released cells, linked through `next`
  BlockPool<pcell> cells_;
};

// A tree with a cursor `cur`: the node that the current step of a walk works
// on. The tree owns its nodes, which it keeps in blocks in the order they
// were made, and releases them block by block, without recursion.
class Ttree {
 public:
  // A tree with no nodes yet (root and cur nullptr), for MakeRoot.
  Ttree() = default;
  // Makes the root, named `name`, with both links undecided; cur is the root.
  explicit Ttree(std::string_view name) { MakeRoot(name); }
  Ttree(const Ttree&) = delete;
  Ttree& operator=(const Ttree&) = delete;

  // Makes the root of a tree with no nodes, as the constructor does.
  void MakeRoot(std::string_view name) { root = cur = NewNode(name); }

  // Hangs a new node named `name` on cur's left (right) link, which must be
  // undecided, and moves cur to it. The new node's links are undecided. The
  // name's bytes are copied into the tree, unless they were cut in NameRoom
  // or are in the kept text.
  // Inline: the reader makes every node through them.
  void AddLeft(std::string_view name) {
    assert(cur->left == nullptr);
    cur->left = NewNode(name);
    cur = cur->left;
  }
  void AddRight(std::string_view name) {
    assert(cur->right == nullptr);
    cur->right = NewNode(name);
    cur = cur->right;
  }

  // Room in the tree's own memory for a name of up to `length` bytes, behind
  // its spare byte: a name cut here is taken over by the next node made,
  // with no copy, as is one in the kept text. Valid until the next node is
  // made.
  char* NameRoom(std::size_t length) { return names_.Room(length + 1) + 1; }

  // Room for `size` bytes of a walk's own text, valid until the next node is
  // made or the tree is cleared: for a small tree in the tree's own blocks,
  // so that one small tree after another takes no allocation; for a large
  // one on the heap, whose pages are touched only as far as they are
  // written.
  char* WalkRoom(std::size_t size) {
    if (size <= kWalkRoomInBlocks) return names_.Room(size);
    walk_room_.reset(new char[size]);
    return walk_room_.get();
  }

  // Keeps `text` as long as the nodes, and returns where it now is: a name
  // that is a view of it, with a bracket before it for the spare byte, is
  // taken as it stands.
  std::string_view KeepText(std::string&& text) {
    text_ = std::move(text);
    kept_ = text_;
    return kept_;
  }
  // The same for a copy of `text` in the tree's own memory: one copy for the
  // whole text in place of one for each name.
  std::string_view KeepCopy(std::string_view text) {
    char* const at = names_.Room(text.size());
    CopyBytes(at, text.data(), text.size());
    names_.Keep(text.size());
    kept_ = std::string_view(at, text.size());
    return kept_;
  }

  // Lets every node go, and the kept text, and leaves a tree with no nodes,
  // keeping some of the memory for the next tree made in it.
  // Inline: under --lines it comes once a line.
  void Clear() {
    nodes_.Clear();
    names_.Clear();
    if (!text_.empty()) std::string().swap(text_);
    walk_room_.reset();
    kept_ = {};
    root = cur = nullptr;
    node_count_ = name_length_ = 0;
  }

  // cur's left (right) link is decided: a child or EmptyLink.
  bool HasLeft() const { return cur->left != nullptr; }
  bool HasRight() const { return cur->right != nullptr; }

  // The name of cur's left (right) child begins with VisitedMark; only asked
  // when that link is a child, whose name is never empty.
  bool LeftVisited() const {
    assert(IsChild(cur->left));
    return IsVisited(cur->left->name);
  }
  bool RightVisited() const {
    assert(IsChild(cur->right));
    return IsVisited(cur->right->name);
  }

  // Puts VisitedMark in front of cur's name, which has none: in the spare
  // byte, which the tree owns (CutPath takes the mark off again).
  void MarkVisited() {
    assert(!IsVisited(cur->name));
    char* const front = const_cast<char*>(cur->name.data()) - 1;
    *front = VisitedMark;
    cur->name = std::string_view(front, cur->name.size() + 1);
  }

  // How many nodes were made, and the length of all their names as made:
  // together a bound on the length of any text that joins names along a path.
  std::size_t NodeCount() const { return node_count_; }
  std::size_t NameLength() const { return name_length_; }

  // Calls f on every node, in the order they were made (root first).
  template <typename F>
  void ForEachNode(F&& f) {
    nodes_.ForEach(f);
  }

  ptree* root = nullptr;
  ptree* cur = nullptr;

 private:
  ptree* NewNode(std::string_view name) {
    // Most names lie in the kept text and are taken as they stand.
    const std::less<const char*> before;
    if (kept_.empty() || !before(kept_.data(), name.data()) ||
        before(kept_.data() + kept_.size(), name.data() + name.size())) {
      name = KeepName(name);
    }
    ++node_count_;
    name_length_ += name.size();
    return nodes_.New(name, nullptr, nullptr);
  }
  // Keeps a name that is not in the kept text: one cut in NameRoom where it
  // is, any other copied there.
  std::string_view KeepName(std::string_view name);

  BlockPool<ptree> nodes_;
  BytePool names_;  // each name behind its spare byte
  static constexpr std::size_t kWalkRoomInBlocks = std::size_t{64} << 10;

  std::string text_;
  std::unique_ptr<char[]> walk_room_;  // WalkRoom's for a large tree
  std::string_view kept_;  // text_ or the copy: names in it are not copied
  std::size_t node_count_ = 0;
  std::size_t name_length_ = 0;
};

}  // namespace lab7
