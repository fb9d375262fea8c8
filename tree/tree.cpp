#include "tree/tree.h"

#include <cassert>
#include <cstring>

#include "tree/copy_bytes.h"

namespace lab7 {

std::string_view Ttree::KeepName(std::string_view name) {
  if (name.data() != names_.Next() + 1) {
    char* const at = NameRoom(name.size());
    if (!name.empty()) std::memcpy(at, name.data(), name.size());
    name = std::string_view(at, name.size());
  }
  names_.Keep(name.size() + 1);
  return name;
}

std::string_view Ttree::KeepCopy(std::string_view text) {
  char* const at = names_.Room(text.size());
  CopyBytes(at, text.data(), text.size());
  names_.Keep(text.size());
  kept_ = std::string_view(at, text.size());
  return kept_;
}

}  // namespace lab7
