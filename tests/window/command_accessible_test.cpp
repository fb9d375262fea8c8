// What assistive tools get from the window, offscreen: the interfaces Qt
// hands them, the commands' press actions, the memo's caret and copy.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "window/Unit1.h"
#include "window/accessible_factory.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"

namespace {

// The listing of kExample: ten names in order (left subtree, node, right subtree), then one
// root-to-leaf path for each of its five leaves, left to right.
const QStringList kExampleLines = {
    "D", "C", "E", "B", "F", "A", "G", "I", "H", "J",
    "A -> B -> C -> D", "A -> B -> C -> E", "A -> B -> F",
    "A -> G -> H -> I", "A -> G -> H -> J"};

// Each node is a name followed by its two children in parentheses, and "()" is a missing child. G
// has no left child, so in order it comes before I, H and J.
const QString kExample = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

// Qt keeps the interface and owns it, so callers must not delete what they get here.
QAccessibleInterface* InterfaceOf(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

// QtTest runs each private slot as a test, with init() before it and cleanup() after it. A slot
// ending in _data only supplies rows to the test of the same name.
class CommandAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  // This has to come before the first query, because Qt caches the interface it makes for an
  // object and would go on handing out the one made without the factory.
  void initTestCase() { InstallAccessibleFactory(); }

  void init() {
    form_ = std::make_unique<TForm1>();
    messages_.clear();
    // Messages land in messages_ in the order they are shown, so a test can compare the whole
    // list.
    form_->setMessageShower([this](const QString& m) { messages_ << m; });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  // Runs after a failed test too, so no window or text is carried into the next one.
  void cleanup() { form_.reset(); }

  void windowAndControlsAsToolsSeeThem() {
    QAccessibleInterface* window = InterfaceOf(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Лабораторная работа №7"));

    QAccessibleInterface* edit = InterfaceOf(form_->Edit1);
    // Each relation pairs an interface with its kind, and first is the object at the other end:
    // here, the label that names the edit.
    const auto labels = edit->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first->object(), form_->Label1);

    struct Command {
      QLabel* label;
      QString name;
    } const commands[] = {{form_->StaticText1, "Построить дерево"},
                          {form_->Label2, "Закрыть"}};
    for (const Command& command : commands) {
      QAccessibleInterface* button = InterfaceOf(command.label);
      QCOMPARE(button->role(), QAccessible::PushButton);
      QCOMPARE(button->text(QAccessible::Name), command.name);
      QVERIFY(button->state().focusable);
      // List equality also checks the order: press comes before set focus.
      QCOMPARE(button->actionInterface()->actionNames(),
               (QStringList{QAccessibleActionInterface::pressAction(),
                            QAccessibleActionInterface::setFocusAction()}));
    }
    // The memo is named for what it holds.
    QCOMPARE(InterfaceOf(form_->Memo1)->text(QAccessible::Name), QString("Результат"));
    // Every other label stays a label.
    QCOMPARE(InterfaceOf(form_->Label1)->role(), QAccessible::StaticText);
    QCOMPARE(InterfaceOf(form_->Panel1)->role(), QAccessible::StaticText);
  }

  void pressBuildsAsAClickDoes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("example") << kExample << kExampleLines << QStringList{};
    // Splitting an empty text gives one empty string, so {""} stands for a memo with nothing in
    // it.
    QTest::newRow("empty") << "" << QStringList{""}
                           << QStringList{"Введите дерево!!!"};
    QTest::newRow("empty tree") << "()" << QStringList{""}
                                << QStringList{"Дерево пустое."};
  }
  void pressBuildsAsAClickDoes() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, messages);
    // A one-node tree gives its name and then its path, "Z\nZ". This known content shows below
    // that the press has not built yet, and that a refused text still empties the memo.
    form_->Edit1->setText("(Z()())");
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QCOMPARE(MemoText(), QString("Z\nZ"));
    form_->Edit1->setText(text);
    InterfaceOf(form_->StaticText1)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // Not inside the tool's request: the build waits for the event loop.
    QCOMPARE(MemoText(), QString("Z\nZ"));
    // Runs the event loop until the lines match or the wait times out.
    QTRY_COMPARE(MemoText().split('\n'), lines);
    QCOMPARE(messages_, messages);
    QCOMPARE(form_->Edit1->text(), text);
  }

  void pressOnTheCloseMarkClosesTheWindow() {
    InterfaceOf(form_->Label2)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // Closing is deferred as well: the window is still up when doAction returns, and goes once
    // events run.
    QVERIFY(form_->isVisible());
    QTRY_VERIFY(!form_->isVisible());
  }

  // Whatever widget the memo is, tools read it through its text interface.
  void memoCaretSelectsAndCopies() {
    // No text is set first, so this relies on the form starting with the example tree in Edit1.
    QTest::mouseClick(form_->StaticText1, Qt::LeftButton);
    QWidget* memo = Memo();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Down);
    // The caret is at the start of the second line, after "D" and its line break, hence 2.
    QCOMPARE(InterfaceOf(memo)->textInterface()->cursorPosition(), 2);
    // Shift+Down extends the selection from 2 to 4, the start of "E", and Shift+End to 5, which
    // covers "C\nE".
    QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("C\nE"));
    // The selection is still there, so a memo that took any of these keys would lose "C\nE" or
    // gain text.
    QTest::keyClicks(memo, "typed");
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(MemoText().split('\n'), kExampleLines);
  }

 private:
  // By its name, whatever its class.
  QWidget* Memo() { return form_->findChild<QWidget*>("Memo1"); }
  QString MemoText() {
    QAccessibleTextInterface* text = InterfaceOf(Memo())->textInterface();
    return text->text(0, text->characterCount());
  }

  std::unique_ptr<TForm1> form_;
  QStringList messages_;
};

// Creates the QApplication and runs the slots. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CommandAccessibleTest)
#include "command_accessible_test.moc"
