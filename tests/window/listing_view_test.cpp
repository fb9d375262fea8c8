// The memo's view offscreen: its lines and rows, caret and selection, the
// copy, the context menu and what screen readers read.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "testing/tree_gen.h"
#include "tests/window/key_stops.h"
#include "tests/window/stepped_clock.h"
#include "text/cp1251.h"
#include "tree/build.h"
#include "window/listing_mime_data.h"
#include "window/listing_view.h"
#include "window/accessible_factory.h"
#include "window/missing_faces.h"
#include "window/qt_translations.h"

namespace {

const QStringList kExampleLines = {
    "D", "C", "E", "B", "F", "A", "G", "I", "H", "J",
    "A -> B -> C -> D", "A -> B -> C -> E", "A -> B -> F",
    "A -> G -> H -> I", "A -> G -> H -> J"};

// Windows-1251 bytes of test text written here as UTF-8.
std::string Cp(std::string_view utf8) {
  std::string cp1251;
  lab7::RefusedChar refused;
  // Ends the whole run, since a comparison against half-converted text would tell nothing about
  // the view.
  if (!lab7::EncodeTreeText(utf8, cp1251, refused)) qFatal("test text has no Windows-1251 form");
  return cp1251;
}

// Lists a tree into the view as the build command does.
void List(ListingView& view, const std::string& cp1251_text) {
  lab7::KeptMessage display;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, cp1251_text, display);
  // The listing adds to the lines already there, so the old ones must go first. The tree is then
  // moved into the listing and cannot be used afterwards.
  view.Lines().Clear();
  lab7::ListInOrderThenPaths(std::move(tree), view.Lines());
  // Lets the view handle its pending events, so that callers measure and click on the new listing.
  QCoreApplication::processEvents();
}

std::string Example() { return "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"; }

// The rows of a line as shown, one string each.
QStringList RowsOf(const ListingView& view, std::uint64_t line) {
  QStringList rows;
  const QString text = view.lineText(line);
  // Walks the line row by row, asking each time for the row at the end of the last one. This
  // relies on RowAround giving the row that begins at such a place, not the one that ends there;
  // otherwise the loop would not move on. An empty line gives one empty row.
  std::uint64_t from = 0, to = 0;
  do {
    view.RowAround({line, from}, from, to);
    rows << text.mid(static_cast<qsizetype>(from), static_cast<qsizetype>(to - from));
    from = to;
  } while (to < static_cast<std::uint64_t>(text.size()));
  return rows;
}

// Listings with signs, runs of spaces, tabs and Cyrillic letters in names.
std::vector<std::string> TreesWithEveryKindOfName() {
  return {Example(), Cp("(Корень(Лист №1()())(Ёж()()))"),
          "(a.b(c,d()())(x-y  z()(q\tr()())))", "(w_1(c++()())(\"q\"' x!()(=>?()())))"};
}

}  // namespace

// QtTest runs each private slot as a test, with init before and cleanup after it, so every test
// starts with a new, empty view. The clipboard and the clock are shared by all of them, and a test
// that needs a certain clipboard text sets it first.
class ListingViewTest : public QObject {
  Q_OBJECT

 private slots:
  // The faces the program itself asks for, whatever this machine has.
  void initTestCase() {
    // Both calls come before any view exists: init asks for a face this machine may lack, and
    // screenReadersReadItLineByLine needs the view's own accessible interface.
    SubstituteMissingFaces();
    InstallAccessibleFactory();
  }

  void init() {
    view_ = std::make_unique<ListingView>();
    view_->resize(373, 121);
    view_->setFont(QFont("MS Sans Serif", -1));
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  }
  void cleanup() { view_.reset(); }

  void keepsTheLinesAsAdded() {
    List(*view_, Example());
    // The text has no line break after its last line; with one, split would give a sixteenth,
    // empty string.
    QCOMPARE(view_->toPlainText().split('\n'), kExampleLines);
    List(*view_, Cp("(Корень(Лист №1()())(Ёж()()))"));
    QCOMPARE(view_->toPlainText(), QString("Лист №1\nКорень\nЁж\nКорень -> Лист №1\nКорень -> Ёж"));
    view_->Lines().Clear();
    QCOMPARE(view_->lineCount(), 0u);
    QCOMPARE(view_->toPlainText(), QString());
  }

