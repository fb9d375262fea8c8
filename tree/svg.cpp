/*
 * Draws a laid-out tree as an SVG document, handed line by line to a LineList. GeometryOf scales
 * the layout's units to pixels by the longest name; ListSvg takes its coordinates from that one
 * geometry and passes it to the overlay, so that the parts line up. The order of output matters,
 * since later SVG elements paint over earlier ones: background, edges, the overlay's lower part,
 * nodes, the overlay's upper part. The ellipses thus hide the edge ends that run to their centres.
 */
#include "tree/svg.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace lab7 {
namespace {

constexpr std::int32_t kCharWidth = 7;  // of an 11-pixel face, roughly
constexpr std::int32_t kMaxUnit = 160;
constexpr std::int32_t kMinUnit = 28;
constexpr std::size_t kEdgesPerPath = 512;

// Characters, not bytes, of a UTF-8 name; a Windows-1251 one counts a
// little short, which only narrows its ellipse.
std::int32_t CharCount(const std::string& name) {
  std::int32_t count = 0;
  // Continuation bytes, 10xxxxxx, are skipped: the two bytes D0 96 count as one character.
  for (const char c : name) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void AppendNumber(std::string& out, std::int64_t value) {
  // An int64_t takes at most 20 characters with its sign, so to_chars cannot run out of room and
  // its error code goes unread.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

// Text content as XML reads it back: the markup characters escaped, a TAB
// as a reference so that no reader takes it for layout.
void AppendEscaped(std::string& out, const std::string& text) {
  // Quotation marks stay as they are, so the result fits element content but not an attribute
  // value.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
}

}  // namespace

// Unlike the unit in GeometryOf, this is not clamped: a name of 30 characters gives 222 / 2 = 111,
// past the 80 that a half unit can reach.
std::int64_t NodeHalfWidth(const TreeLayout& layout, std::uint32_t rank) {
  return (kCharWidth * CharCount(layout.node(rank)->name) + 12) / 2;
}

PictureGeometry GeometryOf(const TreeLayout& layout, LayoutKind kind) {
  std::int32_t longest = 1;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    longest = std::max(longest, CharCount(layout.node(r)->name));
  }
  PictureGeometry g;
  // Longest names of 1, 10 and 30 characters give 19, 82 and 222, clamped to 28, 82 and 160.
  const std::int32_t unit = std::clamp(kCharWidth * longest + 12, kMinUnit, kMaxUnit);
  g.half_unit = (unit + 1) / 2;
  g.level = 48;
  g.margin = g.half_unit + 8;
  g.node_half_height = 10;
  const double width = layout.empty() ? 0 : layout.width(kind);
  // One layout unit is two half units: with half_unit 41 and margin 49, a width of 1.5 gives 98 +
  // 123 = 221 pixels.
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
  // Names would otherwise inherit the fill and stroke that the node group sets for its ellipses.
  lines.Add("<style>.node text{fill:black;stroke:none}</style>");
  lines.Add("<rect width=\"100%\" height=\"100%\" fill=\"rgb(192,220,192)\"/>");

  // Edges, up from each node to its parent, and the stubs, a few hundred
  // to a path.
  lines.Add("<g fill=\"none\" stroke=\"black\" stroke-width=\"1\">");
  line.clear();
  std::size_t in_path = 0;
  const auto segment = [&](std::int64_t x, std::int64_t y, std::int64_t to_x, std::int64_t to_y) {
    if (in_path == 0) line = "<path d=\"";
    line += 'M';
    AppendNumber(line, x);
    line += ' ';
    AppendNumber(line, y);
    line += 'L';
    AppendNumber(line, to_x);
    line += ' ';
    AppendNumber(line, to_y);
    // 600 segments make a path of 512 here and one of 88 after the loop.
    if (++in_path == kEdgesPerPath) {
      line += "\"/>";
      lines.Add(line);
      in_path = 0;
    }
  };
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const std::int64_t x = g.X(layout, kind, r), y = g.Y(layout, r);
    if (const std::uint32_t p = layout.parent(r); p != kNoNode) {
      segment(g.X(layout, kind, p), g.Y(layout, p), x, y);
    }
    const bool has_left = layout.left(r) != kNoNode, has_right = layout.right(r) != kNoNode;
    // Only a node with exactly one child gets a stub, on the side of the missing one. With
    // half_unit 41 it ends 30 pixels aside and 19 down, in a short crossbar.
    if (has_left != has_right) {
      const std::int64_t side = has_left ? 1 : -1;
      const std::int64_t end_x = x + side * g.half_unit * 3 / 4, end_y = y + g.level * 2 / 5;
      segment(x, y, end_x, end_y);
      segment(end_x - 3, end_y, end_x + 3, end_y);
    }
  }
  if (in_path != 0) {
    line += "\"/>";
    lines.Add(line);
  }
  lines.Add("</g>");
  if (overlay != nullptr) overlay->UnderNodes(g, lines);

  lines.Add("<g font-family=\"Liberation Sans, Arial, sans-serif\" font-size=\"11\" "
            "text-anchor=\"middle\" fill=\"rgb(255,251,240)\" stroke=\"black\">");
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const std::string& name = layout.node(r)->name;
    const std::int64_t x = g.X(layout, kind, r), y = g.Y(layout, r);
    line = "<g class=\"node\"><ellipse";
    AppendAttribute(line, "cx", x);
    AppendAttribute(line, "cy", y);
    AppendAttribute(line, "rx", NodeHalfWidth(layout, r));
    AppendAttribute(line, "ry", g.node_half_height);
    line += "/><text";
    AppendAttribute(line, "x", x);
    // SVG places text by its baseline, so it goes a little below the centre to look centred.
    AppendAttribute(line, "y", y + 4);
    line += '>';
    AppendEscaped(line, name);
    line += "</text></g>";
    lines.Add(line);
  }
  lines.Add("</g>");
  if (overlay != nullptr) overlay->OverNodes(g, lines);
  lines.Add("</svg>");
}

}  // namespace lab7
