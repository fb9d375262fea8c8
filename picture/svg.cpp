#include "picture/svg.h"

#include "picture/palette.h"
#include <algorithm>
#include <climits>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lab7 {
namespace {

constexpr std::int32_t kCharWidth = 7;  // of an 11-pixel face, roughly
constexpr std::int32_t kMaxUnit = 160;
constexpr std::int32_t kMinUnit = 28;
constexpr std::size_t kEdgesPerPath = 512;

// Characters, not bytes, of a name, so that a name is as wide in the
// window's Windows-1251 picture as in the filter's UTF-8 one.
std::int32_t CharCount(std::string_view name, TreeText::Units units) {
  if (units == TreeText::Units::kWindows1251) {
    return static_cast<std::int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
  }
  std::int32_t count = 0;
  for (const char c : name) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The most characters a node's text shows: what fits the widest unit. A
// longer name shows its first characters, an ellipsis and its length, and
// is whole in the node's <title>.
constexpr std::int32_t kMostShownChars = (kMaxUnit - 12 - 4) / kCharWidth;

// The bytes of the first `chars` characters of `name`.
std::size_t BytesOfChars(std::string_view name, std::int32_t chars, TreeText::Units units) {
  if (units == TreeText::Units::kWindows1251) {
    return std::min<std::size_t>(name.size(), static_cast<std::size_t>(chars));
  }
  std::size_t at = 0;
  for (std::int32_t c = 0; c < chars && at < name.size(); ++c) {
    do ++at;
    while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80);
  }
  return at;
}

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The bytes of `text` escaped as RawWriter::Escaped writes it: a name may be
// as long as the whole input, so room is made for just that.
std::size_t EscapedSize(std::string_view text) {
  std::size_t size = text.size();
  for (const char c : text) {
    if (c == '&') size += 4;
    if (c == '<' || c == '>' || c == '\t') size += 3;
  }
  return size;
}

// Writes into room its owner has made: the hot lines of a large picture.
struct RawWriter {
  char* at;
  void Put(char c) { *at++ = c; }
  void Put(std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  void Number(std::int64_t value) { at = std::to_chars(at, at + 21, value).ptr; }
  // Text content as XML reads it back: the markup characters escaped, a
  // TAB as a reference so that no reader takes it for layout.
  void Escaped(std::string_view text) {
    for (const char c : text) {
      switch (c) {
        case '&': Put("&amp;"); break;
        case '<': Put("&lt;"); break;
        case '>': Put("&gt;"); break;
        case '\t': Put("&#9;"); break;
        default: Put(c);
      }
    }
  }
};

}  // namespace

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

std::int64_t NodeHalfWidth(const TreeLayout& layout, std::uint32_t rank) {
  const std::int32_t shown =
      std::min(CharCount(layout.node(rank)->name, layout.name_units()), kMostShownChars);
  return (std::int64_t{kCharWidth} * shown + 12) / 2;
}

PictureGeometry GeometryOf(const TreeLayout& layout, LayoutKind kind) {
  std::int32_t longest = 1;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    longest = std::max(longest, CharCount(layout.node(r)->name, layout.name_units()));
  }
  PictureGeometry g;
  const auto unit = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{kCharWidth} * longest + 12, kMinUnit, kMaxUnit));
  g.half_unit = (unit + 1) / 2;
  g.level = 48;
  g.margin = g.half_unit + 8;
  g.node_half_height = 10;
  const double width = layout.empty() ? 0 : layout.width(kind);
  g.width = static_cast<std::int32_t>(2 * g.margin + 2 * width * g.half_unit);
  g.height = 2 * g.margin + static_cast<std::int32_t>(layout.levels() == 0 ? 0 : layout.levels() - 1) * g.level;
  return g;
}

