/*
 * Saves a drawing of a tree as SVG, PDF or PNG, chosen by the file's suffix. SVG and PDF are drawn
 * from the layout's geometry and hold the whole tree, while PNG is rendered by the view at its
 * viewport's size. SVG and PNG go through QSaveFile, which replaces an existing file only at
 * commit; PDF is written straight to its path. A failure returns false with a message in *error,
 * which success leaves untouched.
 */
#include "window/picture/tree_export.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <exception>
#include <string>

#include "text/cp1251.h"
#include "tree/output.h"
#include "tree/svg.h"
#include "window/picture/tree_view.h"

namespace {

// The SVG's lines, from the window's Windows-1251 into UTF-8: the markup is
// ASCII, so only the names change.
class Utf8File : public lab7::LineList {
 public:
  explicit Utf8File(QSaveFile& file) : file_(file) {}
  void Clear() override {}
  // Add returns nothing, so a short write is remembered in failed_ for SaveSvg to check at the
  // end. utf8_ is a member so that its buffer serves line after line.
  void Add(std::string_view line) override {
    utf8_.clear();
    lab7::AppendUtf8(line, utf8_);
    utf8_ += '\n';
    if (file_.write(utf8_.data(), qint64(utf8_.size())) != qint64(utf8_.size())) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  QSaveFile& file_;
  std::string utf8_;
  bool failed_ = false;
};

QString Failed(const QString& file, const QString& why) {
  return QString("Не удалось сохранить «%1»: %2").arg(QFileInfo(file).fileName(), why);
}

bool SaveSvg(const lab7::TreeLayout& layout, lab7::LayoutKind kind, const QString& file,
             QString* error) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    *error = Failed(file, out.errorString());
    return false;
  }
  Utf8File lines(out);
  lab7::ListSvg(layout, kind, lines);
  // The order matters: after a failed write commit is not reached, and QSaveFile drops its
  // temporary file, leaving the old one as it was.
  if (lines.failed() || !out.commit()) {
    *error = Failed(file, out.errorString());
    return false;
  }
  return true;
}

// The whole tree on one page, at the SVG's geometry, scaled down to the
// largest page a PDF holds.
bool SavePdf(const TreeView& view, const lab7::TreeLayout& layout, lab7::LayoutKind kind,
             const QString& file, QString* error) {
  const lab7::PictureGeometry g = lab7::GeometryOf(layout, kind);
  constexpr double kLargestPage = 14400;  // points, 200 inches
  // The 1.0 keeps small trees from being enlarged. A picture 28800 by 1000 gets min(1, 0.5, 14.4)
  // = 0.5, so a page of 14400 by 500 points.
  const double scale = std::min({1.0, kLargestPage / g.width, kLargestPage / g.height});
  QPdfWriter pdf(file);
  // At 72 dots per inch one painter unit is one point, the unit of the page size below.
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
  // From here on coordinates are the geometry's own, unscaled.
  painter.scale(scale, scale);
  painter.fillRect(QRectF(0, 0, g.width, g.height), QColor(192, 220, 192));
  painter.setPen(QPen(Qt::black, 1));
  std::vector<QLineF> edges;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const std::uint32_t p = layout.parent(r);
    if (p == lab7::kNoNode) continue;
    edges.emplace_back(g.X(layout, kind, p), g.Y(layout, p), g.X(layout, kind, r), g.Y(layout, r));
  }
  // Edges come before the nodes, whose filled ellipses then cover the line ends.
  painter.drawLines(edges.data(), int(edges.size()));
  QFont face = view.font();
  face.setPixelSize(11);
  painter.setFont(face);
  const QFontMetricsF metrics(face);
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const QString name = view.NameOf(r);
    // Leaves 5 units on either side of the name: one 40 wide gets half = 25 and an ellipse 50
    // wide.
    const double half = metrics.horizontalAdvance(name) / 2 + 5;
    const QRectF box(g.X(layout, kind, r) - half, g.Y(layout, r) - g.node_half_height, 2 * half,
                     2 * g.node_half_height);
    painter.setBrush(QColor(255, 251, 240));
    painter.drawEllipse(box);
    painter.drawText(box, Qt::AlignCenter, name);
  }
  if (!painter.end()) {
    *error = Failed(file, "не удалось записать файл.");
    return false;
  }
  return true;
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
    // Each step runs only if the one before it succeeded, so a picture that fails to encode is
    // never committed.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
      *error = Failed(file, out.errorString());
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    *error = Failed(file, "не хватило памяти.");
    return false;
  }
}
