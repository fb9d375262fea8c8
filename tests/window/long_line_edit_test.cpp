// The input box offscreen: editing anywhere in a long text, the keys of a
// one-line box, the clipboard, undo, the context menu, input methods and
// what screen readers read.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <cmath>

#include "testing/tree_gen.h"
#include "tests/window/key_stops.h"
#include "tests/window/stepped_clock.h"
#include "text/cp1251.h"
#include "window/accessible_reach.h"
#include "window/long_line_edit.h"
#include "window/accessible_factory.h"
#include "window/missing_faces.h"
#include "window/qt_translations.h"

namespace {

// Tree texts with signs, runs of spaces, tabs and Cyrillic letters, and
// texts of other scripts, marks, joiners and emoji, which the build refuses
// but the box must edit as QLineEdit does.
const QStringList kTexts = {
    "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()()))))",
    "(Корень(Лист №1()())(Ёж()()))",
    "(a.b(c,d()())(x-y  z()(q\tr()())))",
    "  (w_1(c++()())(\"q\"' x!()(=>?()())))  ",
    "alpha beta, gamma... -> delta",
    QString::fromUtf8("(Ёж-ёж😀e\u0301(A\u0310()())x\u200dy\t\tz👨\u200d👩\u200d👧 q)"),
    QString::fromUtf8("(日本語テキスト(ab12.34()())中文,字 ok)"),
    QString::fromUtf8("(abc שלום def(x()())مرحبا 12)"),
};

}  // namespace

class LongLineEditTest : public QObject {
  Q_OBJECT

 private slots:
  // The faces the program itself asks for, whatever this machine has.
  void initTestCase() {
    SubstituteMissingFaces();
    InstallAccessibleFactory();
  }

