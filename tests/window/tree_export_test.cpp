// The picture saved: the example's PNG against its reference, PNG, SVG and
// PDF with their names, and a failed save that keeps the file it was to
// replace.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <QtTest>
#include <csignal>
#include <memory>

#include "picture/layout.h"
#include "tests/window/tree_window_fixture.h"
#include "tree/reader.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_export.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"

class TreeExportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SubstituteMissingFaces(); }

  void init() {
    window_ = std::make_unique<TreeWindow>();
    QVERIFY(ShowExample(*window_));
  }
  void cleanup() { window_.reset(); }

  // The example's picture, saved as PNG, against the one kept beside this
  // test: ImageMagick may find a few pixels of the faces' edges apart.
  // LAB7_WRITE_REFERENCE=1 writes the kept one anew.
  void theExamplesPngMatchesItsReference() {
    lab7::TreeLayout layout;
    lab7::KeptMessage none;
    std::unique_ptr<lab7::Ttree> tree;
    lab7::BuildTree(tree, Cp1251(kExample), none);
    lab7::LayOut(*tree, layout);
    TreeView view;
    view.setStyleSheet("font: 11px \"MS Sans Serif\";");
    view.setFixedSize(420, 260);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setLayout(&layout);
    QTemporaryDir dir;
    const QString png = qEnvironmentVariableIsSet("LAB7_WRITE_REFERENCE")
                            ? QString(LAB7_TREE_REFERENCE)
                            : dir.filePath("example.png");
    QString error;
    QVERIFY2(SaveTreePicture(view, layout, png, &error), qPrintable(error));
    QProcess compare;
    compare.start("compare", {"-metric", "AE", "-fuzz", "15%", png, LAB7_TREE_REFERENCE, "null:"});
    QVERIFY(compare.waitForFinished(30000));
    bool number = false;
    const int differing = QString::fromUtf8(compare.readAllStandardError()).trimmed().toInt(&number);
    QVERIFY2(number, "compare gave no count");
    QVERIFY2(differing <= 420 * 260 / 200, qPrintable(QString("%1 pixels differ").arg(differing)));
  }
  void savesPngSvgAndPdf() {
    QTemporaryDir dir;
    QString error;
    const QString png = dir.filePath("дерево.png");
    QVERIFY2(window_->Save(png, &error), qPrintable(error));
    QImage image(png);
    QCOMPARE(image.size(), window_->view()->viewport()->size());
    QCOMPARE(image.pixelColor(2, 2), QColor(192, 220, 192));

    const QString svg = dir.filePath("дерево.svg");
    QVERIFY2(window_->Save(svg, &error), qPrintable(error));
    QFile svg_file(svg);
    QVERIFY(svg_file.open(QIODevice::ReadOnly));
    const QByteArray text = svg_file.readAll();
    QVERIFY(text.startsWith("<?xml"));
    QCOMPARE(text.count("<g class=\"node\">"), 10);

    // Windows-1251 names are UTF-8 in the file.
    QVERIFY(window_->ShowTree(Cp1251("(Ёлка(«&»()())())")));
    QVERIFY2(window_->Save(svg, &error), qPrintable(error));
    QFile again(svg);
    QVERIFY(again.open(QIODevice::ReadOnly));
    const QString utf8 = QString::fromUtf8(again.readAll());
    QVERIFY(utf8.contains(">Ёлка</text>"));
    QVERIFY(utf8.contains(">«&amp;»</text>"));

    const QString pdf = dir.filePath("дерево.pdf");
    QVERIFY2(window_->Save(pdf, &error), qPrintable(error));
    QFile pdf_file(pdf);
    QVERIFY(pdf_file.open(QIODevice::ReadOnly));
    QVERIFY(pdf_file.read(5) == "%PDF-");

    QVERIFY(!window_->Save(dir.filePath("дерево.bmp"), &error));
    QCOMPARE(error, QString("Не удалось сохранить «дерево.bmp»: сохраняются только файлы .png, .svg и .pdf."));
    QVERIFY(!window_->Save(dir.filePath("нет/дерево.svg"), &error));
    QVERIFY(error.startsWith("Не удалось сохранить «дерево.svg»: "));
  }
  // A save that fails part way, here at a file size limit of 64 bytes, says
  // so and leaves the file it was to replace as it was, in every format.
  void aFailedSaveKeepsTheFileItWasToReplace() {
    QTemporaryDir dir;
    const QByteArray old_picture = "the picture saved before";
    for (const char* name : {"дерево.png", "дерево.svg", "дерево.pdf"}) {
      const QString file = dir.filePath(QString::fromUtf8(name));
      {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(old_picture), old_picture.size());
      }
      rlimit before{};
      QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
      rlimit small = before;
      small.rlim_cur = 64;
      const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
      QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
      QString error;
      const bool saved = window_->Save(file, &error);
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, old_handler);
      QVERIFY2(!saved, name);
      QVERIFY2(error.startsWith("Не удалось сохранить «"), qPrintable(error));
      QFile kept(file);
      QVERIFY(kept.open(QIODevice::ReadOnly));
      QCOMPARE(kept.readAll(), old_picture);
    }
  }

 private:
  std::unique_ptr<TreeWindow> window_;
};

QTEST_MAIN(TreeExportTest)
#include "tree_export_test.moc"
