// «Дерево» under the shipped dark style sheet, offscreen: the player's
// buttons and the stack's top row stay readable, drawn in the sheet's
// colours rather than the style's own dark icons and light bands.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <string>

#include "window/tree_window/tree_window.h"
#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_player_panel.h"
#include "window/tree_window/walk_stack_column.h"

namespace {

const std::string kExample = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

int Lightness(QRgb pixel) { return qGray(pixel); }

// How far apart the lightest and the darkest pixels of `image` are, 0 to 255.
int Contrast(const QImage& image) {
  int least = 255, most = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int l = Lightness(image.pixel(x, y));
      least = std::min(least, l);
      most = std::max(most, l);
    }
  }
  return most - least;
}

}  // namespace

class TreeWindowThemeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QFile sheet(LAB7_SOURCE_DIR "/docs/examples/dark.qss");
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  }

  void playerButtonsStandOutOfADarkSheet() {
    TreeWindow window;
    QVERIFY(window.ShowTree(kExample));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto buttons = window.playerPanel()->findChildren<QToolButton*>();
    QCOMPARE(buttons.size(), 7);  // the five icons and the two large moves
    for (QToolButton* button : buttons) {
      const QImage shot = button->grab().toImage();
      // The icon's strokes against the button's dark face.
      QVERIFY2(Contrast(shot) > 120, qPrintable(button->accessibleName()));
    }
  }

  void stackTopRowIsReadable() {
    TreeWindow window;
    QVERIFY(window.ShowTree(kExample));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.playback()->prepare();
    QTRY_VERIFY_WITH_TIMEOUT(window.playback()->StepCount() > 0, 10000);
    window.playback()->jumpTo(12);  // B, then A beneath it
    QTRY_COMPARE(window.playback()->step(), 12u);
    WalkStackColumn* column = window.stackColumn();
    const QImage shot = column->grab().toImage();
    const int row = column->fontMetrics().height();
    // The top entry's row: its band and its letter.
    const QImage top = shot.copy(0, row, shot.width(), row);
    QVERIFY2(Contrast(top) > 120, "the top row's name is lost on its band");
    // The band is a shade of the sheet's dark base, not a light band.
    QVERIFY(Lightness(top.pixel(top.width() - 2, row / 2)) < 128);
  }
};

QTEST_MAIN(TreeWindowThemeTest)
#include "tree_window_theme_test.moc"
