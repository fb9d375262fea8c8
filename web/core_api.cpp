// What the page calls: plain C functions over the core, one build at a
// time. Texts come in as UTF-8 bytes in the module's memory; what comes back
// is a pointer to bytes that stay valid until the next call, with their
// count from lab7_result_size().
#include <emscripten/emscripten.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/cp1251.h"
#include "tree/build.h"
#include "tree/reader.h"
#include "web/listing.h"

namespace {

struct Core {
  lab7::web::Listing listing;
  std::string message;  // of the last build, UTF-8; empty when it built
  std::string_view result;  // what the last call handed back
};

Core& TheCore() {
  static Core core;
  return core;
}

// Hands `bytes` back, which must stay as they are until the next call.
const char* Result(std::string_view bytes) {
  TheCore().result = bytes;
  return bytes.data();
}

}  // namespace

extern "C" {

// Builds the tree of the typed text and lists it, as the form's
// «Построить дерево» does: true, or false with the message that refuses it.
// The listing is emptied first either way.
EMSCRIPTEN_KEEPALIVE int lab7_build(const char* utf8, std::size_t size) {
  Core& core = TheCore();
  core.listing.Clear();
  core.message.clear();
  const std::string_view text(utf8, size);
  lab7::RefusedChar refused;
  if (!lab7::CheckTreeText(text, refused)) {
    core.message = lab7::ToUtf8(lab7::InvalidCharMessagePrefix) +
                   lab7::ShownForm(refused) +
                   lab7::ToUtf8(lab7::InvalidCharMessageSuffix);
    return 0;
  }
  lab7::KeptMessage display;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, lab7::Utf8Text(text), display);
  if (tree == nullptr) {
    core.message = lab7::ToUtf8(display.text());
    return 0;
  }
  lab7::ListInOrderThenPaths(std::move(tree), core.listing);
  return 1;
}

// The message of the last build, UTF-8; none when it built.
EMSCRIPTEN_KEEPALIVE const char* lab7_message() { return Result(TheCore().message); }

EMSCRIPTEN_KEEPALIVE double lab7_line_count() {
  return static_cast<double>(TheCore().listing.size());
}

// Lines [first, first + count) of the listing, each with its line break.
EMSCRIPTEN_KEEPALIVE const char* lab7_lines(double first, double count) {
  return Result(TheCore().listing.Lines(static_cast<std::size_t>(first),
                                        static_cast<std::size_t>(count)));
}

EMSCRIPTEN_KEEPALIVE double lab7_result_size() {
  return static_cast<double>(TheCore().result.size());
}

}  // extern "C"
