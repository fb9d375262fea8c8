#include "window/tree_window/tree_export.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "text/cp1251.h"
#include "tree/output.h"
#include "picture/in_sight.h"
#include "picture/svg.h"
#include "window/tree_window/palette_colour.h"
#include "window/tree_window/tree_view.h"

namespace {

// Why the last call on `file` failed. The file's own text is not always set
// when its buffer's write fails; the system's is.
QString SystemReason(const QFileDevice& file) {
  return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
}

// Hands every byte on to `file`, or fails. A full disk takes what fits of a
// write and refuses only the next one: the rest of a write cut short is
// asked for again, so that the refusal, with the system's reason, reaches
// the file, which then will not commit. The PDF engine writes its pages in
// one call and does not look at what the call took.
class WholeWrites : public QIODevice {
 public:
  explicit WholeWrites(QSaveFile& file) : file_(file) { open(QIODevice::WriteOnly); }

  // Why the first write failed, or empty.
  const QString& reason() const { return reason_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    for (qint64 done = 0; done < size;) {
      errno = 0;
      const qint64 wrote = file_.write(data + done, size - done);
      if (wrote <= 0) {
        if (reason_.isEmpty()) reason_ = SystemReason(file_);
        setErrorString(reason_);
        return -1;
      }
      done += wrote;
    }
    return size;
  }

 private:
  QSaveFile& file_;
  QString reason_;
};

// The SVG's lines, from the window's Windows-1251 into UTF-8: the markup is
// ASCII, so only the names change.
class Utf8File : public lab7::LineList {
 public:
  explicit Utf8File(QIODevice& file) : file_(file) {}
  void Clear() override {}
  void Add(std::string_view line) override {
    if (failed_) return;
    utf8_.clear();
    lab7::AppendUtf8(line, utf8_);
    utf8_ += '\n';
    if (file_.write(utf8_.data(), qint64(utf8_.size())) != qint64(utf8_.size())) failed_ = true;
  }

 private:
  QIODevice& file_;
  std::string utf8_;
  bool failed_ = false;
};

QString Failed(const QString& file, const QString& why) {
  return QString("Не удалось сохранить «%1»: %2").arg(QFileInfo(file).fileName(), why);
}

// A file saved whole or not at all: written to a temporary file beside it
// through WholeWrites, and put in its place only if the system took all of
// it, so that a cut picture never replaces a whole one. Each failure is
// the Russian message of Failed in `error`.
class SavedFile {
 public:
  explicit SavedFile(const QString& file) : name_(file), out_(file), whole_(out_) {}

  bool Open(QString* error) {
    if (out_.open(QIODevice::WriteOnly)) return true;
    *error = Failed(name_, out_.errorString());
    return false;
  }
  QIODevice& device() { return whole_; }
  // Leaves the file as it was, with `why` (or the file's own error, when
  // empty) as the message, unless a write failed first, whose reason the
  // message then names.
  bool Cancel(const QString& why, QString* error) {
    const QString reason = !whole_.reason().isEmpty() ? whole_.reason()
                           : why.isEmpty()            ? out_.errorString()
                                                      : why;
    out_.cancelWriting();
    *error = Failed(name_, reason);
    return false;
  }
  bool Commit(QString* error) {
    if (!whole_.reason().isEmpty()) return Cancel({}, error);
    errno = 0;
    if (!out_.flush()) return Cancel(SystemReason(out_), error);
    if (out_.size() != out_.pos()) return Cancel("файл записан не полностью.", error);
    if (!out_.commit()) {
      *error = Failed(name_, out_.errorString());
      return false;
    }
    return true;
  }

