// The player of «Дерево» pauses when its window closes.
#include <QtTest>

#include "tests/window/stepped_clock.h"
#include "tests/window/tree_window_fixture.h"
#include "window/Unit1.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_window.h"
#include "window/tree_window/walk_playback.h"

class PlayerPauseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SubstituteMissingFaces(); }

  // A closed window plays no more: a walk played on unseen would go on
  // selecting the lines it writes in the memo under the user's hands.
  void closingTheWindowPausesThePlayer() {
    TForm1 form;
    QVERIFY(ShowBuilt(form));
    form.ShowTreeWindow();
    TreeWindow* window = form.treeWindow();
    WalkPlayback* playback = window->playback();
    playback->prepare();
    QTRY_VERIFY_WITH_TIMEOUT(playback->StepCount() > 0, 10000);
    SteppedClock clock;
    playback->setSpeed(5);
    playback->play();
    QVERIFY(playback->playing());
    window->close();
    QVERIFY(!playback->playing());
    const std::uint64_t stopped = playback->step();
    clock.Step(10'000);
    playback->Tick();
    form.ShowTreeWindow();
    QVERIFY(!playback->playing());
    QCOMPARE(playback->step(), stopped);
  }

};

QTEST_MAIN(PlayerPauseTest)
#include "player_pause_test.moc"
