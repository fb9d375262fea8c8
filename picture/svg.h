// The whole tree as an SVG picture, laid out by picture/layout.h, written as
// plain text lines so that the filter needs no graphics library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picture/layout.h"
#include "tree/output.h"

namespace lab7 {

// Where a picture of the whole tree puts things, in pixels: the SVG and the
// window's PDF share it.
struct PictureGeometry {
  std::int32_t half_unit;  // a half unit across
  std::int32_t level;      // a level down
  std::int32_t margin;     // around the tree
  std::int32_t width, height;
  std::int32_t node_half_height;  // of a node's ellipse

  std::int64_t X(const TreeLayout& layout, LayoutKind kind, std::uint32_t rank) const {
    const std::int64_t x2 = kind == LayoutKind::kTidy ? layout.tidy_x2(rank) : 2 * std::int64_t{rank};
    return margin + x2 * half_unit;
  }
  std::int64_t Y(const TreeLayout& layout, std::uint32_t rank) const {
    return margin + std::int64_t{layout.depth(rank)} * level;
  }
};

// Appends ` name="value"` to an element being written, as the picture's own
// elements and its overlays give their coordinates.
void AppendAttribute(std::string& out, std::string_view name, std::int64_t value);

// Half the width of a node's ellipse, which fits the text it shows: the
// name, or for a name too long for the widest unit its first characters.
std::int64_t NodeHalfWidth(const TreeLayout& layout, std::uint32_t rank);

// A unit wide enough for most names of `layout`, judged by their length.
PictureGeometry GeometryOf(const TreeLayout& layout, LayoutKind kind);

// What another part draws into the picture: its elements after the edges
// (under the nodes) and after the nodes (over them), in the picture's
// coordinates.
class SvgOverlay {
 public:
  virtual ~SvgOverlay() = default;
  virtual void UnderNodes(const PictureGeometry& geometry, LineList& lines) const = 0;
  virtual void OverNodes(const PictureGeometry& geometry, LineList& lines) const = 0;
};

// Appends an SVG document of `layout` in `kind` to `lines`: the edges, a
// short stub on a lone child's empty side, and one <g class="node"> per
// node, in symmetric order, holding an ellipse and a <text> with the name
// (its bytes as they are, XML-escaped: UTF-8 for a UTF-8 tree), and what
// `overlay` adds. A name too long for the widest unit shows its first
// characters, "…" and its length in characters, and is whole in a <title>
// of its node, so that no two names overlap. Nothing for an empty layout.
void ListSvg(const TreeLayout& layout, LayoutKind kind, LineList& lines,
             const SvgOverlay* overlay = nullptr);

}  // namespace lab7
