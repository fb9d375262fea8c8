#include "cli/json_records.h"

#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "tree/listings.h"

namespace lab7::cli {
namespace {

// RapidJSON's output stream on the block writer.
class JsonStream {
 public:
  using Ch = char;
  explicit JsonStream(BlockWriter& out) : out_(out) {}
  void Put(char c) { out_.Put(c); }
  void Flush() {}  // the block writer flushes as it fills

 private:
  BlockWriter& out_;
};

using JsonWriter = JsonWriterTo<JsonStream>;

rapidjson::SizeType JsonSize(std::size_t size) {
  return static_cast<rapidjson::SizeType>(size);
}

// Gives `text` as a JSON string, quotes included, escaped as RapidJSON
// escapes it, to `put` in pieces. A name is escaped as it is written, never
// kept so: a long name is then not held twice.
template <typename Put>
void PutJsonString(std::string_view text, Put&& put) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  put("\"");
  std::size_t run = 0;  // the start of the bytes not yet given
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    put(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': put("\\\""); break;
      case '\\': put("\\\\"); break;
      case '\b': put("\\b"); break;
      case '\f': put("\\f"); break;
      case '\n': put("\\n"); break;
      case '\r': put("\\r"); break;
      case '\t': put("\\t"); break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        put(std::string_view(escape, sizeof escape));
      }
    }
  }
  put(text.substr(run));
  put("\"");
}

// The items of an array that RapidJSON has opened, copied to the output
// whole. (RapidJSON's own RawValue copies a byte at a time, PutUnsafe in a
// loop, which would double the time of a record.)
class JsonArrayItems : public LineList {
 public:
  explicit JsonArrayItems(BlockWriter& out) : out_(out) {}
  void Clear() override {}
  // A name, written as a JSON string.
  void Add(std::string_view name) override {
    Separate();
    PutJsonString(name, [this](std::string_view piece) { out_.Write(piece); });
  }
  // An item that is JSON already.
  void AddJson(std::string_view item) {
    Separate();
    out_.Write(item);
  }

 private:
  void Separate() {
    if (!first_) out_.Put(',');
    first_ = false;
  }

  BlockWriter& out_;
  bool first_ = true;
};

// Every root-to-leaf path, left to right, as an array of the names' JSON
// strings.
void WritePaths(const Ttree& tree, JsonArrayItems& items) {
  // The links still to enter, the next in preorder on top, each with the
  // length of its parent's part of `path`.
  struct Pending {
    const ptree* node;
    std::size_t parent_length;
  };
  std::vector<Pending> stack{{tree.root, 1}};
  // Room for the longest path there can be, each name in quotes with a
  // comma, taken at once: the pages past the longest path the tree has are
  // never touched, and a long path is never copied as it grows (names with
  // escapes aside).
  std::string path;
  path.reserve(tree.NameLength() + 3 * tree.NodeCount() + 2);
  path += '[';  // the array of the names from the root to here
  while (!stack.empty()) {
    const Pending at = stack.back();
    stack.pop_back();
    path.resize(at.parent_length);
    if (path.size() > 1) path += ',';
    PutJsonString(at.node->name, [&path](std::string_view piece) { path.append(piece); });
    if (!IsChild(at.node->left) && !IsChild(at.node->right)) {
      path += ']';
      items.AddJson(path);
      path.pop_back();
    }
    for (const ptree* child : {at.node->right, at.node->left}) {
      if (IsChild(child)) stack.push_back({child, path.size()});
    }
  }
}

void StartRecord(JsonWriter& writer, std::optional<std::size_t> line) {
  writer.StartObject();
  if (line) {
    writer.Key("line");
    writer.Uint64(*line);
  }
}

}  // namespace

void WriteJsonTree(Ttree& tree, std::optional<std::size_t> line,
                   BlockWriter& out) {
  JsonStream stream(out);
  JsonWriter writer(stream);
  StartRecord(writer, line);
  writer.Key("inorder");
  writer.StartArray();
  JsonArrayItems names(out);
  ListInOrder(&tree, names);
  writer.EndArray();
  writer.Key("paths");
  writer.StartArray();
  JsonArrayItems paths(out);
  WritePaths(tree, paths);
  writer.EndArray();
  writer.EndObject();
  out.Put('\n');
}

void WriteJsonRefusal(std::string_view message, std::optional<std::size_t> line,
                      BlockWriter& out) {
  JsonStream stream(out);
  JsonWriter writer(stream);
  StartRecord(writer, line);
  writer.Key("error");
  writer.String(message.data(), JsonSize(message.size()));
  writer.EndObject();
  out.Put('\n');
}

}  // namespace lab7::cli
