// The player's panel offscreen: its keys, playing and pausing, the words and
// the reader's token shown, and the words' accessible name.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "tests/window/stepped_clock.h"
#include "text/cp1251.h"
#include "tree/reader.h"
#include "tests/window/announcements.h"
#include "window/tree_window/walk_node_names.h"
#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_player_panel.h"
#include "window/tree_window/walk_stack_column.h"
#include "window/tree_window/walk_text_strip.h"

namespace {

// Both the tree and the playback come from this one text, so the names in the panel's words match
// the recorded steps. The tests rely on A being the root and on the text giving more than 100
// steps.
constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

QToolButton* Button(QWidget* panel, const QString& name) {
  for (QToolButton* button : panel->findChildren<QToolButton*>()) {
    if (button->accessibleName() == name) return button;
  }
  return nullptr;
}

}  // namespace

class WalkPlayerPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    lab7::KeptMessage message;
    lab7::BuildTree(tree_, kExample, message);
    names_.Reset(*tree_);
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
    QCOMPARE(panel_->words(), QStringLiteral("прочитать «A»"));
    auto* strip = panel_->findChild<WalkTextStrip*>();
    QCOMPARE(strip->tokenFrom(), 1u);
    QCOMPARE(strip->tokenTo(), 3u);
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    QCOMPARE(panel_->words(), QStringLiteral("положить «A» в стек"));
    QTest::keyClick(panel_->slider(), Qt::Key_Left);
    QCOMPARE(playback_->step(), 2u);
    QCOMPARE(panel_->words(), QStringLiteral("создать дерево, корень «A»"));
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

  // A focused button takes Space and Enter as a button does, never the
  // player's Space.
  void spaceAndEnterPressTheFocusedButton() {
    QToolButton* forward = Button(panel_.get(), QStringLiteral("Шаг вперёд"));
    QVERIFY(forward != nullptr);
    forward->setFocus();
    QTest::keyClick(forward, Qt::Key_Space);
    QCOMPARE(playback_->step(), 1u);
    QVERIFY(!playback_->playing());
    QTest::keyClick(forward, Qt::Key_Return);
    QTest::keyClick(forward, Qt::Key_Enter);
    QCOMPARE(playback_->step(), 3u);
    QToolButton* back = Button(panel_.get(), QStringLiteral("Шаг назад"));
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Space);
    QCOMPARE(playback_->step(), 2u);
    // Left and Right on a button are not the player's.
    QTest::keyClick(back, Qt::Key_Right);
    QCOMPARE(playback_->step(), 2u);
  }

  // The picture takes the player's keys but for the arrows, its own.
  void thePictureTakesThePlayersKeysButTheArrows() {
    QWidget picture;
    picture.setFocusPolicy(Qt::StrongFocus);
    panel_->takeKeysOf(&picture);
    QTest::keyClick(&picture, Qt::Key_Right);
    QCOMPARE(playback_->step(), 0u);
    QTest::keyClick(&picture, Qt::Key_End);
    QCOMPARE(playback_->step(), playback_->StepCount());
    QTest::keyClick(&picture, Qt::Key_Home);
    QCOMPARE(playback_->step(), 0u);
    QTest::keyClick(&picture, Qt::Key_Space);
    QVERIFY(playback_->playing());
    QTest::keyClick(&picture, Qt::Key_Space);
    QVERIFY(!playback_->playing());
  }

  // Each step a key takes is said once, its words as shown; while playing
  // nothing is, and where it stops the words are; S asks for the stack.
  void eachStepTakenIsSaidOnceAndWherePlayingStops() {
    Announcements heard(panel_.get());
    // One key, then the next once the first is dealt with.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
      QTest::keyClick(panel_->slider(), key);
      QCoreApplication::processEvents();
    }
    QCOMPARE(heard.said, (QStringList{"прочитать «A»", "создать дерево, корень «A»", "положить «A» в стек",
                                      "создать дерево, корень «A»"}));
    heard.said.clear();
    QTest::keyClick(Button(panel_.get(), QStringLiteral("Шаг вперёд")), Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(heard.said, QStringList{"положить «A» в стек"});

    heard.said.clear();
    panel_->speedBox()->setCurrentIndex(5);
    QTest::keyClick(panel_->slider(), Qt::Key_Space);
    clock_.Step(1000);
    playback_->Tick();
    QCoreApplication::processEvents();
    QVERIFY(playback_->step() > 5);
    QVERIFY(heard.said.isEmpty());
    QTest::keyClick(panel_->slider(), Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(heard.said, QStringList{panel_->words()});

    QSignalSpy stack(panel_.get(), &WalkPlayerPanel::stackRequested);
    QTest::keyClick(panel_->slider(), Qt::Key_S);
    QCOMPARE(stack.count(), 1);
  }

  // The large moves: to the next line written, the next walk, a typed step;
  // a step that is not there is told and changes nothing.
  void largeMovesGoToTheNextLineWalkAndTypedStep() {
    Announcements heard(panel_.get());
    const lab7::WalkLog& log = playback_->log();
    QTest::keyClick(panel_->slider(), Qt::Key_N);
    QCoreApplication::processEvents();
    QCOMPARE(playback_->step(), log.NextLineStep(0));
    QVERIFY(playback_->player().LineWritten().has_value());
    QCOMPARE(panel_->words(), QStringLiteral("записать «D»"));
    QTest::keyClick(panel_->slider(), Qt::Key_W);
    QCOMPARE(playback_->step(), log.FirstStepOf(lab7::WalkRoutine::kListPaths));
    QCoreApplication::processEvents();
    QTest::keyClick(panel_->slider(), Qt::Key_W);
    QCOMPARE(playback_->step(), log.FirstStepOf(lab7::WalkRoutine::kListPaths));
    QCoreApplication::processEvents();
    QCOMPARE(heard.said.size(), 3);
    QCOMPARE(heard.said.front(), QStringLiteral("записать «D»"));
    QCOMPARE(heard.said.back(), QStringLiteral("Это последний обход"));

    QTest::keyClick(panel_->slider(), Qt::Key_G);
    QVERIFY(panel_->stepBox()->hasFocus());
    QTest::keyClicks(panel_->stepBox(), "40");
    QTest::keyClick(panel_->stepBox(), Qt::Key_Return);
    QCOMPARE(playback_->step(), 40u);
    for (const QString& typed : QStringList{"4o", "-1", QString::number(playback_->StepCount() + 1)}) {
      panel_->stepBox()->setText(typed);
      QTest::keyClick(panel_->stepBox(), Qt::Key_Return);
      QCOMPARE(playback_->step(), 40u);
      QCOMPARE(panel_->stepBox()->text(), typed);
      QCOMPARE(panel_->words(), QStringLiteral("Нет шага «%1»: шаги от 0 до %2")
                                    .arg(typed).arg(playback_->StepCount()));
    }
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
    // Steps 40 and 41 of this tree, in the words lab7-list --trace gives in
    // English («pop «B» into cur», «add «F» right of «B»»).
    QCOMPARE(panel_->words(), QStringLiteral("снять «B» со стека в cur"));
    panel_->slider()->setValue(41);
    QCOMPARE(panel_->words(), QStringLiteral("добавить «F» справа от «B»"));
  }

  // The event that carries them is heard on the real bus (atspi_test.py).
  void theWordsAreTheLabelsAccessibleName() {
    QTest::keyClick(panel_->slider(), Qt::Key_Right);
    bool found = false;
    for (QLabel* label : panel_->findChildren<QLabel*>()) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
      found = found || face->text(QAccessible::Name) == QStringLiteral("прочитать «A»");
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
    QCOMPARE(panel_->words(), QStringLiteral("прочитать «A»"));
  }

  void theStackColumnTellsItsDepth() {
    WalkStackColumn column;
    column.resize(120, 80);
    column.setStack(0, {});
    QCOMPARE(column.spokenText(), QStringLiteral("Стек пуст"));
    // The depth is passed apart from the names, which are given from the top down.
    column.setStack(3, {"•B", "A", "A"});
    QCOMPARE(column.spokenText(), QStringLiteral("Глубина стека: 3. Сверху: •B, A, A"));
    QCOMPARE(column.accessibleDescription(), column.spokenText());
  }

 private:
  SteppedClock clock_;
  // The playback is given this string's address, so it is declared before playback_ and outlives
  // it.
  const std::string text_ = kExample;
  std::unique_ptr<lab7::Ttree> tree_;
  WalkNodeNames names_;
  std::unique_ptr<WalkPlayback> playback_;
  std::unique_ptr<WalkPlayerPanel> panel_;
};

QTEST_MAIN(WalkPlayerPanelTest)
#include "walk_player_panel_test.moc"