 private:
  QString name_;
  QSaveFile out_;
  WholeWrites whole_;
};

bool SaveSvg(const lab7::TreeLayout& layout, lab7::LayoutKind kind, const QString& file,
             QString* error) {
  SavedFile out(file);
  if (!out.Open(error)) return false;
  Utf8File lines(out.device());
  lab7::ListSvg(layout, kind, lines);
  return out.Commit(error);
}

// The PDF's pages: the whole tree on one page where its names can be read
// there, else a poster of pages at a scale they can, and never more pages
// than kMostPages (smaller then, as the window's level of detail draws it).
struct PdfPages {
  double scale;               // of the picture's geometry, in points
  double width, height;       // of a page, in points
  std::uint32_t columns, rows;
};

PdfPages PagesOf(const lab7::PictureGeometry& g) {
  constexpr double kLargestPage = 14400;  // points, 200 inches
  constexpr double kLegibleScale = 0.5;   // names of 5.5 points
  constexpr double kMostPages = 400;
  const auto pages = [&](double scale) {
    return std::ceil(g.width * scale / kLargestPage) * std::ceil(g.height * scale / kLargestPage);
  };
  const double fit = std::min({1.0, kLargestPage / g.width, kLargestPage / g.height});
  double scale = std::max(fit, kLegibleScale);
  while (scale > fit && pages(scale) > kMostPages) scale = std::max(fit, scale * 0.8);
  PdfPages p;
  p.scale = scale;
  p.width = std::max(1.0, std::min(kLargestPage, g.width * scale));
  p.height = std::max(1.0, std::min(kLargestPage, g.height * scale));
  p.columns = static_cast<std::uint32_t>(std::ceil(g.width * scale / p.width));
  p.rows = static_cast<std::uint32_t>(std::ceil(g.height * scale / p.height));
  return p;
}

// The whole tree at the SVG's geometry, on the pages PagesOf gives, with
// its stubs; a note says when it takes more than one page.
bool SavePdf(const TreeView& view, const lab7::TreeLayout& layout, lab7::LayoutKind kind,
             const QString& file, QString* error, QString* note) {
  const lab7::PictureGeometry g = lab7::GeometryOf(layout, kind);
  const PdfPages pages = PagesOf(g);
  SavedFile out(file);
  if (!out.Open(error)) return false;
  QPdfWriter pdf(&out.device());
  pdf.setResolution(72);
  pdf.setTitle("Дерево");
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setPageSize(QPageSize(QSizeF(pages.width, pages.height), QPageSize::Point));
  QPainter painter;
  if (!painter.begin(&pdf)) {
    *error = Failed(file, "файл не открывается для записи.");
    return false;
  }
  QFont face = view.font();
  face.setPixelSize(11);
  painter.setFont(face);
  const QFontMetricsF metrics(face);
  // Scaled down, a tree is drawn as the window draws it: the first node of
  // each quarter point of its level, a level a quarter point, and names
  // only where they can be read.
  constexpr double kColumnsPerPoint = 4;
  const double columns = kColumnsPerPoint * pages.scale;  // a pixel of the geometry's
  const lab7::DetailGrid grid{g.margin * columns, 2.0 * g.half_unit * columns, g.level * columns};
  const bool named = pages.scale >= 0.3;
  const double unit = 2.0 * g.half_unit;  // geometry pixels a layout unit
  const double page_units = pages.width / pages.scale / unit;
  const std::int64_t stub_x = g.half_unit * 3 / 4, stub_y = g.level * 2 / 5;
  // Each edge on every column of pages it crosses, as a node of it may lie
  // on neither.
  std::vector<std::vector<std::uint32_t>> edges_of(pages.columns);
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const std::uint32_t p = layout.parent(r);
    if (p == lab7::kNoRank) continue;
    const double a = (g.X(layout, kind, r) * pages.scale) / pages.width;
    const double b = (g.X(layout, kind, p) * pages.scale) / pages.width;
    const auto first = static_cast<std::uint32_t>(std::max(0.0, std::floor(std::min(a, b))));
    const auto last = std::min<std::uint32_t>(pages.columns - 1,
                                              static_cast<std::uint32_t>(std::max(a, b)));
    for (std::uint32_t c = first; c <= last; ++c) edges_of[c].push_back(r);
  }
  std::vector<QLineF> lines;
  std::vector<std::uint32_t> drawn;
  for (std::uint32_t row = 0; row < pages.rows; ++row) {
    for (std::uint32_t column = 0; column < pages.columns; ++column) {
      if ((row != 0 || column != 0) && !pdf.newPage()) {
        return out.Cancel("не удалось записать файл.", error);
      }
      painter.save();
      painter.translate(-column * pages.width, -row * pages.height);
      painter.scale(pages.scale, pages.scale);
      painter.fillRect(QRectF(0, 0, g.width, g.height), PaletteColour(lab7::palette::kBackground));
      painter.setPen(QPen(PaletteColour(lab7::palette::kEdge), 1));
      lines.clear();
      // A layout unit either side of the page, for the nodes' boxes.
      const double x0 = (column * page_units) - g.margin / unit - 1;
      const double x1 = x0 + page_units + 2 * g.margin / unit + 2;
      drawn.clear();
      for (std::uint32_t d = 0; d < layout.levels(); d += lab7::LevelStep(grid)) {
        const double y = g.Y(layout, layout.level(d).front()) * pages.scale;
        if (y < row * pages.height - g.level || y > (row + 1) * pages.height + g.level) continue;
        lab7::NodesInSight(layout, kind, d, x0, x1, grid, drawn);
      }
      for (const std::uint32_t r : edges_of[column]) {
        const std::uint32_t p = layout.parent(r);
        lines.emplace_back(g.X(layout, kind, p), g.Y(layout, p), g.X(layout, kind, r),
                           g.Y(layout, r));
      }
      // A lone child's empty side: a short stroke toward it, barred.
      for (const std::uint32_t r : drawn) {
        const bool has_left = layout.left(r) != lab7::kNoRank;
        if (has_left == (layout.right(r) != lab7::kNoRank)) continue;
        const double x = g.X(layout, kind, r), y = g.Y(layout, r);
        const double ex = x + (has_left ? stub_x : -stub_x), ey = y + stub_y;
        lines.emplace_back(x, y, ex, ey);
        lines.emplace_back(ex - 3, ey, ex + 3, ey);
      }
      painter.drawLines(lines.data(), int(lines.size()));
      painter.setBrush(PaletteColour(lab7::palette::kNodeFill));
      for (const std::uint32_t r : drawn) {
        const QString name = named ? view.NameOf(r) : QString();
        const double half = named ? metrics.horizontalAdvance(name) / 2 + 5 : g.node_half_height;
        const QRectF box(g.X(layout, kind, r) - half, g.Y(layout, r) - g.node_half_height,
                         2 * half, 2 * g.node_half_height);
        painter.drawEllipse(box);
        if (named) painter.drawText(box, Qt::AlignCenter, name);
      }
      painter.restore();
    }
  }
  if (!painter.end()) return out.Cancel("не удалось записать файл.", error);
  if (!out.Commit(error)) return false;
  if (note != nullptr && pages.columns * pages.rows > 1) {
    *note = QString("Дерево не помещается на один лист, на котором читались бы имена: "
                    "«%1» — плакат из %2 листов (%3 × %4 по %5 × %6 дюймов), в масштабе %7 %.")
                .arg(QFileInfo(file).fileName())
                .arg(pages.columns * pages.rows)
                .arg(pages.columns)
                .arg(pages.rows)
                .arg(std::lround(pages.width / 72))
                .arg(std::lround(pages.height / 72))
                .arg(std::lround(pages.scale * 100));
  }
  return true;
}

}  // namespace

bool SaveTreePicture(TreeView& view, const lab7::TreeLayout& layout, const QString& file,
                     QString* error, QString* note) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  try {
    if (suffix == "svg") return SaveSvg(layout, view.kind(), file, error);
    if (suffix == "pdf") return SavePdf(view, layout, view.kind(), file, error, note);
    if (suffix != "png") {
      *error = Failed(file, "сохраняются только файлы .png, .svg и .pdf.");
      return false;
    }
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view.Render(painter, image.rect());
    painter.end();
    SavedFile out(file);
    if (!out.Open(error)) return false;
    if (!image.save(&out.device(), "PNG")) return out.Cancel({}, error);
    return out.Commit(error);
  } catch (const std::bad_alloc&) {
    *error = Failed(file, "не хватило памяти.");
    return false;
  }
}
