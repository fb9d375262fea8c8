// The window offscreen: the build command, the stored form, the inputs.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <iconv.h>
#include <sys/resource.h>

#include <fstream>

#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/reader.h"
#include "tree/output.h"
#include "tests/window/announcements.h"
#include "window/Unit1.h"
#include "window/accessible_factory.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/missing_faces.h"
#include "window/qt_translations.h"
#include "window/russian_count.h"

namespace {

const QString kExample = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";
const QStringList kExampleLines = {
    "D", "C", "E", "B", "F", "A", "G", "I", "H", "J",
    "A -> B -> C -> D", "A -> B -> C -> E", "A -> B -> F",
    "A -> G -> H -> I", "A -> G -> H -> J"};

// The process's address space now, from /proc/self/status.
long long VirtualBytes() {
  // The file is a list of "Key: value" lines, read here word by word. The word after "VmSize:" is
  // the size in kB. If the key is never met, the result is 0.
  std::ifstream status("/proc/self/status");
  std::string key;
  long long kib = 0;
  while (status >> key) {
    if (key == "VmSize:") {
      status >> kib;
      break;
    }
  }
  // From kB to bytes, the unit in which setrlimit() takes RLIMIT_AS.
  return kib * 1024;
}

// The style sheet docs/examples/dark.qss, or an empty text.
QString ShippedDarkSheet() {
  QFile file(LAB7_SOURCE_DIR "/docs/examples/dark.qss");
  // An unreadable file gives the same result as an empty one.
  // shippedDarkSheetLoadsAndColoursWhatTheFormLeaves checks that the text isn't empty; the other
  // tests that use the sheet don't.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll());
}

// Draws the widget, its children included, into an image and reads one pixel. The point is in the
// widget's own coordinates, not the form's.
QColor PixelAt(QWidget* widget, QPoint at) {
  return widget->grab().toImage().pixelColor(at);
}

}  // namespace

