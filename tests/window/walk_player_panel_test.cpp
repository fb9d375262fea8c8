// The player's panel offscreen: its keys, playing and pausing, the words and
// the reader's token shown, and the words' accessible name.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>
#include <memory>

#include "tests/window/stepped_clock.h"
#include "text/cp1251.h"
#include "tree/reader.h"
#include "window/tree_window/walk_node_names.h"
#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_player_panel.h"
#include "window/tree_window/walk_stack_column.h"
#include "window/tree_window/walk_text_strip.h"

namespace {

constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

}  // namespace

class WalkPlayerPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    lab7::KeptMessage message;
    lab7::BuildTree(tree_, kExample, message);
    names_.reset(*tree_);
    playback_ = std::make_unique<WalkPlayback>();
    panel_ = std::make_unique<WalkPlayerPanel>(playback_.get(), &names_);
    QVERIFY(playback_->load(&text_));
    panel_->resize(600, 120);
    panel_->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    panel_->slider()->setFocus();
  }
  void cleanup() {
    panel_.reset();
    playback_.reset();
  }

  void startsPausedAtStepZero() {
    QCOMPARE(playback_->step(), 0u);
    QVERIFY(!playback_->playing());
    QVERIFY(playback_->StepCount() > 100);
  }

  void keysStepJumpPlayAndPause() {
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    QCOMPARE(playback_->step(), 1u);
    QCOMPARE(panel_->words(), QStringLiteral("read «A»"));
    auto* strip = panel_->findChild<WalkTextStrip*>();
    QCOMPARE(strip->tokenFrom(), 1u);
    QCOMPARE(strip->tokenTo(), 3u);
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    QCOMPARE(panel_->words(), QStringLiteral("push «A»"));
    QTest::keyClick(panel_->slider(), Qt::Key_Left);
    QCOMPARE(playback_->step(), 2u);
    QCOMPARE(panel_->words(), QStringLiteral("make the tree, root «A»"));
    QTest::keyClick(panel_->slider(), Qt::Key_End);
    QCOMPARE(playback_->step(), playback_->StepCount());
    QCOMPARE(panel_->words(), QStringLiteral("CutPath «A» → «A»"));
    QCOMPARE(panel_->slider()->value(), panel_->slider()->maximum());
    QTest::keyClick(panel_->slider(), Qt::Key_Home);
    QCOMPARE(playback_->step(), 0u);

    // Ten steps a second, the first at once, a part of a step carried on
    // to the next frame.
    panel_->speedBox()->setCurrentIndex(5);
    QTest::keyClick(panel_->slider(), Qt::Key_Space);
    QVERIFY(playback_->playing());
    QCOMPARE(playback_->step(), 1u);
    clock_.Step(1000);
    playback_->Tick();
    QCOMPARE(playback_->step(), 11u);
    clock_.Step(50);
    playback_->Tick();
    QCOMPARE(playback_->step(), 11u);
    clock_.Step(50);
    playback_->Tick();
    QCOMPARE(playback_->step(), 12u);
    QTest::keyClick(panel_->slider(), Qt::Key_Space);
    QVERIFY(!playback_->playing());
    clock_.Step(10'000);
    playback_->Tick();
    QCoreApplication::processEvents();
    QCOMPARE(playback_->step(), 12u);
  }

  void playingStopsAtTheEnd() {
    panel_->speedBox()->setCurrentIndex(panel_->speedBox()->count() - 1);
    playback_->play();
    clock_.Step(1000);
    playback_->Tick();
    QVERIFY(!playback_->playing());
    QCOMPARE(playback_->step(), playback_->StepCount());
  }

  void theSliderJumps() {
    panel_->slider()->setValue(40);
    QCOMPARE(playback_->step(), 40u);
    // As lab7-list --trace words steps 40 and 41 of this tree.
    QCOMPARE(panel_->words(), QStringLiteral("pop «B» into cur"));
    panel_->slider()->setValue(41);
    QCOMPARE(panel_->words(), QStringLiteral("add «F» right of «B»"));
  }

  // The event that carries them is heard on the real bus (atspi_test.py).
  void theWordsAreTheLabelsAccessibleName() {
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    bool found = false;
    for (QLabel* label : panel_->findChildren<QLabel*>()) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
      found = found || face->text(QAccessible::Name) == QStringLiteral("read «A»");
    }
    QVERIFY(found);
  }

  // A text given to play is recorded only when a control is used, on a
  // thread of its own, and that control then takes effect.
  void aControlUsedBeforeTheLogIsInTakesEffectOnceItIs() {
    playback_->setSource(&text_);
    QCOMPARE(playback_->StepCount(), 0u);
    QVERIFY(!playback_->prepared());
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(playback_->step(), 1u, 10000);
    QVERIFY(playback_->prepared());
    QVERIFY(playback_->StepCount() > 100);
    QCOMPARE(panel_->words(), QStringLiteral("read «A»"));
  }

  void theStackColumnTellsItsDepth() {
    WalkStackColumn column;
    column.resize(120, 80);
    column.setStack(0, {});
    QCOMPARE(column.spokenText(), QStringLiteral("Стек пуст"));
    column.setStack(3, {"•B", "A", "A"});
    QCOMPARE(column.spokenText(), QStringLiteral("Глубина стека: 3. Сверху: •B, A, A"));
    QCOMPARE(column.accessibleDescription(), column.spokenText());
  }

 private:
  SteppedClock clock_;
  const std::string text_ = kExample;
  std::unique_ptr<lab7::Ttree> tree_;
  WalkNodeNames names_;
  std::unique_ptr<WalkPlayback> playback_;
  std::unique_ptr<WalkPlayerPanel> panel_;
};

QTEST_MAIN(WalkPlayerPanelTest)
#include "walk_player_panel_test.moc"
