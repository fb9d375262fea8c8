/*
 * Makes the clipboard text of a selected part of the listing at the moment it is asked for.
 * retrieveData turns down other formats, then has Utf8 walk the lines from from_ to to_, gathering
 * Windows-1251 bytes in a block that flush converts and appends. Both formats give the same text.
 */
#include "window/listing_mime_data.h"

#include <string>

#include "text/cp1251.h"

namespace {
const QString kPlainText = "text/plain";
const QString kPlainUtf8 = "text/plain;charset=utf-8";
// Windows-1251 bytes converted at a time, and taken from a long line at a time.
constexpr std::uint64_t kChunkBytes = 1 << 20;
}  // namespace

ListingMimeData::ListingMimeData(std::shared_ptr<const FrontCodedLines> lines,
                                 ListingPos from, ListingPos to)
    : lines_(std::move(lines)), from_(from), to_(to) {}

QStringList ListingMimeData::formats() const { return {kPlainText, kPlainUtf8}; }

bool ListingMimeData::hasFormat(const QString& mime_type) const {
  return mime_type == kPlainText || mime_type == kPlainUtf8;
}

QVariant ListingMimeData::retrieveData(const QString& mime_type, QMetaType type) const {
  if (!hasFormat(mime_type)) return {};
  const QByteArray utf8 = Utf8();
  if (type.id() == QMetaType::QString) return QString::fromUtf8(utf8);
  return utf8;
}

QByteArray ListingMimeData::Utf8() const {
  QByteArray out;
  // An empty listing has no last line: LineCount() - 1 below would wrap round.
  if (lines_->LineCount() == 0) return out;
  std::string chunk;  // Windows-1251, converted a block at a time
  auto flush = [&] {
    const std::string utf8 = lab7::ToUtf8(chunk);
    out.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
    chunk.clear();
  };
  for (std::uint64_t line = from_.line; line <= to_.line; ++line) {
    if (line > from_.line) chunk += '\n';
    const std::uint64_t first = line == from_.line ? from_.col : 0;
    const std::uint64_t last = line == to_.line ? to_.col : lines_->LineLength(line);
    // Long lines go in pieces, so a block stays small.
    for (std::uint64_t at = first; at < last; at += kChunkBytes) {
      lines_->CopyChars(line, at, std::min<std::uint64_t>(last, at + kChunkBytes), chunk);
      if (chunk.size() >= kChunkBytes) flush();
    }
  }
  const std::uint64_t last_line = lines_->LineCount() - 1;
  // With lines "ab" and "cde", {0, 1} to {1, 3} gives "b", a line feed, "cde" and a closing line
  // feed; up to {1, 2} there is no closing one. An empty selection gets none either.
  if (from_ != to_ && to_ == ListingPos{last_line, lines_->LineLength(last_line)}) chunk += '\n';
  flush();
  return out;
}
