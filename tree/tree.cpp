/*
 * Takes a name into the tree's own pool, one spare byte in front, copying only what is not there
 * yet.
 */
#include "tree/tree.h"

#include <cassert>
#include <cstring>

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

}  // namespace lab7
