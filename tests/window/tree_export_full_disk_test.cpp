// Saving «Дерево» where the file system takes only part of the file: the
// file it was to replace stays as it was, a new one is not left behind, and
// the message names the system's reason, in every format. A file size limit
// stands in for a full disk: both let a write take what fits and refuse
// only the next one, which a single large write of a PDF's page never
// makes.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "testing/tree_gen.h"
#include "window/tree_window/tree_window.h"

class TreeExportFullDiskTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Large enough that each format's file is well past every limit below.
    text_ = lab7::MakeTreeText(lab7::TreeShape::kRandom, 10000);
    QVERIFY(window_.ShowTree(text_));
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }

  void aCutSaveKeepsTheOldFileAndSaysWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    for (const char* name : {"дерево.png", "дерево.svg", "дерево.pdf"}) {
      for (const int limit : {64, 4096}) {
        QTest::addRow("%s at %d bytes", name, limit) << QString::fromUtf8(name) << limit;
      }
    }
    // Inside the PDF's one write of its page, past the SVG's first block.
    for (const char* name : {"дерево.svg", "дерево.pdf"}) {
      QTest::addRow("%s at 32768 bytes", name) << QString::fromUtf8(name) << 32768;
    }
  }

  void aCutSaveKeepsTheOldFileAndSaysWhy() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    const QByteArray old_picture = "the picture saved before";
    {
      QFile old(file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      QCOMPARE(old.write(old_picture), old_picture.size());
    }
    QString error;
    QVERIFY(!SaveWithin(limit, file, &error));
    QCOMPARE(error, QString("Не удалось сохранить «%1»: %2")
                        .arg(name, QString::fromLocal8Bit(std::strerror(EFBIG))));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old_picture);
    // Nothing else is left in the folder: no half file, no temporary one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});

    // A new file is not made at all.
    const QString fresh = dir.filePath("новое-" + name);
    QVERIFY(!SaveWithin(limit, fresh, &error));
    QVERIFY(!QFile::exists(fresh));
  }

 private:
  // Saves with the process's file size limit at `limit` bytes.
  bool SaveWithin(int limit, const QString& file, QString* error) {
    rlimit before{};
    if (getrlimit(RLIMIT_FSIZE, &before) != 0) qFatal("getrlimit");
    rlimit small = before;
    small.rlim_cur = rlim_t(limit);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) qFatal("setrlimit");
    const bool saved = window_.Save(file, error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    return saved;
  }

  std::string text_;
  TreeWindow window_;
};

QTEST_MAIN(TreeExportFullDiskTest)
#include "tree_export_full_disk_test.moc"