void ListSvg(const TreeLayout& layout, LayoutKind kind, LineList& lines,
             const SvgOverlay* overlay) {
  if (layout.empty()) return;
  const PictureGeometry g = GeometryOf(layout, kind);
  std::string line = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  lines.Add(line);
  line = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  AppendAttribute(line, "width", g.width);
  AppendAttribute(line, "height", g.height);
  line += " viewBox=\"0 0 ";
  AppendNumber(line, g.width);
  line += ' ';
  AppendNumber(line, g.height);
  line += "\" xml:space=\"preserve\">";
  lines.Add(line);
  lines.Add("<style>.node text{fill:" + palette::CssRgb(palette::kNodeText) + ";stroke:none}</style>");
  lines.Add("<rect width=\"100%\" height=\"100%\" fill=\"" + palette::CssRgb(palette::kBackground) +
            "\"/>");

  // Edges, down from each node's parent to it, and the stubs, a few
  // hundred to a path, each from its start point by a relative step.
  lines.Add("<g fill=\"none\" stroke=\"" + palette::CssRgb(palette::kEdge) + "\" stroke-width=\"1\">");
  constexpr std::string_view kPathStart = "<path d=\"", kPathEnd = "\"/>";
  constexpr std::size_t kMostPerEdge = 2 * (4 * 21 + 4);  // an edge and a stub
  std::vector<char> path(kPathStart.size() + kEdgesPerPath * kMostPerEdge + kPathEnd.size());
  RawWriter edges{path.data()};
  std::size_t in_path = 0;
  const auto end_path = [&] {
    edges.Put(kPathEnd);
    lines.Add(std::string_view(path.data(), static_cast<std::size_t>(edges.at - path.data())));
    edges.at = path.data();
    in_path = 0;
  };
  const std::int64_t stub_x = g.half_unit * 3 / 4, stub_y = g.level * 2 / 5;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    if (in_path == 0) edges.Put(kPathStart);
    const std::int64_t x = g.X(layout, kind, r), y = g.Y(layout, r);
    if (const std::uint32_t p = layout.parent(r); p != kNoRank) {
      const std::int64_t px = g.X(layout, kind, p);
      edges.Put('M');
      edges.Number(px);
      edges.Put(' ');
      edges.Number(y - g.level);
      edges.Put('l');
      edges.Number(x - px);
      edges.Put(' ');
      edges.Number(g.level);
    }
    const bool has_left = layout.left(r) != kNoRank, has_right = layout.right(r) != kNoRank;
    if (has_left != has_right) {
      // Toward the empty side, with a short bar across its end.
      edges.Put('M');
      edges.Number(x);
      edges.Put(' ');
      edges.Number(y);
      edges.Put('l');
      edges.Number(has_left ? stub_x : -stub_x);
      edges.Put(' ');
      edges.Number(stub_y);
      edges.Put("m-3 0h6");
    }
    if (++in_path == kEdgesPerPath) end_path();
  }
  if (in_path != 0) end_path();
  lines.Add("</g>");
  if (overlay != nullptr) overlay->UnderNodes(g, lines);

  lines.Add("<g font-family=\"Liberation Sans, Arial, sans-serif\" font-size=\"11\" "
            "text-anchor=\"middle\" fill=\"" + palette::CssRgb(palette::kNodeFill) +
            "\" stroke=\"" + palette::CssRgb(palette::kEdge) + "\">");
  std::vector<char> node;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const std::string_view name = layout.node(r)->name;
    // A short name has room for its longest escape, "&amp;" for every
    // byte; a long one is counted, not to need five times its size.
    const std::size_t most =
        220 + 2 * (name.size() < 4096 ? 5 * name.size() : EscapedSize(name));
    if (node.size() < most) node.resize(most);
    RawWriter out{node.data()};
    const std::int64_t x = g.X(layout, kind, r), y = g.Y(layout, r);
    out.Put("<g class=\"node\"><ellipse cx=\"");
    out.Number(x);
    out.Put("\" cy=\"");
    out.Number(y);
    out.Put("\" rx=\"");
    out.Number(NodeHalfWidth(layout, r));
    out.Put("\" ry=\"");
    out.Number(g.node_half_height);
    out.Put("\"/><text x=\"");
    out.Number(x);
    out.Put("\" y=\"");
    out.Number(y + 4);
    out.Put("\">");
    const std::int32_t chars = CharCount(layout.node(r)->name, layout.name_units());
    if (chars <= kMostShownChars) {
      out.Escaped(name);
      out.Put("</text></g>");
    } else {
      // "first characters… (length)", in as many characters as fit.
      char length[24];
      const std::size_t digits =
          static_cast<std::size_t>(std::to_chars(length, length + sizeof length, chars).ptr - length);
      const auto kept = static_cast<std::int32_t>(kMostShownChars - 3 - digits);
      out.Escaped(name.substr(0, BytesOfChars(name, kept, layout.name_units())));
      out.Put(layout.name_units() == TreeText::Units::kUtf8 ? "\xe2\x80\xa6 (" : "\x85 (");
      out.Put(std::string_view(length, digits));
      out.Put(")</text><title>");
      out.Escaped(name);
      out.Put("</title></g>");
    }
    lines.Add(std::string_view(node.data(), static_cast<std::size_t>(out.at - node.data())));
  }
  lines.Add("</g>");
  if (overlay != nullptr) overlay->OverNodes(g, lines);
  lines.Add("</svg>");
}

}  // namespace lab7