  void init() {
    edit_ = std::make_unique<LongLineEdit>();
    edit_->resize(370, 23);
    edit_->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit_.get()));
    edit_->setFocus();
  }
  void cleanup() { edit_.reset(); }

  void editingInTheMiddleOfAMillionNodeTextKeepsEveryOtherCharacter() {
    const QString tree = QString::fromStdString(
        lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kRandom, 1'000'000)));
    QVERIFY(tree.size() > 14'000'000);
    edit_->setText(tree);
    const qsizetype middle = tree.size() / 2;
    edit_->setCursorPosition(middle);
    QVERIFY(edit_->firstShown() <= middle && edit_->firstShown() > middle - 400);
    QTest::keyClicks(edit_.get(), "xyz");
    QTest::keyClick(edit_.get(), Qt::Key_Backspace);
    QTest::keyClick(edit_.get(), Qt::Key_Left);
    QTest::keyClick(edit_.get(), Qt::Key_Left);
    QTest::keyClick(edit_.get(), Qt::Key_Delete);
    QCOMPARE(edit_->cursorPosition(), middle);
    QString expected = tree;
    expected.insert(middle, "y");
    QVERIFY(edit_->text() == expected);
    // Ctrl+Shift+End, Ctrl+X takes the second half; Ctrl+V puts it back.
    QTest::keyClick(edit_.get(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(edit_.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit_->text().size(), middle);
    QVERIFY(QApplication::clipboard()->text() == expected.mid(middle));
    QTest::keyClick(edit_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(edit_->text() == expected);
    // Undo goes back to the text as set, step by step; redo comes again.
    for (int i = 0; i < 10 && edit_->isUndoAvailable(); ++i) {
      QTest::keyClick(edit_.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    QVERIFY(edit_->text() == tree);
    while (edit_->isRedoAvailable()) {
      QTest::keyClick(edit_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QVERIFY(edit_->text() == expected);
    // The end is shown at the end, the start at the start.
    QTest::keyClick(edit_.get(), Qt::Key_End);
    QVERIFY(edit_->firstShown() > expected.size() - 400);
    QTest::keyClick(edit_.get(), Qt::Key_Home);
    QCOMPARE(edit_->firstShown(), 0);
  }

  void keysMoveSelectAndEditAsInAOneLineBox() {
    edit_->setText("alpha beta gamma");
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      qsizetype cursor;
      QString selected;
    } const steps[] = {
        {Qt::Key_Home, {}, 0, ""},
        {Qt::Key_Right, Qt::ControlModifier, 6, ""},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 11, "beta "},
        {Qt::Key_Right, Qt::ShiftModifier, 12, "beta g"},
        {Qt::Key_Left, {}, 6, ""},
        {Qt::Key_End, Qt::ShiftModifier, 16, "beta gamma"},
        {Qt::Key_Left, Qt::ControlModifier, 11, ""},
        {Qt::Key_Home, Qt::ShiftModifier, 0, "alpha beta "},
        {Qt::Key_A, Qt::ControlModifier, 16, "alpha beta gamma"},
    };
    for (const Step& step : steps) {
      QTest::keyClick(edit_.get(), step.key, step.modifiers);
      QCOMPARE(edit_->cursorPosition(), step.cursor);
      QCOMPARE(edit_->selectedText(), step.selected);
    }
    QTest::keyClick(edit_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("alpha beta gamma"));
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "Ёж");
    QApplication::sendEvent(edit_.get(), &typed);  // typing replaces the selection
    QCOMPARE(edit_->text(), QString("Ёж"));
    QTest::keyClick(edit_.get(), Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(edit_->text(), QString());
    QTest::keyClick(edit_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit_->text(), QString("Ёж"));
    QTest::keyClick(edit_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit_->text(), QString("alpha beta gamma"));
    QCOMPARE(edit_->selectedText(), QString("alpha beta gamma"));

    // Enter and Escape are not the box's: it leaves them to the window.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(edit_.get(), &press);
      QVERIFY(!press.isAccepted());
    }
    QCOMPARE(edit_->text(), QString("alpha beta gamma"));
  }

  void wordMovesAndDeletesStopWhereQLineEditsDo() {
    QLineEdit stock;
    for (const QString& text : kTexts) {
      edit_->setText(text);
      stock.setText(text);
      auto edit_at = [&] { return static_cast<qint64>(edit_->cursorPosition()); };
      auto stock_at = [&] { return static_cast<qint64>(stock.cursorPosition()); };
      edit_->setCursorPosition(0);
      stock.setCursorPosition(0);
      QCOMPARE(KeyStops(edit_.get(), Qt::Key_Right, Qt::ControlModifier, edit_at),
               KeyStops(&stock, Qt::Key_Right, Qt::ControlModifier, stock_at));
      QCOMPARE(KeyStops(edit_.get(), Qt::Key_Left, Qt::ControlModifier, edit_at),
               KeyStops(&stock, Qt::Key_Left, Qt::ControlModifier, stock_at));
      for (int i = 0; i < 5; ++i) {
        QTest::keyClick(edit_.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&stock, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
      }
      QCOMPARE(edit_->selectedText(), stock.selectedText());
      // Ctrl+Backspace and Ctrl+Delete from every place take the same piece.
      for (int at = 0; at <= text.size(); ++at) {
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
          edit_->setText(text);
          stock.setText(text);
          edit_->setCursorPosition(at);
          stock.setCursorPosition(at);
          QTest::keyClick(edit_.get(), key, Qt::ControlModifier);
          QTest::keyClick(&stock, key, Qt::ControlModifier);
          QCOMPARE(edit_->text(), stock.text());
          QCOMPARE(edit_->cursorPosition(), stock.cursorPosition());
        }
      }
    }
  }

  void tabsReachStopsMeasuredFromTheTextsStart() {
    // In sight from the start, a tab ends where QLineEdit's does.
    QLineEdit stock;
    stock.resize(edit_->size());
    stock.setText("A\tB");
    stock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stock));
    edit_->setText("A\tB");
    for (int at : {1, 2, 3}) {
      stock.setCursorPosition(at);
      edit_->setCursorPosition(at);
      QVERIFY(std::abs(stock.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() -
                       edit_->cursorRect().center().x()) <= 1);
    }
    // Scrolled far along, the stops stay where the whole text puts them.
    const QFontMetricsF metrics(edit_->font());
    for (int before : {301, 333, 350}) {
      const QString text = QString(before, 'x') + "\tBC";
      edit_->setText(text);
      QVERIFY(edit_->firstShown() > 0);
      edit_->setCursorPosition(before + 1);
      const int after_tab = edit_->cursorRect().x();
      edit_->setCursorPosition(before);
      const int at_tab = edit_->cursorRect().x();
      const qreal x = metrics.horizontalAdvance(text.left(before));
      const qreal width = (std::floor(x / 80) + 1) * 80 - x;
      QVERIFY2(std::abs(after_tab - at_tab - width) <= 1,
               qPrintable(QString("the tab after %1 x's is %2 wide, not %3")
                              .arg(before).arg(after_tab - at_tab).arg(width)));
    }
  }

  void textAfterManyZeroWidthCharactersStaysInSight() {
    // Marks and zero-width spaces take no room, so the letters after
    // hundreds of them still fit in the box, and show, as in QLineEdit.
    for (const QString& filler : {QString(500, QChar(0x200B)), QString(400, QChar(0x0301))}) {
      const QString text = "(A" + filler + "BCDEFGHIJ()())";
      QLineEdit stock;
      stock.resize(edit_->size());
      stock.setText(text);
      stock.show();
      QVERIFY(QTest::qWaitForWindowExposed(&stock));
      edit_->setText(text);
      QCOMPARE(edit_->firstShown(), 0);
      for (qsizetype at : {text.size() - 4, text.size()}) {
        stock.setCursorPosition(static_cast<int>(at));
        edit_->setCursorPosition(at);
        const int expected = stock.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(std::abs(expected - edit_->cursorRect().center().x()) <= 1,
                 qPrintable(QString("caret at %1 drawn at x %2, QLineEdit's at %3")
                                .arg(at).arg(edit_->cursorRect().center().x()).arg(expected)));
        QCOMPARE(edit_->firstShown(), 0);
      }
    }
  }

  void mouseSelectsAndADoubleClickTakesAWord() {
    edit_->setText("alpha beta gamma");
    const QFontMetrics metrics(edit_->font());
    const int left = edit_->cursorRect().x() + 1 - metrics.horizontalAdvance("alpha beta gamma");
    const int beta = left + metrics.horizontalAdvance("alpha be");
    QTest::mouseDClick(edit_.get(), Qt::LeftButton, {}, {beta, 11});
    QCOMPARE(edit_->selectedText(), QString("beta"));
    QTest::mouseClick(edit_.get(), Qt::LeftButton, {}, {beta, 11});  // a third click
    QCOMPARE(edit_->selectedText(), QString("alpha beta gamma"));
    // Past the interval a click is a click again.
    QTest::mouseDClick(edit_.get(), Qt::LeftButton, {}, {beta, 11});
    clock_.Step(QApplication::doubleClickInterval());
    QTest::mousePress(edit_.get(), Qt::LeftButton, {}, {left + 1, 11});
    QTest::mouseMove(edit_.get(), {left + metrics.horizontalAdvance("alpha"), 11});
    QTest::mouseRelease(edit_.get(), Qt::LeftButton, {}, {left + metrics.horizontalAdvance("alpha"), 11});
    QCOMPARE(edit_->selectedText(), QString("alpha"));
  }

  void contextMenuHasQtsEntriesInTheUsersLanguage() {
    const auto russian = InstallQtTranslations(QLocale(QLocale::Russian));
    QVERIFY(russian != nullptr);
    edit_->setText("(A()())");
    edit_->setSelection(1, 1);
    std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
    // Ctrl+Y or Ctrl+Shift+Z, as the platform has it.
    const QString redo = QKeySequence(QKeySequence::Redo).toString(QKeySequence::NativeText);
    QStringList entries;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) {
        entries << QString("%1 %2").arg(action->text()).arg(action->isEnabled() ? "on" : "off");
      }
    }
    QCOMPARE(entries, QStringList({"&Отменить действие\tCtrl+Z off",
                                   "&Повторить действие\t" + redo + " off",
                                   "&Вырезать\tCtrl+X on", "&Копировать\tCtrl+C on",
                                   "В&ставить\tCtrl+V on", "Удалить on",
                                   "Выделить всё\tCtrl+A on"}));
  }

  void inputMethodsComposeAtTheCaret() {
    edit_->setText(QString(100'000, 'a'));
    edit_->setCursorPosition(50'000);
    QInputMethodEvent compose("ж", {});
    QApplication::sendEvent(edit_.get(), &compose);
    QCOMPARE(edit_->text().size(), 100'000);  // a preedit is not text yet
    QInputMethodEvent commit;
    commit.setCommitString("жук");
    QApplication::sendEvent(edit_.get(), &commit);
    QCOMPARE(edit_->text().mid(50'000, 3), QString("жук"));
    QCOMPARE(edit_->text().size(), 100'003);
    // Input methods are told about the text near the caret only.
    const QString around = edit_->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int at = edit_->inputMethodQuery(Qt::ImCursorPosition).toInt();
    QVERIFY(around.size() <= 4096);
    QCOMPARE(around.mid(at - 3, 3), QString("жук"));
    QCOMPARE(edit_->inputMethodQuery(Qt::ImAbsolutePosition).toLongLong(), 50'003);
    QVERIFY(edit_->inputMethodQuery(Qt::ImEnabled).toBool());
  }

  void aClickEndsTheCompositionInsteadOfCarryingItAlong() {
    edit_->setText("alpha beta gamma");
    const QFontMetrics metrics(edit_->font());
    const int left = edit_->cursorRect().x() + 1 - metrics.horizontalAdvance("alpha beta gamma");
    edit_->setCursorPosition(5);
    const QRect after_alpha = edit_->cursorRect();
    edit_->setCursorPosition(16);
    QInputMethodEvent compose("жжж", {});
    QApplication::sendEvent(edit_.get(), &compose);
    QVERIFY(edit_->cursorRect().x() > left + metrics.horizontalAdvance("alpha beta gamma"));
    // A click elsewhere: the caret goes there, and what was being composed
    // is not drawn there.
    QTest::mouseClick(edit_.get(), Qt::LeftButton, {}, {left + metrics.horizontalAdvance("alpha"), 11});
    QCOMPARE(edit_->cursorPosition(), 5);
    QCOMPARE(edit_->cursorRect(), after_alpha);
    QCOMPARE(edit_->text(), QString("alpha beta gamma"));
  }

  void theCaretStaysInSightInARightToLeftRun() {
    // A left-to-right text (its first letter is Latin) of Arabic names: from
    // the first Arabic letter on, the characters of the box are one
    // right-to-left run, whose first characters are drawn at its right end.
    QString text = QString::fromUtf8("(Aمرحبا");
    for (int i = 0; i < 30; ++i) text += QString::fromUtf8("(عالم()())");
    text += "())";
    edit_->setText(text);
    QTest::keyClick(edit_.get(), Qt::Key_Home);
    for (int i = 1; i <= 80; ++i) {
      QTest::keyClick(edit_.get(), Qt::Key_Right);
      QCOMPARE(edit_->cursorPosition(), i);
      const QRect caret = edit_->cursorRect();
      QVERIFY2(edit_->rect().contains(caret.center()),
               qPrintable(QString("caret at %1 drawn at x %2").arg(i).arg(caret.x())));
    }
    // A click puts the caret under the pointer, in the text as scrolled.
    QTest::keyClick(edit_.get(), Qt::Key_Home);
    for (int i = 0; i < 10; ++i) QTest::keyClick(edit_.get(), Qt::Key_Right);
    for (int x : {60, 150, 250}) {
      QTest::mouseClick(edit_.get(), Qt::LeftButton, {}, {x, 11});
      QVERIFY2(std::abs(edit_->cursorRect().center().x() - x) <= 8,
               qPrintable(QString("click at %1, caret at %2").arg(x).arg(edit_->cursorRect().x())));
      clock_.Step(QApplication::doubleClickInterval());
    }
  }

  void aRightToLeftTextIsLaidOutAndMovedInAsQLineEditDoes() {
    // Hebrew names: the text's first letter is Hebrew, so it reads from the
    // right, its start at the box's right edge.
    const QString text = QString::fromUtf8("(שלום(עולם()())(A()()))");
    QLineEdit stock;
    stock.resize(edit_->size());
    stock.setText(text);
    stock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stock));
    stock.setFocus();
    edit_->setText(text);
    edit_->setFocus();
    auto caret_x = [](QWidget* widget) {
      return widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    } const keys[] = {
        // A plain arrow over a selection is left out: where it goes depends
        // on the platform's keyboard scheme.
        {Qt::Key_Home, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_End, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const Key& key : keys) {
      QTest::keyClick(edit_.get(), key.key, key.modifiers);
      QTest::keyClick(&stock, key.key, key.modifiers);
      const QString after = QKeySequence(key.key | key.modifiers).toString();
      QVERIFY2(edit_->cursorPosition() == stock.cursorPosition(),
               qPrintable(QString("after %1: %2, QLineEdit %3")
                              .arg(after)
                              .arg(edit_->cursorPosition())
                              .arg(stock.cursorPosition())));
      QCOMPARE(edit_->selectedText(), stock.selectedText());
      QVERIFY2(std::abs(caret_x(edit_.get()) - caret_x(&stock)) <= 2,
               qPrintable(QString("after %1: caret at x %2, QLineEdit's at %3")
                              .arg(after).arg(caret_x(edit_.get())).arg(caret_x(&stock))));
    }
    // A long one: the caret stays in sight on its way through, and a click
    // puts it under the pointer.
    QString long_text = QString::fromUtf8("(שלום");
    for (int i = 0; i < 40; ++i) long_text += QString::fromUtf8("(עולם()())");
    edit_->setText(long_text);
    QTest::keyClick(edit_.get(), Qt::Key_Home);
    QVERIFY(edit_->cursorRect().right() >= edit_->width() - 8);
    for (int i = 1; i <= 120; ++i) {
      QTest::keyClick(edit_.get(), Qt::Key_Left);
      QCOMPARE(edit_->cursorPosition(), i);
      QVERIFY2(edit_->rect().contains(edit_->cursorRect().center()),
               qPrintable(QString("caret at %1 drawn at x %2")
                              .arg(i)
                              .arg(edit_->cursorRect().x())));
    }
    QTest::keyClick(edit_.get(), Qt::Key_End);
    QVERIFY(edit_->firstShown() > 0);
    QVERIFY(edit_->rect().contains(edit_->cursorRect().center()));
    for (int x : {60, 150, 250}) {
      QTest::mouseClick(edit_.get(), Qt::LeftButton, {}, {x, 11});
      QVERIFY2(std::abs(edit_->cursorRect().center().x() - x) <= 8,
               qPrintable(QString("click at %1, caret at %2").arg(x).arg(edit_->cursorRect().x())));
      clock_.Step(QApplication::doubleClickInterval());
    }
  }

  void aBlinkLeavesNoTraceOfTheCaretsDirectionMark() {
    // In a text of both directions the caret bears a mark of its run's
    // direction, two pixels to its side; the blink clears it with the caret.
    const QString text = QString::fromUtf8("(שלום(A()())(עולם()()))");
    edit_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(edit_.get()));
    edit_->setFocus();
    for (qsizetype at : {qsizetype{0}, qsizetype{3}, qsizetype{7}, text.size()}) {
      edit_->setText(text);
      edit_->setCursorPosition(at);
      edit_->repaint();
      QWindow* window = edit_->windowHandle();
      // What the screen shows: the window's backing store.
      auto on_screen = [&] {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
      };
      auto painted_afresh = [&] {
        return edit_->grab().toImage().convertToFormat(QImage::Format_RGB32);
      };
      // Each blink, on and off, leaves the box as a fresh paint shows it.
      for (int blink = 0; blink < 2; ++blink) {
        const QImage before = on_screen();
        QTRY_VERIFY_WITH_TIMEOUT(on_screen() != before, 10000);
        QVERIFY2(on_screen() == painted_afresh(),
                 qPrintable(QString("caret at %1, blink %2").arg(at).arg(blink)));
      }
    }
  }

  void screenReadersReadAndEditTheText() {
    edit_->setText("(A(B()())())");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit_.get());
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable);
    QCOMPARE(accessible->text(QAccessible::Value), QString("(A(B()())())"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->cursorPosition(), 12);
    text->setCursorPosition(3);
    QCOMPARE(edit_->cursorPosition(), 3);
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(3, QAccessible::CharBoundary, &start, &end), QString("B"));
    QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), edit_->text());
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable != nullptr);
    editable->replaceText(3, 4, "Ёж");
    QCOMPARE(edit_->text(), QString("(A(Ёж()())())"));
  }

  void screenReadersReadAtMostTheirReachAtOnce() {
    // A text far longer than a screen reader takes in one message: each
    // request it makes carries the start of what it asked for.
    QString text = "(A";
    while (text.size() < kMaxAccessibleChars + 1000) text += "(Ёж()())";
    edit_->setText(text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit_.get());
    QAccessibleTextInterface* reader = accessible->textInterface();
    QCOMPARE(reader->characterCount(), text.size());
    QCOMPARE(accessible->text(QAccessible::Value), text.left(kMaxAccessibleChars));
    QCOMPARE(reader->text(0, -1), text.left(kMaxAccessibleChars));
    QCOMPARE(reader->text(900, text.size()), text.mid(900, kMaxAccessibleChars));
    int from = 0, to = 0;
    QCOMPARE(reader->textAtOffset(5, QAccessible::LineBoundary, &from, &to),
             text.left(kMaxAccessibleChars));
    QCOMPARE(reader->text(text.size() - 3, text.size()), text.right(3));
  }

  void theCaretNeverLandsInsideASurrogatePair() {
    // "a😀" over and over: a character boundary falls on odd and even places.
    QString text;
    for (int i = 0; i < 300; ++i) text += QString::fromUtf8("a\xF0\x9F\x98\x80");
    edit_->setText(text);
    auto between_characters = [&] {
      const qsizetype at = edit_->cursorPosition();
      return at == text.size() || !text.at(at).isLowSurrogate();
    };
    // A drag past either edge follows the text a few characters a move.
    struct Drag {
      qsizetype from;
      int press_x, first_x, step;
    } const drags[] = {{0, 5, 400, 1}, {text.size(), 300, -10, -1}};
    for (const Drag& drag : drags) {
      edit_->setCursorPosition(drag.from);
      QTest::mousePress(edit_.get(), Qt::LeftButton, {}, {drag.press_x, 11});
      for (int i = 0; i < 20; ++i) {
        QTest::mouseMove(edit_.get(), {drag.first_x + i * drag.step, 11});
        QVERIFY2(between_characters(), qPrintable(QString::number(edit_->cursorPosition())));
      }
      QTest::mouseRelease(edit_.get(), Qt::LeftButton, {}, {drag.first_x + 20 * drag.step, 11});
      QVERIFY(edit_->hasSelectedText());
      edit_->copy();
      QVERIFY(QApplication::clipboard()->text().isValidUtf16());
    }
    // The keys step over a pair and delete it whole.
    edit_->setText(QString::fromUtf8("a\xF0\x9F\x98\x80" "b"));
    QTest::keyClick(edit_.get(), Qt::Key_Left);
    QTest::keyClick(edit_.get(), Qt::Key_Left);
    QCOMPARE(edit_->cursorPosition(), 1);
    QTest::keyClick(edit_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(edit_->selectedText(), QString::fromUtf8("\xF0\x9F\x98\x80"));
    QTest::keyClick(edit_.get(), Qt::Key_Right);
    QTest::keyClick(edit_.get(), Qt::Key_Backspace);
    QCOMPARE(edit_->text(), QString("ab"));
  }

 private:
  SteppedClock clock_;
  std::unique_ptr<LongLineEdit> edit_;
};

QTEST_MAIN(LongLineEditTest)
#include "long_line_edit_test.moc"
