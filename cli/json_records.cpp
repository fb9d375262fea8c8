#include "cli/json_records.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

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

using JsonWriter = rapidjson::Writer<JsonStream>;

rapidjson::SizeType JsonSize(std::size_t size) {
  return static_cast<rapidjson::SizeType>(size);
}

// Replaces each name by its JSON string, quotes included, as RapidJSON
// writes it.
void NamesToJson(Ttree& tree) {
  rapidjson::StringBuffer quoted;
  rapidjson::Writer<rapidjson::StringBuffer> writer(quoted);
  tree.ForEachNode([&](ptree& node) {
    quoted.Clear();
    writer.Reset(quoted);
    writer.String(node.name.data(), JsonSize(node.name.size()));
    node.name.assign(quoted.GetString(), quoted.GetSize());
  });
}

// The items of an array that RapidJSON has opened, each already JSON: they
// are copied to the output whole. (RapidJSON's own RawValue copies them a
// byte at a time, PutUnsafe in a loop, which would double the time of a
// record.)
class JsonArrayItems : public LineList {
 public:
  explicit JsonArrayItems(BlockWriter& out) : out_(out) {}
  void Clear() override {}
  void Add(std::string_view item) override {
    if (!first_) out_.Put(',');
    first_ = false;
    out_.Write(item);
  }

 private:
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
  std::string path = "[";  // the array of the names from the root to here
  while (!stack.empty()) {
    const Pending at = stack.back();
    stack.pop_back();
    path.resize(at.parent_length);
    if (path.size() > 1) path += ',';
    path += at.node->name;
    if (!IsChild(at.node->left) && !IsChild(at.node->right)) {
      path += ']';
      items.Add(path);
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
  NamesToJson(tree);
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
