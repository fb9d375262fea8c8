// lab7-list --html: the browser's page, lab7.html, with a tree in it. The
// page is built beside the program (emscripten) and installed with it; this
// finds it and puts the text, and the step to open at, into a copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tree/output.h"

namespace lab7::cli {

// Reads the page into `page`: web/lab7.html beside the program (the build
// tree) or ../share/lab7/lab7.html from it (installed). False with a message
// that names where it looked when it is in neither: the page was not built.
bool LoadPage(std::string& page, std::string& error);

// Appends to `out` the page with `utf8`, a tree text, in it, opening at the
// walks' step `step` when given. The text is the caller's to have checked.
// False with a message when the page has no place for a tree.
bool PutTreeIntoPage(std::string_view page, std::string_view utf8,
                     std::optional<std::uint64_t> step, LineList& out, std::string& error);

}  // namespace lab7::cli