// Every test, and every data row of a test, starts with a new form holding its stored text.
// Refusals are collected in a list, so they can be compared as text and no modal box stops the
// run. A slot named with _data supplies the rows for the test of the same name.
class Unit1Test : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, ahead of the first init(), so the substituted faces and the accessible factory are
  // in place before a form is made.
  void initTestCase() {
    SubstituteMissingFaces();
    InstallAccessibleFactory();
  }
  // Runs before each test and each data row, so nothing typed, built or limited on one form
  // reaches the next test.
  void init() {
    form_ = std::make_unique<TForm1>();
    messages_.clear();
    cursor_at_message_.clear();
    // Takes the place of the modal box, which would hold the click until somebody closed it. The
    // override cursor is noted at the moment of the call, because by the time the click returns
    // its state no longer tells what the user saw behind the message.
    form_->setMessageShower([this](const QString& m) {
      messages_ << m;
      cursor_at_message_ << (QApplication::overrideCursor() != nullptr);
    });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  // Runs after a failed test too. QVERIFY and QCOMPARE return from the test at the first failure,
  // so a reset at the end of a test body may not be reached.
  void cleanup() {
    form_.reset();
    qApp->setStyleSheet(QString());  // a failed theme test must not leave it set
  }

  void buildListsTheExampleAndRebuildsTheSame() {
    QCOMPARE(form_->Edit1->text(), kExample);
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    QList<int> cursor_while_filling;
    // A click is handled before mouseClick() returns, so the wait cursor can't be seen from
    // outside. The memo's cleared signal gives a moment inside the build to look at it; -1 stands
    // for no override cursor.
    connect(form_->Memo1, &ListingView::cleared, this, [&] {
      const QCursor* cursor = QApplication::overrideCursor();
      cursor_while_filling << (cursor != nullptr ? cursor->shape() : -1);
    });
    // The second click shows that a build replaces the lines: were they appended, the memo would
    // hold 30 instead of 15.
    for (int click = 0; click < 2; ++click) {
      QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
      QCOMPARE(form_->Memo1->toPlainText().split('\n'), kExampleLines);
      QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    QVERIFY(messages_.isEmpty());
    QCOMPARE(form_->Edit1->text(), kExample);
    // The memo is emptied and filled under the wait cursor, on every click.
    QVERIFY(cursor_while_filling.size() >= 2);
    // Compares with a list of the same length made up of wait cursors. On an empty list this would
    // hold by itself, which is why the size is checked first.
    QCOMPARE(cursor_while_filling, QList<int>(cursor_while_filling.size(), Qt::WaitCursor));
  }

  // A screen reader hears the build's size, in Russian forms; a refusal is
  // heard from its message box.
  void aBuildIsHeardWithItsSize_data() {
    // An empty "heard" marks a refusal: then nothing is announced and one message is shown.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("heard");
    QTest::newRow("example") << kExample << "Построено: 10 имён, 5 путей";
    QTest::newRow("one node") << "(A()())" << "Построено: 1 имя, 1 путь";
    // B is the single leaf, so two names give one path. The two counts choose their noun forms
    // separately.
    QTest::newRow("two, one path") << "(A(B()())())" << "Построено: 2 имени, 1 путь";
    QTest::newRow("three, two paths") << "(A(B()())(C()()))" << "Построено: 3 имени, 2 пути";
    QTest::newRow("refused") << "()" << "";
  }
  void aBuildIsHeardWithItsSize() {
    QFETCH(QString, text);
    QFETCH(QString, heard);
    // Made before the key press, so that it is there to collect what the build says.
    Announcements announcements(form_.get());
    form_->Edit1->setText(text);
    QTest::keyClick(form_->StaticText1, Qt::Key_Space);
    // Compares the whole list, so a build announced twice fails as well as one announced wrongly.
    QCOMPARE(announcements.said, heard.isEmpty() ? QStringList() : QStringList{heard});
    QCOMPARE(messages_.size(), heard.isEmpty() ? 1 : 0);
  }

  // The forms of the nouns after a count, past the teens of every hundred.
  void russianNounsFollowTheirCount() {
    // The last digit decides, unless the last two digits are 11 to 14: 21 and 101 take "путь", but
    // 11 and 111 take "путей"; 1004 takes "пути", but 14 takes "путей".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "путей"},   {1, "путь"},     {2, "пути"},    {4, "пути"},    {5, "путей"},
        {11, "путей"},  {12, "путей"},   {14, "путей"},  {21, "путь"},   {22, "пути"},
        {101, "путь"},  {111, "путей"},  {112, "путей"}, {1004, "пути"}, {1000000, "путей"}};
    for (const auto& [n, noun] : cases) {
      QCOMPARE(QString::fromUtf8(lab7::RussianNounFor(n, "путь", "пути", "путей").data()),
               QString::fromUtf8(noun));
    }
  }

  // Opened by the Menu key or Shift+F10, a context menu has its first entry
  // that can be chosen active, as Qt's own menus opened by keys do; by the
  // mouse, none.
  void aMenuOpenedByKeysHasItsFirstEntryActive() {
    // Puts lines into the memo, so that Select All has something to select there.
    form_->StaticText1Click(form_->StaticText1);
    // The pointer away from where the menus open: an entry under it would
    // be made active by it, as in any menu.
    QCursor::setPos(form_->mapToGlobal(QPoint(form_->width() + 300, form_->height() + 300)));
    struct Case {
      QWidget* widget;
      int key;
      Qt::KeyboardModifiers modifiers;
      const char* first;
    };
    // Both widgets are tried with both ways of opening. With nothing selected and nothing to undo,
    // Select All is expected to be the first entry that can be chosen.
    const Case cases[] = {{form_->Memo1, Qt::Key_Menu, Qt::NoModifier, "select-all"},
                          {form_->Memo1, Qt::Key_F10, Qt::ShiftModifier, "select-all"},
                          {form_->Edit1, Qt::Key_Menu, Qt::NoModifier, "select-all"},
                          {form_->Edit1, Qt::Key_F10, Qt::ShiftModifier, "select-all"}};
    for (const Case& c : cases) {
      c.widget->setFocus();
      if (c.key == Qt::Key_Menu) {
        // The platform gives the Menu key as a context menu event.
        QContextMenuEvent by_key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                 c.widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(c.widget, &by_key);
      } else {
        // Shift+F10 is sent as a plain key press, so it is up to the widget to open its menu for
        // it.
        QTest::keyClick(c.widget, static_cast<Qt::Key>(c.key), c.modifiers);
      }
      // The menu has to open without waiting for a choice. If it ran its own event loop, the call
      // that sent the event wouldn't return and this line wouldn't be reached while the menu is
      // open.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY2(menu != nullptr, c.widget->metaObject()->className());
      QVERIFY2(menu->activeAction() != nullptr, qPrintable(QString("%1 %2").arg(c.widget->metaObject()->className()).arg(c.key)));
      QCOMPARE(menu->activeAction()->objectName(), QString(c.first));
      // Closing the menu and handling the pending events keeps it from being found as the active
      // popup in the next turn.
      menu->close();
      QCoreApplication::processEvents();
    }
    // A mouse event goes to the viewport, the child of a scroll area that lies under the pointer;
    // the keyboard events above go to the widget that has the focus.
    QContextMenuEvent by_mouse(QContextMenuEvent::Mouse, QPoint(5, 5),
                               form_->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form_->Memo1->viewport(), &by_mouse);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->activeAction(), nullptr);
    menu->close();
  }

  // "pasted" chooses the way in: through the clipboard, or by setText(). Positions in the messages
  // count from 1, and characters that can't be shown plainly are named by their code.
  void refusalShowsOneMessageAndEmptiesTheMemo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("pasted");
    // Both a carriage return and a line feed stand in the text; the first one met is the one
    // reported.
    QTest::newRow("pasted line breaks") << "(c\r\nd\ne()())"
                                        << "Недопустимый символ: «U+000D»." << true;
    QTest::newRow("pasted line feed") << "(A()\n())"
                                      << "Недопустимый символ: «U+000A»." << true;
    QTest::newRow("escape") << "(A\x1b[2J()())" << "Недопустимый символ: «U+001B»."
                            << false;
    QTest::newRow("empty") << "" << "Введите дерево!!!" << false;
    // The empty tree is reported ahead of the text that follows it.
    QTest::newRow("empty tree") << "()(A()())" << "Дерево пустое." << false;
    QTest::newRow("no root name") << "((A()())" << "Не указано имя корня." << false;
    QTest::newRow("incomplete") << "(A(B" << "Дерево введено не полностью." << false;
    QTest::newRow("one character") << "x" << "Дерево должно начинаться с «(»." << false;
    QTest::newRow("root's first letter first") << "Root(L()())()"
                                               << "Дерево должно начинаться с «(»." << false;
    QTest::newRow("square bracket") << "[A(B()())()]" << "Дерево должно начинаться с «(»."
                                    << false;
    QTest::newRow("space first") << " (A()())" << "Дерево должно начинаться с «(»." << false;
    // The same messages as lab7-list's, the quoted character as typed.
    QTest::newRow("name without its bracket")
        << "(A()B()())" << "В позиции 5 ожидалась «(» или «)», а стоит «B»." << false;
    // Positions count characters, not UTF-8 bytes: "(" is 1, "Корень" is 2 to 7, "()" is 8 and 9,
    // so "Ж" is at 10. In bytes it would start at 16.
    QTest::newRow("Cyrillic name without its bracket")
        << "(Корень()Ж()())" << "В позиции 10 ожидалась «(» или «)», а стоит «Ж»." << false;
    // A tab isn't refused as a forbidden character, unlike the line feed above: it gets as far as
    // the check for brackets, and the message gives its place.
    QTest::newRow("tab where a bracket belongs")
        << "(A()\t()())" << "В позиции 5 ожидалась «(» или «)», а стоит «U+0009»." << false;
    // The first tree takes characters 1 to 7, so the extra text starts at 8.
    QTest::newRow("second tree") << "(A()())(B()())" << "Лишний текст после дерева с позиции 8."
                                 << false;
    // Spare closing brackets and blanks after the tree are passed over. The tree ends at 7, ")" is
    // 8, space, tab and space are 9 to 11, and the letter at 12 is the first thing reported.
    QTest::newRow("letter after closes and spaces")
        << "(Ж()())) \t Ж" << "Лишний текст после дерева с позиции 12." << false;
    // The window has no file to drop a mark from: it is refused by its code.
    QTest::newRow("byte order mark first") << QString(QChar(0xFEFF)) + "(A()())"
                                           << "Недопустимый символ: «U+FEFF»." << false;
    // A character that can be seen is quoted as it is; the rows with U+ codes are those where the
    // quotation would show nothing or upset the line.
    QTest::newRow("no Windows-1251 code") << "(A(日()())())"
                                          << "Недопустимый символ: «日»." << false;
    // The emoji takes two UTF-16 units in a QString but must be quoted whole, as one character.
    QTest::newRow("emoji") << "(😀()())" << "Недопустимый символ: «😀»." << false;
    QTest::newRow("reserved code 1") << "(A\x01()())"
                                     << "Недопустимый символ: «U+0001»." << false;
    QTest::newRow("tag character, not dropped") << "(A\U000E0001B()())"
                                                << "Недопустимый символ: «U+E0001»." << false;
    QTest::newRow("terminal escape CSI") << "(A\u009b31m()())"
                                         << "Недопустимый символ: «U+009B»." << false;
    QTest::newRow("direction override") << "(A\u202eB()())"
                                        << "Недопустимый символ: «U+202E»." << false;
    QTest::newRow("lone combining mark") << "(\u0300()())"
                                         << "Недопустимый символ: «U+0300»." << false;
    QTest::newRow("Hangul filler") << "(A\u3164B()())" << "Недопустимый символ: «U+3164»."
                                   << false;
    // Half of a surrogate pair can't be written in a literal, so it is joined on as a QChar. It
    // has no valid encoding, and the message shows U+FFFD in its place, while the input box still
    // holds the original unit.
    QTest::newRow("lone surrogate")
        << QString("(A") + QChar(0xD800) + "()())"
        << QString("Недопустимый символ: «") + QChar(0xFFFD) + "»." << false;
  }
  void refusalShowsOneMessageAndEmptiesTheMemo() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, pasted);
    // Fills the memo from the example first; otherwise finding it empty after the refusal would
    // prove nothing.
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QVERIFY(!form_->Memo1->toPlainText().isEmpty());

    if (pasted) {
      // Goes through the box's own paste(), because this is how line breaks reach a one-line
      // input. The comparison of Edit1's text below then shows that they were kept and not turned
      // into something else.
      QApplication::clipboard()->setText(text);
      form_->Edit1->clear();
      form_->Edit1->paste();
    } else {
      form_->Edit1->setText(text);
    }
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    // Comparing the whole list also shows that the first build, of the example, gave no message.
    QCOMPARE(messages_, QStringList{message});
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    QCOMPARE(form_->Edit1->text(), text);
    // The wait cursor is gone before the message opens.
    QCOMPARE(cursor_at_message_, QList<bool>{false});
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void aCaterpillarOfAHundredThousandNodesIsShownWhole() {
    // Every path repeats the spine above its leaf: 150,000 lines of 22.2
    // thousand million characters, the longest some 700,000.
    constexpr std::size_t kNodes = 100'000;
    // The generator's text isn't UTF-8, so it goes through ToUtf8() before Qt reads it.
    form_->Edit1->setText(QString::fromStdString(
        lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, kNodes))));
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QVERIFY(messages_.isEmpty());
    ListingView* memo = form_->Memo1;
    // 100,000 names and 50,000 paths, one for each leaf. Even numbers are the spine and odd ones
    // the leaves, so the node count has to stay even for the checks below. Lines are read one at a
    // time, as toPlainText() would have to join them all in memory.
    QCOMPARE(memo->lineCount(), 150'000u);
    auto name = [](std::size_t i) { return QString::fromStdString(lab7::ToUtf8(lab7::NodeName(i))); };
    // In order: leaf 1, spine 0, leaf 3, spine 2, ... leaf 99999, spine 99998.
    QCOMPARE(memo->lineText(0), name(1));
    // In order, each leaf comes just before its spine node, so the last name is spine 99998, not
    // leaf 99999.
    QCOMPARE(memo->lineText(kNodes - 1), name(kNodes - 2));
    QCOMPARE(memo->lineText(kNodes), name(0) + " -> " + name(1));
    QString last;
    // The last path runs down the whole spine, 0, 2, ... 99998, and ends at leaf 99999.
    for (std::size_t i = 0; i < kNodes; i += 2) last += name(i) + " -> ";
    last += name(kNodes - 1);
    QCOMPARE(memo->lineText(memo->lineCount() - 1), last);
    // Scrolled to the end, the last row of that line shows at the bottom.
    QCoreApplication::processEvents();  // the view takes the new lines
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    QCOMPARE(memo->topRow().line, memo->lineCount() - 1);
    // The line is wrapped over many rows. A top row that starts far inside it shows that the
    // scroll bar counts wrapped rows, not whole lines.
    QVERIFY(memo->topRow().col > 1000);
  }

  void memoSelectionLinesUpWithTheTextInTheFormsFace() {
    // The style sheet gives the memo its face after it was made; the rows,
    // the caret and the selection are measured in that face.
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCoreApplication::processEvents();
    ListingView* memo = form_->Memo1;
    memo->scrollToLine(0);
    memo->setCaret({0, 0});
    // With true, the caret's move selects: from column 0 to column 1, the one letter of the first
    // line.
    memo->setCaret({0, 1}, true);  // "D"
    QCOMPARE(memo->selectedText(), QString("D"));
    // The viewport is grabbed, not the memo, because CharRect() measures from the viewport's
    // corner.
    const QImage shown = memo->viewport()->grab().toImage();
    const QColor highlight = memo->palette().color(QPalette::Highlight);
    // On the topmost row of the character's cell the highlight isn't broken by the strokes of the
    // letter, so its first and last pixels give the full width.
    const int y = memo->CharRect({0, 0}).top();  // above the letter
    int first = -1, last = -1;
    for (int x = 0; x < shown.width(); ++x) {
      // The colour has to match exactly. If no pixel does, first stays -1 and the comparison with
      // the left edge fails.
      if (shown.pixelColor(x, y) != highlight) continue;
      if (first < 0) first = x;
      last = x;
    }
    const QFontMetrics metrics(memo->font());
    QCOMPARE(metrics.horizontalAdvance("D"), memo->CharRect({0, 0}).width());
    QVERIFY2(first == memo->CharRect({0, 0}).left(), qPrintable(QString::number(first)));
    const int expected = metrics.horizontalAdvance("D");
    // Both ends are counted, hence the + 1: pixels 4 to 10 make 7. A difference of one pixel is
    // allowed.
    QVERIFY2(std::abs(last - first + 1 - expected) <= 1,
             qPrintable(QString("%1 px, expected %2").arg(last - first + 1).arg(expected)));
  }

  void aListingPastTheLineLimitIsRefusedAndTheMemoStaysEmpty() {
    // The example needs 15 lines, so 14 is one too few. The limit itself is allowed: with 15 the
    // same build goes through below.
    form_->Memo1->setLineLimit(14);
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCOMPARE(messages_, QStringList{"Результат не поместится в поле вывода: в нём больше 14 строк."});
    // The lines that would have fitted aren't left behind: a refused listing shows nothing instead
    // of a part.
    QCOMPARE(form_->Memo1->lineCount(), 0u);
    QCOMPARE(form_->Edit1->text(), kExample);
    QCOMPARE(cursor_at_message_, QList<bool>{false});
    form_->Memo1->setLineLimit(15);
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCOMPARE(form_->Memo1->toPlainText().split('\n'), kExampleLines);
  }

  void runningOutOfMemoryIsReportedInRussianAndTheWindowGoesOn() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer needs far more address space than the limit");
