// The PDF of «Дерево», read back with poppler's tools: a small tree is one
// page, drawn as the SVG is, with the stub on a lone child's empty side; a
// tree too wide for one page whose names can be read is a poster of pages
// of at most 200 inches, at half the SVG's size or more, and the note says
// so.
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <string>

#include "picture/svg.h"
#include "testing/tree_gen.h"
#include "window/tree_window/tree_window.h"
#include "tests/window/tree_window_fixture.h"

namespace {

// What pdfinfo says of `file`: "Pages" and "Page size", say.
QString Info(const QString& file, const QString& field) {
  QProcess info;
  info.start("pdfinfo", {file});
  if (!info.waitForFinished(60000)) return {};
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
    if (line.startsWith(field + ":")) return line.mid(field.size() + 1).trimmed();
  }
  return {};
}

}  // namespace

class TreeExportPdfTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
        QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
      QSKIP("pdfinfo and pdftoppm (poppler-utils) are not installed");
    }
    window_.resize(800, 600);
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }

  // B has only a left child, C only a right one: each gets its stub.
  void aSmallTreeIsOnePageWithItsStubs() {
    QVERIFY(window_.ShowTree(Cp1251("(A(B(D()())())(C()(E()())))")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("дерево.pdf");
    QString error, note;
    QVERIFY2(window_.Save(pdf, &error, &note), qPrintable(error));
    QCOMPARE(Info(pdf, "Pages"), QString("1"));
    QVERIFY(note.isEmpty());

    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", pdf, dir.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    const QImage page(dir.filePath("page.png"));
    QVERIFY(!page.isNull());
    const lab7::TreeLayout& layout = window_.layout();
    const lab7::PictureGeometry g = lab7::GeometryOf(layout, lab7::LayoutKind::kTidy);
    // A dark pixel at the end of each stub, on its bar, where the SVG puts it.
    for (const char* name : {"B", "C"}) {
      const std::uint32_t r = RankOf(*window_.view(), name);
      const bool empty_right = layout.right(r) == lab7::kNoRank;
      const int x = int(g.X(layout, lab7::LayoutKind::kTidy, r) +
                        (empty_right ? 1 : -1) * (g.half_unit * 3 / 4));
      const int y = int(g.Y(layout, r) + g.level * 2 / 5);
      int darkest = 255;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) darkest = std::min(darkest, qGray(page.pixel(x + dx, y + dy)));
      }
      QVERIFY2(darkest < 128, name);
    }
  }

  void aWideTreeIsAPosterOfReadablePages() {
    QVERIFY(window_.ShowTree(lab7::MakeTreeText(lab7::TreeShape::kRandom, 100'000)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("дерево.pdf");
    QString error, note;
    QVERIFY2(window_.Save(pdf, &error, &note), qPrintable(error));
    const int pages = Info(pdf, "Pages").toInt();
    QVERIFY2(pages > 1, qPrintable(Info(pdf, "Pages")));
    QVERIFY(pages <= 400);
    // "W x H pts": no side over 200 inches, and not a sliver of a point.
    const QStringList size = Info(pdf, "Page size").split(' ');
    QVERIFY(size.size() >= 3);
    QVERIFY(size[0].toDouble() <= 14400 && size[2].toDouble() <= 14400);
    QVERIFY(size[2].toDouble() >= 200);
    QVERIFY2(note.contains(QString("плакат из %1 листов").arg(pages)), qPrintable(note));
    QVERIFY2(note.contains("в масштабе 50 %"), qPrintable(note));
  }

 private:
  TreeWindow window_;
};

QTEST_MAIN(TreeExportPdfTest)
#include "tree_export_pdf_test.moc"
