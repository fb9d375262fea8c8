#include "tree/tree.h"

#include <cassert>
#include <cstring>
#include <functional>

namespace lab7 {

ptree* Ttree::NewNode(std::string_view name) {
  // A name cut in NameRoom is where the next name goes; any other is copied
  // there, unless it lies in the kept text.
  const std::less<const char*> before;
  const bool in_text = !text_.empty() && before(text_.data(), name.data()) &&
                       !before(text_.data() + text_.size(), name.data() + name.size());
  if (!in_text) {
    if (name.data() != names_.Next() + 1) {
      char* const at = NameRoom(name.size());
      if (!name.empty()) std::memcpy(at, name.data(), name.size());
      name = std::string_view(at, name.size());
    }
    names_.Keep(name.size() + 1);
  }
  ++node_count_;
  name_length_ += name.size();
  return nodes_.New(name, nullptr, nullptr);
}

void Ttree::AddLeft(std::string_view name) {
  assert(cur->left == nullptr);
  cur->left = NewNode(name);
  cur = cur->left;
}

void Ttree::AddRight(std::string_view name) {
  assert(cur->right == nullptr);
  cur->right = NewNode(name);
  cur = cur->right;
}

void Ttree::Clear() {
  nodes_.Clear();
  names_.Clear();
  if (!text_.empty()) std::string().swap(text_);
  root = cur = nullptr;
  node_count_ = name_length_ = 0;
}

}  // namespace lab7