#endif
#endif
    // The text is made and put into the box while memory is still plentiful, so that it is the
    // build that runs short.
    const QString text = QString::fromStdString(
        lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kRandom, 1'000'000)));
    form_->Edit1->setText(text);
    QCoreApplication::processEvents();
    // Room for 60 MB more: the tree of a million nodes needs far more.
    rlimit was{};
    // The limits are saved to be put back later. Just the soft limit is lowered below; a process
    // without privileges may raise it again up to the hard limit, which is left as it was.
    getrlimit(RLIMIT_AS, &was);
    rlimit tight = was;
    tight.rlim_cur = static_cast<rlim_t>(VirtualBytes() + 60'000'000);
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    // Calls the handler directly, so no test mouse events are made and delivered under the tight
    // limit.
    form_->StaticText1Click(form_->StaticText1);
    // Comes before the checks: a failed one returns from the test, and the rest of the run would
    // be left short of memory.
    setrlimit(RLIMIT_AS, &was);
    QCOMPARE(messages_, QStringList{"Не хватило памяти, чтобы построить дерево и показать "
                                    "результат. Текст в поле ввода сохранён."});
    QCOMPARE(form_->Memo1->lineCount(), 0u);
    // QVERIFY on the bare comparison, so a failure doesn't try to print texts of this length.
    QVERIFY(form_->Edit1->text() == text);
    QCOMPARE(cursor_at_message_, QList<bool>{false});
    // With the limit lifted, the same form builds again, which shows that the failed build left it
    // usable.
    form_->Edit1->setText(kExample);
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCOMPARE(form_->Memo1->toPlainText().split('\n'), kExampleLines);
  }

  void converterThatCannotOpenIsReported() {
    // Run with iconv_open made to fail (see the test list); elsewhere the
    // converter opens and there is nothing to see.
    iconv_t converter = iconv_open("CP1251", "UTF-8");
    // iconv_open() reports failure by the value -1 cast to its handle type, not by a null pointer.
    // An opened converter is closed before the skip leaves the test.
    if (converter != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(converter);
      QSKIP("the text converter opens in this process");
    }
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCOMPARE(messages_.size(), 1);
    // Just the beginning is compared, so the message may go on with a reason.
    QVERIFY2(messages_[0].startsWith("Не удалось построить дерево: cannot open the text converter"),
             qPrintable(messages_[0]));
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    QCOMPARE(form_->Edit1->text(), kExample);
    QCOMPARE(cursor_at_message_, QList<bool>{false});
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void defaultMessageIsAModalBoxWithOneOkButton() {
    // A null function brings back the form's own message box in place of the one that init() set.
    form_->setMessageShower(nullptr);
    form_->Edit1->clear();
    QString seen_text, seen_title;
    int buttons = -1;
    // The click below doesn't return while the modal box is open. The timer is set beforehand, so
    // it fires inside the box's own event loop, reads the box and presses OK. Without it the test
    // would hang.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen_text = box->text();
      seen_title = box->windowTitle();
      buttons = box->buttons().size();
      box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    // Checked first for a reason: if no box was found, seen_text is still empty and fails here,
    // whereas the empty title would match by itself.
    QCOMPARE(seen_text, QString("Введите дерево!!!"));
    QCOMPARE(seen_title, QString());
    QCOMPARE(buttons, 1);
  }

  void qtTextsFollowTheUsersLanguage() {
    // Russian keeps "OK" as it is, so a neighbouring button text shows it.
    const QString untranslated = QCoreApplication::translate("QPlatformTheme", "Cancel");
    {
      // The returned object keeps the translations installed for as long as it lives. At the end
      // of this block it goes, and the text outside must be the untranslated one again.
      const auto russian = InstallQtTranslations(QLocale(QLocale::Russian));
      QVERIFY2(russian != nullptr, "Qt's Russian translations are installed");
      QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
               QString("Отмена"));
    }
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), untranslated);
  }

  void cyrillicNamesGoThereAndBack() {
    // "№" and "Ё" lie apart from the main run of Russian letters in Windows-1251, and the name
    // "Лист №1" holds a space; all of these must come back unchanged.
    form_->Edit1->setText("(Корень(Лист №1()())(Ёж()()))");
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCOMPARE(form_->Memo1->toPlainText().split('\n'),
             QStringList({"Лист №1", "Корень", "Ёж", "Корень -> Лист №1",
                          "Корень -> Ёж"}));
  }

  void aPastedMillionCharacterTreeIsNotCut() {
    // A right chain "(N()(N()...(N()())...))" of a million characters.
    constexpr int kNodes = 200'000;
    QString text;
    // Each node takes four characters at the front and one bracket at the end, and the innermost
    // empty child takes two more: 5 * 200,000 + 2 = 1,000,002.
    text.reserve(5 * kNodes + 2);
    for (int i = 0; i < kNodes; ++i) text += "(N()";
    text += "()" + QString(kNodes, ')');
    QVERIFY(text.size() >= 1'000'000);

    QApplication::clipboard()->setText(text);
    form_->Edit1->clear();
    form_->Edit1->paste();
    // Would catch a length limit on the input box, such as QLineEdit's default of 32,767
    // characters.
    QCOMPARE(form_->Edit1->text().size(), text.size());
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QVERIFY(messages_.isEmpty());
    // 200,000 names and a single path, since the chain has one leaf. The nesting is 200,000 levels
    // deep, so the build also has to cope with great depth.
    QCOMPARE(form_->Memo1->lineCount(), std::uint64_t{kNodes + 1});
  }

  void enterBuildsNothingAndTheMemoTakesNoTyping() {
    form_->Edit1->setFocus();
    // The main Enter and the keypad's are different keys in Qt, so both are pressed.
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    QTest::keyClick(form_->Edit1, Qt::Key_Enter);
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    QVERIFY(messages_.isEmpty());

    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    const QString listed = form_->Memo1->toPlainText();
    form_->Memo1->setFocus();
    QTest::keyClicks(form_->Memo1, "typed");
    QTest::keyClick(form_->Memo1, Qt::Key_Backspace);
    QTest::keyClick(form_->Memo1, Qt::Key_Delete);
    QCOMPARE(form_->Memo1->toPlainText(), listed);

    // The input box, unlike the memo, takes typing, and the letter lands after the last character.
    QTest::keyClicks(form_->Edit1, "x");
    QCOMPARE(form_->Edit1->text(), kExample + "x");
  }

  void windowHasTheApplicationIcon() {
    // Drawn from the program's own SVG, which needs Qt's SVG icon engine.
    const QPixmap icon = form_->windowIcon().pixmap(32, 32);
    // Without the engine the pixmap would come out empty, so this is checked before its pixels are
    // read.
    QVERIFY(!icon.isNull());
    // The top strip of the drawing is teal, like the window's title strip.
    QCOMPARE(icon.toImage().pixelColor(16, 3), QColor(0, 128, 128));
  }

  void controlsAreAsStored() {
    QCOMPARE(form_->geometry(), QRect(318, 118, 381, 199));
    QVERIFY(form_->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(form_->windowTitle().isEmpty());
    struct Stored {
      QWidget* control;
      QWidget* parent;
      QRect geometry;
      QString family;
      int pixel_size;
    };
    // Geometry is relative to the parent, so the numbers of Label2 are measured inside Panel1, not
    // from the form's corner.
    const Stored stored[] = {
        {form_->Label1, form_.get(), {9, 176, 183, 13}, "MS Sans Serif", 11},
        {form_->Edit1, form_.get(), {7, 148, 370, 23}, "Bookman Old Style", 13},
        {form_->Memo1, form_.get(), {5, 24, 373, 121}, "MS Sans Serif", 11},
        {form_->Panel1, form_.get(), {2, 2, 377, 17}, "MS Sans Serif", 11},
        {form_->Label2, form_->Panel1, {367, 2, 7, 13}, "MS Sans Serif", 11},
        {form_->StaticText1, form_.get(), {245, 176, 132, 18}, "Courier New", 13},
    };
    for (const Stored& s : stored) {
      QCOMPARE(s.control->parentWidget(), s.parent);
      QCOMPARE(s.control->geometry(), s.geometry);
      // font() gives the family asked for, not the face that was found for it, so this holds on
      // machines without these fonts.
      QCOMPARE(s.control->font().family(), s.family);
      QCOMPARE(s.control->font().pixelSize(), s.pixel_size);
    }
    QCOMPARE(form_->Label1->text(), QString("Введите дерево в скобочной форме"));
    QCOMPARE(form_->Panel1->text(), QString("Лабораторная работа №7"));
    QCOMPARE(form_->Panel1->alignment(), Qt::AlignCenter);
    QCOMPARE(form_->Label2->text(), QString("\u0425"));
    QCOMPARE(form_->StaticText1->text(), QString("Построить дерево"));
    QCOMPARE(form_->Label2->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(form_->StaticText1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(form_->minimumSize(), QSize(381, 199));
    QCOMPARE(form_->maximumSize(), QSize(381, 199));
    QCOMPARE(form_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form_->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Tab order: the input box, the memo, the command, the close mark, and
    // round again.
    QWidgetList order;
    QWidget* next = form_->Edit1;
    // The focus chain holds every widget of the window, so those that don't take Tab are skipped
    // by the inner loop. The limit of ten stops the walk if it doesn't come round to Edit1 again.
    do {
      order << next;
      next = next->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    } while (next != form_->Edit1 && order.size() < 10);
    QCOMPARE(order, (QWidgetList{form_->Edit1, form_->Memo1, form_->StaticText1, form_->Label2}));
  }

  void commandsActOnSpaceOrEnter_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }
  void commandsActOnSpaceOrEnter() {
    QFETCH(int, key);
    const auto code = static_cast<Qt::Key>(key);
    // A real keypad Enter arrives with the keypad modifier set, and the test sends it the same
    // way.
    const Qt::KeyboardModifiers keypad =
        code == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    form_->StaticText1->setFocus(Qt::TabFocusReason);
    // Some other key does nothing, so what follows is the work of the key under test.
    QTest::keyClick(form_->StaticText1, Qt::Key_A);
    QCOMPARE(form_->Memo1->lineCount(), 0u);
    QTest::keyClick(form_->StaticText1, code, keypad);
    QCOMPARE(form_->Memo1->toPlainText(), kExampleLines.join('\n'));
    QVERIFY(messages_.isEmpty());
    // A key held down builds once, not once for each repeat.
    QTest::keyEvent(QTest::Press, form_->StaticText1, code, keypad);
    form_->Memo1->Lines().Clear();
    // The last argument marks the event as an automatic repeat of a held key.
    QKeyEvent repeat(QEvent::KeyPress, code, keypad, QString(), true);
    QApplication::sendEvent(form_->StaticText1, &repeat);
    QCOMPARE(form_->Memo1->lineCount(), 0u);

    form_->Label2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Label2, Qt::Key_A);
    QVERIFY(form_->isVisible());
    QTest::keyClick(form_->Label2, code, keypad);
    QVERIFY(!form_->isVisible());
  }

  void aClickOnACommandLeavesTheFocusWhereItIs() {
    // QApplication::focusWidget() answers for the active window, so the form has to be active
    // before the focus can be compared.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->Edit1->setFocus();
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    // Shows that the click did build: ten names and five paths. Otherwise an unchanged focus would
    // say little.
    QCOMPARE(form_->Memo1->lineCount(), 15u);
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  }

  void controlsAreDrawnInTheStoredColours() {
    const QColor sky_blue(166, 202, 240), cream(255, 251, 240),
        money_green(192, 220, 192), teal(0, 128, 128);
    // The sample points keep clear of letters and frames. For example, the input box ends at y 170
    // and the prompt starts at 176, so y 172 shows the form itself.
    QCOMPARE(PixelAt(form_.get(), {0, 0}), sky_blue);
    QCOMPARE(PixelAt(form_.get(), {200, 172}), sky_blue);  // between controls
    QCOMPARE(PixelAt(form_->Panel1, {5, 8}), teal);
    QCOMPARE(PixelAt(form_->Memo1, {200, 100}), money_green);
    QCOMPARE(PixelAt(form_->Edit1, {360, 11}), cream);
    QCOMPARE(PixelAt(form_->StaticText1, {64, 1}), money_green);
    QCOMPARE(form_->Panel1->palette().color(QPalette::WindowText), money_green);
    QCOMPARE(form_->Label2->palette().color(QPalette::WindowText), money_green);
  }

  void everyCaptionFitsItsControl() {
    struct Caption {
      QLabel* control;
      const char* name;
    } const captions[] = {{form_->Label1, "Label1"},
                          {form_->Label2, "Label2"},
                          {form_->Panel1, "Panel1"},
                          {form_->StaticText1, "StaticText1"}};
    for (const Caption& c : captions) {
      const int advance = c.control->fontMetrics().horizontalAdvance(c.control->text());
      // contentsRect() leaves out the frame and margins, so this is the width the text really has.
      const int room = c.control->contentsRect().width();
      QVERIFY2(advance <= room,
               qPrintable(QString("%1: %2 px in %3 px, face %4")
                              .arg(c.name).arg(advance).arg(room)
                              .arg(QFontInfo(c.control->font()).family())));
    }
    // The prompt ends left of the build command; the close mark keeps to
    // the strip's right end.
    const QRect prompt = form_->Label1->geometry();
    QVERIFY(prompt.x() + form_->Label1->fontMetrics().horizontalAdvance(
                             form_->Label1->text()) <
            form_->StaticText1->x());
    QVERIFY(prompt.right() < form_->StaticText1->x());
    // QRect::right() is the last pixel inside: 367 + 7 - 1 = 373, measured within Panel1.
    QCOMPARE(form_->Label2->geometry().right(), 373);
  }

  void widerFacesGrowTheirLabelsClearOfTheirNeighbours() {
    // DejaVu Sans, fontconfig's usual stand-in, needs 209 px for the prompt
    // and 8 for the mark; at 22 px every face overflows both.
    form_->Label1->setStyleSheet("font: 22px 'DejaVu Sans'");
    form_->Label2->setStyleSheet("font: 22px 'DejaVu Sans'");
    // Called again by hand, since the faces have been changed after the form was made.
    form_->FitCaptions();
    const QRect prompt = form_->Label1->geometry();
    // The prompt grows to the right from a fixed corner and has to stop short of the command at x
    // 245. Here it is checked for growing and for stopping, not for holding its whole text.
    QCOMPARE(prompt.topLeft(), QPoint(9, 176));
    QVERIFY(prompt.width() > 183);
    QVERIFY(prompt.right() < form_->StaticText1->x());
    const QRect mark = form_->Label2->geometry();
    QVERIFY(mark.width() > 7);
    // The mark grows the other way: its right edge stays at 373 and its left edge moves.
    QCOMPARE(mark.right(), 373);
    QCOMPARE(mark.y(), 2);
    QVERIFY(form_->Label2->fontMetrics().horizontalAdvance(form_->Label2->text()) <=
            form_->Label2->contentsRect().width());
  }

  void everyCaptionKeepsItsColoursUnderAnyTheme_data() {
    QTest::addColumn<QString>("sheet");
    // Pale text for every widget, as a dark desktop theme sets it.
    QTest::newRow("dark theme's text") << "QWidget { color: #e8e8e8 }";
    // A dark style sheet of both colours, as `lab7 -stylesheet` takes it:
    // the one shipped as an example.
    QTest::newRow("shipped dark style sheet") << ShippedDarkSheet();
  }
  void everyCaptionKeepsItsColoursUnderAnyTheme() {
    QFETCH(QString, sheet);
    // Set before the form is made, as when the program starts with a theme. That is why the test
    // makes a form of its own and leaves the one from init() alone.
    qApp->setStyleSheet(sheet);
    auto themed = std::make_unique<TForm1>();
    themed->show();
    QVERIFY(QTest::qWaitForWindowExposed(themed.get()));
    themed->StaticText1Click(themed->StaticText1);
    const QColor black(Qt::black), sky_blue(166, 202, 240), cream(255, 251, 240),
        money_green(192, 220, 192), teal(0, 128, 128);
    // Each control that the form colours: its text colour, and a pixel of
    // its background away from any letter.
    struct Shown {
      const char* name;
      QWidget* control;
      QPalette::ColorRole role;
      QColor text;
      QPoint empty;
      QColor background;
    } const shown[] = {
        {"Label1", themed->Label1, QPalette::WindowText, black, {182, 1}, sky_blue},
        {"StaticText1", themed->StaticText1, QPalette::WindowText, black, {64, 1}, money_green},
        {"Edit1", themed->Edit1, QPalette::Text, black, {360, 11}, cream},
        {"Memo1", themed->Memo1, QPalette::Text, black, {200, 100}, money_green},
        {"Panel1", themed->Panel1, QPalette::WindowText, money_green, {5, 8}, teal},
        {"Label2", themed->Label2, QPalette::WindowText, money_green, {0, 0}, teal},
    };
    // Mismatches are gathered, not checked at once, so the sheet is taken off before a check can
    // return, and a failure names every control that is wrong.
    QStringList wrong;
    for (const Shown& s : shown) {
      const QColor text = s.control->palette().color(s.role);
      const QColor background = PixelAt(s.control, s.empty);
      if (text != s.text || background != s.background) {
        wrong << QString("%1: text %2 on %3").arg(s.name, text.name(), background.name());
      }
    }
    // And drawn so: the darkest pixel of the prompt is dark, and the close
    // mark's lightest is its own pale green on teal.
    const QImage prompt = themed->Label1->grab().toImage();
    // The palette alone doesn't show what was drawn, so the letters are looked for by their grey
    // level. The sky blue behind the prompt is about 195, so a value below 96 can come only from
    // dark strokes.
    int darkest = 255;
    for (int y = 0; y < prompt.height(); ++y) {
      for (int x = 0; x < prompt.width(); ++x) {
        darkest = std::min(darkest, qGray(prompt.pixel(x, y)));
      }
    }
    const QImage mark = themed->Label2->grab().toImage();
    // The teal behind the mark is about 84 and its pale green about 206, so a value above 160
    // means that the letter was drawn in the pale colour.
    int lightest = 0;
    for (int y = 0; y < mark.height(); ++y) {
      for (int x = 0; x < mark.width(); ++x) {
        lightest = std::max(lightest, qGray(mark.pixel(x, y)));
      }
    }
    qApp->setStyleSheet(QString());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    QVERIFY2(darkest < 96, qPrintable(QString::number(darkest)));
    QVERIFY2(lightest > 160, qPrintable(QString::number(lightest)));
  }

  void shippedDarkSheetLoadsAndColoursWhatTheFormLeaves() {
    const QString sheet = ShippedDarkSheet();
    QVERIFY(!sheet.isEmpty());
    // Qt doesn't report a sheet it can't parse to the caller; it just prints a warning. This turns
    // such a warning into a failure, and has to come before the sheet is set.
    QTest::failOnWarning(QRegularExpression("[Ss]tyle ?[Ss]heet"));
    qApp->setStyleSheet(sheet);
    QMessageBox box(QMessageBox::NoIcon, QString(), "Введите дерево!!!", QMessageBox::Ok);
    // Applies the sheet to the box without showing it; until then the palette may lack the sheet's
    // colours.
    box.ensurePolished();
    const QColor window = box.palette().color(QPalette::Window);
    const QColor text = box.palette().color(QPalette::WindowText);
    qApp->setStyleSheet(QString());
    QCOMPARE(window, QColor("#19232D"));
    QCOMPARE(text, QColor("#E0E1E3"));
  }

  void shippedDarkSheetDimsTheMenusEntriesThatCannotBeChosen() {
    // The input box's menu with nothing to undo and nothing selected, and
    // the memo's with nothing selected: such entries are drawn dimmer than
    // Select All, as in any theme.
    qApp->setStyleSheet(ShippedDarkSheet());
    auto themed = std::make_unique<TForm1>();
    themed->show();
    QVERIFY(QTest::qWaitForWindowExposed(themed.get()));
    themed->StaticText1Click(themed->StaticText1);
    themed->Edit1->setText("(A()())");
    // The menus belong to the test. Declared after the form, they are destroyed before it, so a
    // menu that is a child of one of its widgets isn't deleted twice.
    std::unique_ptr<QMenu> menus[] = {
        std::unique_ptr<QMenu>(themed->Edit1->createStandardContextMenu()),
        std::unique_ptr<QMenu>(themed->Memo1->createStandardContextMenu()),
    };
    QStringList wrong;
    for (const auto& menu : menus) {
      // The menu is really shown before the grab, so that its entries are laid out and
      // actionGeometry() gives their rows.
      menu->popup(themed->mapToGlobal(QPoint(20, 20)));
      QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
      const QImage shown = menu->grab().toImage();
      // The lightest pixel of an entry's row: its letters, light on dark.
      auto lightest = [&](QAction* action) {
        const QRect row = menu->actionGeometry(action);
        int light = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
          for (int x = row.left(); x <= row.right(); ++x) {
            light = std::max(light, qGray(shown.pixel(x, y)));
          }
        }
        return light;
      };
      // Found by object name, so the check doesn't depend on the language of the entry's text.
      QAction* select_all = menu->findChild<QAction*>("select-all");
      QVERIFY(select_all != nullptr && select_all->isEnabled());
      const int enabled = lightest(select_all);
      for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->isEnabled()) continue;
        // A dimmed entry must be at least 40 grey levels below Select All: against 220, a value of
        // 180 passes and 181 doesn't.
        if (lightest(action) > enabled - 40) {
          wrong << QString("%1: %2 against %3").arg(action->text()).arg(lightest(action))
                       .arg(enabled);
        }
      }
      menu->close();
    }
    qApp->setStyleSheet(QString());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
  }

  // "at" is where the top left corner ends up. On 640 x 400 the stored right edge would be 318 +
  // 381 = 699, so x becomes 640 - 381 = 259, while y stays, as 118 + 199 = 317 fits.
  void windowIsKeptOnTheScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("at");
    const QRect stored(318, 118, 381, 199);
    QTest::newRow("fits") << QRect(0, 0, 1280, 800) << stored.topLeft();
    // QT_SCALE_FACTOR=2 on 1280 x 800 leaves 640 x 400 for the window.
    QTest::newRow("scaled twice") << QRect(0, 0, 640, 400) << QPoint(259, 118);
    QTest::newRow("below a top panel") << QRect(0, 130, 1024, 600) << QPoint(318, 130);
    QTest::newRow("screen on the right") << QRect(1280, 0, 1024, 768) << QPoint(1280, 118);
    // When the window can't fit, its top left corner stays in view; keeping the right edge in view
    // would put x at 300 - 381 = -81.
    QTest::newRow("smaller than the window") << QRect(0, 0, 300, 150) << QPoint(0, 0);
  }
  void windowIsKeptOnTheScreen() {
    QFETCH(QRect, available);
    QFETCH(QPoint, at);
    // The function takes plain rectangles, so screens of any size and place can be tried without
    // having them.
    QCOMPARE(KeptOnScreen(QRect(318, 118, 381, 199), available), at);
  }

  void stripMovesTheWindowForAnyButtonButTheRight() {
    // Offscreen there is no system move, so the window follows the mouse.
    struct Drag {
      Qt::MouseButton button;
      QPoint moved_by;
    } const drags[] = {{Qt::LeftButton, {30, 20}},
                       {Qt::MiddleButton, {30, 20}},
                       {Qt::RightButton, {0, 0}}};
    for (const Drag& drag : drags) {
      // Read anew on every turn, since each drag leaves the window where it was moved to.
      const QPoint start = form_->pos();
      QWidget* strip = form_->Panel1;
      const QPoint local(100, 8);
      const QPoint global = strip->mapToGlobal(local);
      // Both positions are counted from the point of the press, as for a pointer crossing a still
      // screen; they aren't corrected for the window's own move. "held" is the set of buttons
      // still down, so it is empty from the release on.
      auto send = [&](QEvent::Type type, QPoint by, Qt::MouseButtons held) {
        QMouseEvent e(type, local + by, global + by, drag.button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(strip, &e);
      };
      send(QEvent::MouseButtonPress, {}, drag.button);
      send(QEvent::MouseMove, {30, 20}, drag.button);
      send(QEvent::MouseButtonRelease, {30, 20}, Qt::NoButton);
      send(QEvent::MouseMove, {60, 60}, Qt::NoButton);  // after the release
      // A drag that went on after the release would give (60, 60) here instead of (30, 20).
      QCOMPARE(form_->pos() - start, drag.moved_by);
    }
  }

  void closeMarkClosesOnReleaseAndStartsNoMove() {
    const QPoint start = form_->pos();
    QTest::mousePress(form_->Label2, Qt::LeftButton, {}, {3, 6});
    // The mark lies on the strip that moves the window, so a press on it followed by a move must
    // not be taken for a drag.
    QTest::mouseMove(form_->Label2, {40, 40});
    QCOMPARE(form_->pos(), start);
    // Still open after the press: the release is what closes it.
    QVERIFY(form_->isVisible());
    QTest::mouseRelease(form_->Label2, Qt::LeftButton, {}, {3, 6});
    QVERIFY(!form_->isVisible());
  }

 private:
  // Made in init() and destroyed in cleanup(), so it is there throughout a test.
  std::unique_ptr<TForm1> form_;
  // Filled by the function set in init(), in step with cursor_at_message_: entry i of both belongs
  // to the same message.
  QStringList messages_;
  QList<bool> cursor_at_message_;  // whether the wait cursor showed then
};

// Makes the QApplication and runs the slots. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(Unit1Test)
#include "unit1_test.moc"
