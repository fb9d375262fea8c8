// Trees as JSON Lines records, one object a line, for scripts: the names in
// symmetric order and every root-to-leaf path as an array of names, so the
// names stay exact whatever they hold.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/block_writer.h"
#include "tree/tree.h"

namespace lab7::cli {

// Writes {"line": N, "inorder": [...], "paths": [[...], ...]} and "\n" for
// `tree`, whose names are UTF-8; "line" only when `line` is given. The order
// of both arrays is that of the plain listing.
void WriteJsonTree(Ttree& tree, std::optional<std::size_t> line,
                   BlockWriter& out);

// Writes {"line": N, "error": MESSAGE} and "\n"; MESSAGE is UTF-8.
void WriteJsonRefusal(std::string_view message, std::optional<std::size_t> line,
                      BlockWriter& out);

}  // namespace lab7::cli
