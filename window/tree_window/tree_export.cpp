#include "window/tree_window/tree_export.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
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

 public:
  // Why the first write failed, or empty.
  const QString& reason() const { return reason_; }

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

// Puts what was written in the file's place, unless the system took less of
// it: a cut picture must not replace a whole one.
bool CommitWhole(QSaveFile& out, const WholeWrites& whole, const QString& file,
                 QString* error) {
  if (!whole.reason().isEmpty()) {
    out.cancelWriting();
    *error = Failed(file, whole.reason());
    return false;
  }
  errno = 0;
  if (!out.flush()) {
    *error = Failed(file, SystemReason(out));
    out.cancelWriting();
    return false;
  }
  if (out.size() != out.pos()) {
    out.cancelWriting();
    *error = Failed(file, "файл записан не полностью.");
    return false;
  }
  if (!out.commit()) {
    *error = Failed(file, out.errorString());
    return false;
  }
  return true;
}

bool SaveSvg(const lab7::TreeLayout& layout, lab7::LayoutKind kind, const QString& file,
             QString* error) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    *error = Failed(file, out.errorString());
    return false;
  }
  WholeWrites whole(out);
  Utf8File lines(whole);
  lab7::ListSvg(layout, kind, lines);
  return CommitWhole(out, whole, file, error);
}

// The whole tree on one page, at the SVG's geometry, scaled down to the
// largest page a PDF holds; every node while it fits at full size.
bool SavePdf(const TreeView& view, const lab7::TreeLayout& layout, lab7::LayoutKind kind,
             const QString& file, QString* error) {
  const lab7::PictureGeometry g = lab7::GeometryOf(layout, kind);
  constexpr double kLargestPage = 14400;  // points, 200 inches
  const double scale = std::min({1.0, kLargestPage / g.width, kLargestPage / g.height});
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    *error = Failed(file, out.errorString());
    return false;
  }
  WholeWrites whole(out);
  QPdfWriter pdf(&whole);
  pdf.setResolution(72);
  pdf.setTitle("Дерево");
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setPageSize(QPageSize(QSizeF(std::max(1.0, g.width * scale), std::max(1.0, g.height * scale)),
                            QPageSize::Point));
  QPainter painter;
  if (!painter.begin(&pdf)) {
    *error = Failed(file, "файл не открывается для записи.");
    return false;
  }
  painter.scale(scale, scale);
  painter.fillRect(QRectF(0, 0, g.width, g.height), PaletteColour(lab7::palette::kBackground));
  painter.setPen(QPen(PaletteColour(lab7::palette::kEdge), 1));
  QFont face = view.font();
  face.setPixelSize(11);
  painter.setFont(face);
  const QFontMetricsF metrics(face);
  // A tree scaled down to the page is drawn as the window draws it: the
  // first node of each quarter point of its level, a level a quarter point,
  // and names only where they can be read.
  constexpr double kColumnsPerPoint = 4;
  const double columns = kColumnsPerPoint * scale;  // a pixel of the geometry's
  const lab7::DetailGrid grid{g.margin * columns, 2.0 * g.half_unit * columns, g.level * columns};
  const bool named = scale >= 0.3;
  std::vector<QLineF> edges;
  std::vector<std::uint32_t> drawn;
  for (std::uint32_t d = 0; d < layout.levels(); d += lab7::LevelStep(grid)) {
    const std::size_t from = drawn.size();
    lab7::NodesInSight(layout, kind, d, -1, layout.width(kind) + 1, grid, drawn);
    for (std::size_t i = from; i < drawn.size(); ++i) {
      const std::uint32_t r = drawn[i];
      if (const std::uint32_t p = layout.parent(r); p != lab7::kNoRank) {
        edges.emplace_back(g.X(layout, kind, p), g.Y(layout, p), g.X(layout, kind, r),
                           g.Y(layout, r));
      }
    }
  }
  painter.drawLines(edges.data(), int(edges.size()));
  painter.setBrush(PaletteColour(lab7::palette::kNodeFill));
  for (const std::uint32_t r : drawn) {
    const QString name = named ? view.NameOf(r) : QString();
    const double half = named ? metrics.horizontalAdvance(name) / 2 + 5 : g.node_half_height;
    const QRectF box(g.X(layout, kind, r) - half, g.Y(layout, r) - g.node_half_height, 2 * half,
                     2 * g.node_half_height);
    painter.drawEllipse(box);
    if (named) painter.drawText(box, Qt::AlignCenter, name);
  }
  if (!painter.end() && whole.reason().isEmpty()) {
    out.cancelWriting();
    *error = Failed(file, "не удалось записать файл.");
    return false;
  }
  return CommitWhole(out, whole, file, error);
}

}  // namespace

bool SaveTreePicture(TreeView& view, const lab7::TreeLayout& layout, const QString& file,
                     QString* error) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  try {
    if (suffix == "svg") return SaveSvg(layout, view.kind(), file, error);
    if (suffix == "pdf") return SavePdf(view, layout, view.kind(), file, error);
    if (suffix != "png") {
      *error = Failed(file, "сохраняются только файлы .png, .svg и .pdf.");
      return false;
    }
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view.Render(painter, image.rect());
    painter.end();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
      *error = Failed(file, out.errorString());
      return false;
    }
    WholeWrites whole(out);
    if (!image.save(&whole, "PNG") && whole.reason().isEmpty()) {
      out.cancelWriting();
      *error = Failed(file, out.errorString());
      return false;
    }
    return CommitWhole(out, whole, file, error);
  } catch (const std::bad_alloc&) {
    *error = Failed(file, "не хватило памяти.");
    return false;
  }
}
