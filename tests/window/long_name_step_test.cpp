// A step of the player on a tree with a name of four million characters
// copies no whole name: every allocation a step, its paint and the selection
// line make stays far below the name's size. The picture shows such a name
// by its first characters and its length, and measures none of it.
#include <QApplication>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"
#include "window/tree_window/walk_playback.h"

namespace {

std::atomic<std::size_t> largest_allocation{0};

void Note(std::size_t size) {
  std::size_t seen = largest_allocation.load();
  while (size > seen && !largest_allocation.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  Note(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

class LongNameStepTest : public QObject {
  Q_OBJECT

 private slots:
  void aStepCopiesNoWholeName() {
    const std::string name(4'000'000, 'x');
    const std::string text = "(" + name + "(L()())(R()()))";
    TreeWindow window;
    QVERIFY(window.ShowTree(text));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.playback()->prepare();
    QTRY_VERIFY_WITH_TIMEOUT(window.playback()->StepCount() > 0, 20000);
    const std::uint64_t steps = window.playback()->StepCount();

    largest_allocation = 0;
    for (std::uint64_t k = 0; k < steps; ++k) {
      window.playback()->forward();
      window.repaint();
    }
    for (int k = 0; k < 5; ++k) window.playback()->back();
    window.repaint();
    // The selection line names the long name by its start and its length.
    window.view()->setSelected(1);
    window.repaint();
    QVERIFY(window.SelectionText().contains("(длина имени 4000000)"));
    QVERIFY2(largest_allocation < name.size() / 16,
             qPrintable(QString("an allocation of %1 bytes").arg(largest_allocation.load())));
  }
};

QTEST_MAIN(LongNameStepTest)
#include "long_name_step_test.moc"