  void wrapsAtSpacesAndNeverSplitsTheArrow() {
    std::string path = lab7::NodeName(0);
    for (std::size_t i = 1; i < 300; ++i) path += " -> " + lab7::NodeName(i);
    view_->Lines().Add(path);
    view_->Lines().Add(std::string(500, 'W'));  // one word, wider than many rows
    QCoreApplication::processEvents();
    // The text begins 4 pixels from the left edge, as the mouse tests' points also assume, and 4
    // more are kept free at the right.
    const int room = view_->viewport()->width() - 8;
    const QFontMetrics metrics(view_->font());
    const QStringList rows = RowsOf(*view_, 0);
    // Makes sure the path really wrapped, as the loop below would pass on a single row without
    // checking anything.
    QVERIFY(rows.size() > 20);
    QCOMPARE(rows.join(QString()), view_->lineText(0));
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
      QVERIFY2(rows[i].endsWith(' '), qPrintable(rows[i]));
      QVERIFY2(!rows[i + 1].startsWith('>'), qPrintable(rows[i + 1]));
      // Measured without the space at its end, which may hang past the width instead of starting
      // the next row.
      QVERIFY(metrics.horizontalAdvance(rows[i].trimmed()) <= room);
    }
    const QStringList word = RowsOf(*view_, 1);
    QVERIFY(word.size() > 2);
    QCOMPARE(word.join(QString()), QString(500, 'W'));
    for (const QString& row : word.mid(0, word.size() - 1)) {
      QVERIFY(metrics.horizontalAdvance(row) <= room);
      // One more letter would not have fitted, give or take 2 pixels, so a long word fills its
      // rows and is not broken early. The last row is left out, as it holds what remains.
      QVERIFY(metrics.horizontalAdvance(row + 'W') > room - 2);  // the row is full
    }
  }

  void keyboardMovesTheCaretAndTypingChangesNothing() {
    List(*view_, Example());
    view_->setFocus();
    const QString listed = view_->toPlainText();
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      // Each row of the table starts from the state the row above it left. Page Up goes from {13,
      // 16} to {6, 1} because "G" has one character, yet Page Down returns to column 16: the view
      // remembers the column it was aiming for, not the one it got.
      ListingPos caret, anchor;
    } const steps[] = {
        {Qt::Key_Down, {}, {1, 0}, {1, 0}},
        {Qt::Key_Down, Qt::ShiftModifier, {2, 0}, {1, 0}},
        {Qt::Key_Right, Qt::ShiftModifier, {2, 1}, {1, 0}},
        {Qt::Key_Right, {}, {2, 1}, {2, 1}},  // ends the selection where it was
        {Qt::Key_Right, {}, {3, 0}, {3, 0}},  // over the line break
        {Qt::Key_Left, {}, {2, 1}, {2, 1}},
        {Qt::Key_End, Qt::ControlModifier, {14, 16}, {14, 16}},
        {Qt::Key_Home, {}, {14, 0}, {14, 0}},
        {Qt::Key_End, Qt::ShiftModifier, {14, 16}, {14, 0}},
        {Qt::Key_Up, {}, {13, 16}, {13, 16}},
        // A page of rows up and down, keeping to the column's place.
        {Qt::Key_PageUp, {}, {6, 1}, {6, 1}},
        {Qt::Key_PageDown, {}, {13, 16}, {13, 16}},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, {0, 0}, {13, 16}},
    };
    for (const Step& step : steps) {
      QTest::keyClick(view_.get(), step.key, step.modifiers);
      const QString seen = QString("after key %1: caret %2,%3 anchor %4,%5")
                               .arg(QKeySequence(step.key | step.modifiers).toString())
                               .arg(view_->caret().line).arg(view_->caret().col)
                               .arg(view_->anchor().line).arg(view_->anchor().col);
      QVERIFY2(view_->caret() == step.caret && view_->anchor() == step.anchor, qPrintable(seen));
    }
    const ListingPos caret = view_->caret();
    // The last step left everything from {0, 0} to {13, 16} selected, so an editable box would
    // replace it all at the first letter. Both the text and the caret must stay.
    QTest::keyClicks(view_.get(), "typed");
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return}) {
      QTest::keyClick(view_.get(), key);
    }
    QCOMPARE(view_->toPlainText(), listed);
    QCOMPARE(view_->caret(), caret);
  }

  void wordMovesStopWhereQtsTextViewStops() {
    for (const std::string& tree : TreesWithEveryKindOfName()) {
      List(*view_, tree);
      QPlainTextEdit plain;
      plain.setFont(view_->font());
      plain.setPlainText(view_->toPlainText());
      // OffsetOf counts a line break as one character, as QTextCursor's position does, so the
      // stops of the two widgets can be compared directly.
      auto memo_at = [&] { return static_cast<qint64>(view_->OffsetOf(view_->caret())); };
      auto plain_at = [&] { return static_cast<qint64>(plain.textCursor().position()); };
      const QString seen = QString::fromStdString(lab7::ToUtf8(tree));
      view_->setCaret({});
      plain.moveCursor(QTextCursor::Start);
      // KeyStops presses the key until the caret stays put, so this ends at the end of the text,
      // which is where the way back begins.
      const QList<qint64> forward =
          KeyStops(view_.get(), Qt::Key_Right, Qt::ControlModifier, memo_at);
      QCOMPARE(forward, KeyStops(&plain, Qt::Key_Right, Qt::ControlModifier, plain_at));
      const QList<qint64> back = KeyStops(view_.get(), Qt::Key_Left, Qt::ControlModifier, memo_at);
      QCOMPARE(back, KeyStops(&plain, Qt::Key_Left, Qt::ControlModifier, plain_at));
      // Two widgets that both ignored the key would agree as well; this shows that the caret
      // really travelled.
      QVERIFY2(forward.size() > 10, qPrintable(seen));
      // With Shift the same stops select from where the caret was.
      for (int i = 0; i < 7; ++i) {
        // The way back left both carets at the start, so the seven presses select from offset 0 in
        // both.
        QTest::keyClick(view_.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&plain, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
      }
      // Qt's cursor gives a line break in a selection as U+2029, so it is turned into '\n' before
      // comparing.
      QCOMPARE(view_->selectedText(),
               plain.textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
      // 83 is ten lines of 2 characters with their breaks, then 17 + 17 + 12 + 17 for the four
      // paths before. The stops 85, 88, 90 and 93 are 2, 5, 7 and 10 characters into the last
      // path.
      if (tree == Example()) {
        // "A -> G -> H -> J" starts at 83: its words, its arrows, its end.
        QCOMPARE(forward.mid(forward.indexOf(85), 4), QList<qint64>({85, 88, 90, 93}));
      }
    }
  }

  void tabsReachTheirStopsFromTheLineStart() {
    // Lines "A\tB", "CD\tE\tF" and "A\tB -> CD\tE\tF".
    List(*view_, "(A\tB()(CD\tE\tF()()))");
    QCOMPARE(view_->lineCount(), 3u);
    QPlainTextEdit plain;
    plain.setFont(view_->font());
    plain.setPlainText(view_->toPlainText());
    plain.resize(1000, 200);  // no line wraps
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    // The x of the caret before the character at this offset. Only differences from a line's start
    // are compared, so the two widgets' margins need not match.
    auto plain_x = [&](int at) {
      QTextCursor cursor(plain.document());
      cursor.setPosition(at);
      return plain.cursorRect(cursor).x();
    };
    for (std::uint64_t line = 0; line < view_->lineCount(); ++line) {
      const QString text = view_->lineText(line);
      const int start = static_cast<int>(view_->OffsetOf({line, 0}));
      for (qsizetype tab = text.indexOf('\t'); tab >= 0; tab = text.indexOf('\t', tab + 1)) {
        const auto after = static_cast<std::uint64_t>(tab + 1);
        const int memo = view_->CharRect({line, after}).x() - view_->CharRect({line, 0}).x();
        // Stops lie every 80 pixels from the start of the line, not from the end of the text
        // before the tab.
        QCOMPARE(memo % 80, 0);
        QCOMPARE(memo, plain_x(start + static_cast<int>(after)) - plain_x(start));
      }
    }
    // The tab is drawn as the room up to its stop: no ink there.
    const QImage image = view_->viewport()->grab().toImage();
    const QRect a = view_->CharRect({0, 0}), b = view_->CharRect({0, 2});
    auto ink = [&](int from_x, int to_x) {
      int count = 0;
      for (int y = a.top(); y <= a.bottom(); ++y) {
        for (int x = from_x; x <= to_x; ++x) count += qGray(image.pixel(x, y)) < 128;
      }
      return count;
    };
    QCOMPARE(ink(a.right() + 2, b.left() - 2), 0);
    // Shows that the count does find a drawn letter; otherwise the zero above could come from an
    // empty picture.
    QVERIFY(ink(b.left(), b.right()) > 3);
  }

  void aTripleClickSelectsTheLine() {
    List(*view_, Example());
    view_->scrollToLine(10);
    const int row = static_cast<int>(10 - view_->topRow().line);
    const QPoint on_b(4 + QFontMetrics(view_->font()).horizontalAdvance("A -> ") + 2,
                      3 + row * view_->rowHeight() + view_->rowHeight() / 2);
    const int interval = QApplication::doubleClickInterval();
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, on_b);
    QCOMPARE(view_->selectedText(), QString("B"));
    // One step short of the interval the third click still belongs to the double-click and takes
    // the line with its break. At exactly the interval, below, it is a new single click.
    clock_.Step(interval - 1);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, on_b);
    QCOMPARE(view_->selectedText(), QString("A -> B -> C -> D\n"));
    // Past the interval the click only puts the caret.
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, on_b);
    clock_.Step(interval);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, on_b);
    QVERIFY(!view_->hasSelection());
  }

  void aCopyOfTheWholeListingIsLab7ListsOutput() {
    std::vector<std::string> trees = TreesWithEveryKindOfName();
    trees.push_back(lab7::MakeTreeText(lab7::TreeShape::kRandom, 3000));
    for (const std::string& tree : trees) {
      List(*view_, tree);
      QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
      QProcess list;
      // LAB7_LIST comes from the build and names the program to run. Comparing with its real
      // output ties the copy to it byte for byte.
      list.start(LAB7_LIST, QStringList());
      QVERIFY(list.waitForStarted());
      list.write(QByteArray::fromStdString(lab7::ToUtf8(tree)));
      // Gives the program the end of its input; one that reads to the end would otherwise wait
      // until the time limit.
      list.closeWriteChannel();
      QVERIFY(list.waitForFinished(60'000));
      QCOMPARE(list.exitCode(), 0);
      const QByteArray expected = list.readAllStandardOutput();
      QVERIFY(expected.endsWith('\n'));
      QCOMPARE(QApplication::clipboard()->mimeData()->data("text/plain"), expected);
    }
  }

  void mouseSelectsAndADoubleClickTakesAWord() {
    List(*view_, Example());
    const QFontMetrics metrics(view_->font());
    const int row = view_->rowHeight();
    QWidget* port = view_->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, {4, 2 + row / 2});
    // Lets go in the third row, far right of its single letter, so the caret goes to the end of
    // "E" and the selection stops before that line's break.
    QTest::mouseMove(port, {200, 2 + 2 * row + row / 2});
    QTest::mouseRelease(port, Qt::LeftButton, {}, {200, 2 + 2 * row + row / 2});
    QCOMPARE(view_->selectedText(), QString("D\nC\nE"));

    // "A -> B -> C -> D" is line 10: a double-click on its B takes "B".
    view_->scrollToLine(10);
    const int y = 2 + static_cast<int>(10 - view_->topRow().line) * row + row / 2;
    const int x = 4 + metrics.horizontalAdvance("A -> ") + 2;
    QTest::mouseDClick(port, Qt::LeftButton, {}, {x, y});
    QCOMPARE(view_->selectedText(), QString("B"));
    // Lands on the arrow: a double-click takes a run of signs as it takes a word, without the
    // spaces around it.
    QTest::mouseDClick(port, Qt::LeftButton, {}, {4 + metrics.horizontalAdvance("A ") + 1, y});
    QCOMPARE(view_->selectedText(), QString("->"));
  }

  void aDragHeldBelowTheMemoGoesOnScrolling() {
    List(*view_, lab7::MakeTreeText(lab7::TreeShape::kRandom, 2000));
    QWidget* port = view_->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, {10, 10});
    const ListingPos pressed = view_->anchor();
    const QPoint below(10, port->height() + 10);
    QTest::mouseMove(port, below);
    // Read after the move, so that any scrolling the move itself caused is not taken for the
    // timer's.
    const std::uint64_t after_move = view_->topRow().line;
    // The pointer stays still below the memo with the button held.
    QTRY_VERIFY(view_->topRow().line > after_move + 5);
    QVERIFY(view_->caret().line > view_->topRow().line);
    // Only its timer scrolls it on; the release stops it.
    auto* scroll = view_->findChild<QTimer*>("dragScroll");
    // The timer is found by its object name, which must stay "dragScroll" for this test to work.
    QVERIFY(scroll != nullptr);
    QVERIFY(scroll->isActive());
    QTest::mouseRelease(port, Qt::LeftButton, {}, below);
    QVERIFY(!scroll->isActive());
    const ListingPos released = view_->topRow();
    QCoreApplication::processEvents();
    QCOMPARE(view_->topRow(), released);
    // However far the view has scrolled, the selection still begins where the button went down.
    QCOMPARE(view_->anchor(), pressed);
  }

  void copyIsExactAndMadeOnlyWhenPasted() {
    List(*view_, Cp("(Корень(Лист №1()())(Ёж()()))"));
    view_->selectAll();
    view_->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard holds the view's own data object rather than finished text, so the bytes are
    // asked of it below, as a paste would.
    QVERIFY(qobject_cast<const ListingMimeData*>(data) != nullptr);
    // The whole listing ends with its last line break.
    const QByteArray expected("Лист №1\nКорень\nЁж\nКорень -> Лист №1\nКорень -> Ёж\n");
    QCOMPARE(data->data("text/plain"), expected);
    QCOMPARE(data->text(), QString::fromUtf8(expected));

    // Part of it, Ctrl+C, then a new listing: the clipboard keeps the part.
    view_->setCaret({3, 0});
    view_->setCaret({4, 6}, true);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    List(*view_, Example());
    QCOMPARE(QApplication::clipboard()->mimeData()->data("text/plain"),
             QByteArray("Корень -> Лист №1\nКорень"));
    QCOMPARE(view_->lineCount(), 15u);
  }

  void aCopyTooLargeForTheClipboardIsRefusedWithAMessage() {
    // A caterpillar of 20,000 nodes lists about 840 million characters.
    List(*view_, lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 20'000));
    // A known text, to show later that the refused copy left the clipboard as it was.
    QApplication::clipboard()->setText("kept");
    QSignalSpy messages(view_.get(), &ListingView::messageRequested);
    QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(messages.size(), 1);
    const QString message = messages[0][0].toString();
    // The limit is formatted with the Russian locale here too, so the signs between groups of
    // digits match those in the message. The count of selected characters in the middle is left
    // unchecked.
    QVERIFY2(message.startsWith("Выделено слишком много, чтобы скопировать: символов ") &&
                 message.endsWith(", а можно не больше " +
                                  QLocale(QLocale::Russian).toString(268'435'456) + "."),
             qPrintable(message));
    QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
    // A smaller part copies.
    view_->setCaret({0, 0});
    view_->setCaret({2, 0}, true);
    view_->copy();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(QApplication::clipboard()->text(), view_->lineText(0) + '\n' + view_->lineText(1) + '\n');
  }

  void contextMenuOffersCopyAndSelectAllInQtsWords() {
    // Put in before the menu is made, so that its items come out in Russian.
    const auto russian = InstallQtTranslations(QLocale(QLocale::Russian));
    QVERIFY(russian != nullptr);
    List(*view_, Example());
    // The caller owns the menu. It is made anew below, after Select All, to see whether Copy is
    // enabled for the new selection.
    std::unique_ptr<QMenu> menu(view_->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text();
    }
    QCOMPARE(texts, QStringList({"&Копировать\tCtrl+C", "Выделить всё\tCtrl+A"}));
    QCOMPARE(menu->actions()[0]->isEnabled(), false);  // nothing selected yet
    menu->actions().back()->trigger();
    // selectedText leaves out the break after the last line, though a copy of the whole listing
    // ends with one.
    QCOMPARE(view_->selectedText(), kExampleLines.join('\n'));
    menu.reset(view_->createStandardContextMenu());
    QVERIFY(menu->actions()[0]->isEnabled());
  }

  void screenReadersReadItLineByLine() {
    List(*view_, Example());
    view_->setFocus();
    // Qt owns this interface and keeps it for the view, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view_.get());
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, -1), kExampleLines.join('\n'));
    QCOMPARE(text->characterCount(), kExampleLines.join('\n').size());

    QCOMPARE(text->cursorPosition(), 0);
    QTest::keyClick(view_.get(), Qt::Key_Down);
    QTest::keyClick(view_.get(), Qt::Key_Down);
    // Offsets count line breaks, so two one-letter lines put the caret at 4.
    QCOMPARE(text->cursorPosition(), 4);  // "D\nC\n"
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(4, QAccessible::LineBoundary, &start, &end), QString("E\n"));
    QCOMPARE(start, 4);
    QCOMPARE(end, 6);
    QCOMPARE(text->textAfterOffset(4, QAccessible::LineBoundary, &start, &end), QString("B\n"));
    QCOMPARE(text->textBeforeOffset(4, QAccessible::LineBoundary, &start, &end), QString("C\n"));
    const int path = kExampleLines.mid(0, 10).join('\n').size() + 1;
    QCOMPARE(text->textAtOffset(path + 5, QAccessible::WordBoundary, &start, &end), QString("B"));
    QCOMPARE(start, path + 5);
    QCOMPARE(text->textAtOffset(path, QAccessible::ParagraphBoundary, &start, &end),
             QString("A -> B -> C -> D\n"));
    text->setSelection(0, path, path + 6);
    QCOMPARE(view_->selectedText(), QString("A -> B"));
    // Where a character is on the screen, while it is in sight.
    QVERIFY(!text->characterRect(path + 5).isEmpty());
    QVERIFY(text->characterRect(0).isEmpty());
    // There and back: the middle of the character's rectangle must lead to the same offset.
    QCOMPARE(text->offsetAtPoint(text->characterRect(path + 5).center()), path + 5);
  }

  void paintsTheRowsInSightWithTheSelection() {
    List(*view_, Example());
    const QImage plain = view_->viewport()->grab().toImage();
    auto dark = [](const QImage& image, QRect area) {
      int count = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += qGray(image.pixel(x, y)) < 80;
      }
      return count;
    };
    const int row = view_->rowHeight();
    QVERIFY(dark(plain, QRect(0, 2, 20, row)) > 5);         // "D"
    // The first rows hold one letter each, so nothing dark may stand from 100 pixels on.
    QCOMPARE(dark(plain, QRect(100, 2, 200, 8 * row)), 0);  // short lines only
    view_->selectAll();
    const QImage selected = view_->viewport()->grab().toImage();
    const QColor highlight = view_->palette().color(QPalette::Highlight);
    int highlighted = 0;
    for (int y = 2; y < 2 + row; ++y) {
      // Only pixels of exactly the highlight colour count, so the letter and its blurred edges are
      // left out; hence a low bound and not the full area.
      for (int x = 0; x < 40; ++x) highlighted += selected.pixelColor(x, y) == highlight;
    }
    QVERIFY2(highlighted > 20, qPrintable(QString::number(highlighted)));
  }

  void lettersStandWhereTheCaretAndSelectionPutThem() {
    // FreeSans joins "fi", "fl" and "ffi" into single glyphs, narrower than
    // their letters; the memo places everything by its letters' widths.
    QFont free_sans("FreeSans");
    free_sans.setPixelSize(11);
    view_->setFont(free_sans);
    // Qt quietly takes another face when one is not installed, and a face that joins no letters
    // would pass without testing anything.
    QCOMPARE(QFontInfo(view_->font()).family(), QString("FreeSans"));
    // The many f's add up the error: if they were drawn as joined glyphs, the ink would end well
    // to the left of the place CharRect gives the last "i".
    const std::string name = "official_file_" + std::string(14, 'f') + "i";
    List(*view_, "(" + name + "()())");
    const int row = view_->rowHeight();
    const QRect last = view_->CharRect({0, name.size() - 1});
    QVERIFY(!last.isEmpty());
    const QImage image = view_->viewport()->grab().toImage();
    int ink_right = -1;
    // Columns go from left to right, so the last one set is the rightmost with ink in the first
    // row.
    for (int x = 0; x < image.width() - 1; ++x) {
      for (int y = 3; y < 3 + row; ++y) {
        if (qGray(image.pixel(x, y)) < 128) ink_right = x;
      }
    }
    QVERIFY2(std::abs(ink_right - last.right()) <= 2,
             qPrintable(QString("ink ends at %1, the last letter at %2").arg(ink_right).arg(last.right())));
  }

  void theWheelScrollsByNotchesAndByPartsOfThem() {
    List(*view_, lab7::MakeTreeText(lab7::TreeShape::kRandom, 2000));
    // Sends the turn as an angle only, with no pixel distance, so the view has to work out the
    // rows from it. A negative delta scrolls down.
    auto turn = [&](int delta) {
      const QPointF at(50, 50);
      QWheelEvent wheel(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view_->viewport(), &wheel);
    };
    const auto lines = static_cast<std::uint64_t>(QApplication::wheelScrollLines());
    turn(-120);  // one notch of a mouse wheel
    QCOMPARE(view_->topRow().line, lines);
    // A touchpad sends a notch in small parts.
    for (int i = 0; i < 9; ++i) turn(-40);
    // Nine parts of -40 make -360, three notches more after the first one. Below, twelve parts of
    // 20 take back two. With 3 lines to a notch, a part of 20 is half a line, so the view must add
    // the parts up and not round each one.
    QCOMPARE(view_->topRow().line, 4 * lines);
    for (int i = 0; i < 12; ++i) turn(20);
    QCOMPARE(view_->topRow().line, 2 * lines);
  }

  void aNewFaceKeepsTheTopRowOnItsLine() {
    // The top row deep in a wrapped line; a smaller face leaves the line
    // fewer rows than that.
    List(*view_, lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 300));
    const std::uint64_t line = view_->lineCount() - 6;
    view_->scrollToLine(line);
    view_->setCaret({line, 0});
    // The line is long enough to fill more than four pages, so the top row is still inside it.
    // topRow's col is the number of the row within its line, not a character.
    for (int i = 0; i < 4; ++i) QTest::keyClick(view_.get(), Qt::Key_PageDown);
    QCOMPARE(view_->topRow().line, line);
    QVERIFY(view_->topRow().col > 20);
    QFont small = view_->font();
    small.setPixelSize(4);
    view_->setFont(small);
    QCoreApplication::processEvents();
    const auto rows = static_cast<std::uint64_t>(RowsOf(*view_, view_->topRow().line).size());
    // With letters of 4 pixels the line has fewer rows, and the old row number could lie past its
    // last one.
    QVERIFY2(view_->topRow().col < rows,
             qPrintable(QString("row %1 of %2").arg(view_->topRow().col).arg(rows)));
    const ListingPos shown = view_->PosAtPoint({5, 5});
    QCOMPARE(shown.line, view_->topRow().line);
  }

  void aNewListingForgetsTheColumnOfTheOldOne() {
    List(*view_, Example());
    view_->setFocus();
    view_->setCaret({12, 8});  // "A -> B -> C -> E"
    QTest::keyClick(view_.get(), Qt::Key_Down);
    // The extra parentheses keep the macro from splitting its argument at the comma in the braces.
    QCOMPARE(view_->caret(), (ListingPos{13, 8}));
    List(*view_, Example());
    QTest::keyClick(view_.get(), Qt::Key_Down);
    // The caret begins again at {0, 0}. Had the aim at column 8 been kept, Down would have gone to
    // the end of "C", {1, 1}.
    QCOMPARE(view_->caret(), (ListingPos{1, 0}));
  }

 private:
  // One clock for the whole run. Only aTripleClickSelectsTheLine steps it, so elsewhere a click's
  // timing does not depend on how fast the machine is.
  SteppedClock clock_;
  std::unique_ptr<ListingView> view_;
};

// Makes the application object and runs the slots. The include after it is needed because a class
// with Q_OBJECT stands in a .cpp file: its generated code must be compiled where the class is
// visible.
QTEST_MAIN(ListingViewTest)
#include "listing_view_test.moc"
