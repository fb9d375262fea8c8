#include "window/Unit1.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStringEncoder>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "text/cp1251.h"
#include "tree/build.h"
#include "ui_Unit1.h"
#include "window/announcer.h"
#include "window/keyboard_menu.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/russian_count.h"
#include "window/tree_window/tree_window.h"

namespace {

// The wait cursor for as long as it lives, or until Restore.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { Restore(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  void Restore() {
    if (shown_) QApplication::restoreOverrideCursor();
    shown_ = false;
  }

 private:
  bool shown_ = true;
};

}  // namespace

QPoint KeptOnScreen(const QRect& frame, const QRect& available) {
  QPoint at = frame.topLeft();
  at.setX(std::max(available.left(),
                   std::min(at.x(), available.right() + 1 - frame.width())));
  at.setY(std::max(available.top(),
                   std::min(at.y(), available.bottom() + 1 - frame.height())));
  return at;
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), ui_(new Ui::TForm1) {
  ui_->setupUi(this);
  // The form's size is fixed: the window manager and the compositor are
  // told so (no resizing, no maximizing, no tiling).
  setFixedSize(size());
  setWindowIcon(QIcon(":/io.github.lab7.lab7.svg"));
  // The form's stored place, or just inside the screen where that would
  // leave part of it off screen. Unit1.ui stores 318, 118 too, but uic
  // applies only the size of a top-level form's geometry.
  const QRect stored(QPoint(318, 118), size());
  move(screen() != nullptr ? KeptOnScreen(stored, screen()->availableGeometry())
                           : stored.topLeft());
  Label1 = ui_->Label1;
  Label2 = ui_->Label2;
  Edit1 = ui_->Edit1;
  Memo1 = ui_->Memo1;
  Panel1 = ui_->Panel1;
  StaticText1 = ui_->StaticText1;

  // For screen readers: the window is named after its strip, the prompt
  // labels the input box, the close mark is spoken as what it does, and the
  // memo is named for what it holds.
  setAccessibleName(Panel1->text());
  Label1->setBuddy(Edit1);
  Label2->setAccessibleName("Закрыть");
  Memo1->setAccessibleName("Результат");

  Panel1->installEventFilter(this);
  Label2->installEventFilter(this);
  StaticText1->installEventFilter(this);
  connect(Memo1, &ListingView::messageRequested, this, &TForm1::ShowMessage);
  // The memo and the tree window follow each other's selection.
  Memo1->installEventFilter(this);
  // A right click reaches the memo's viewport, which hands it to the memo
  // past the memo's filters.
  Memo1->viewport()->installEventFilter(this);
  connect(Memo1, &ListingView::caretMoved, this, [this](ListingPos at) {
    if (tree_window_ != nullptr && memo_shows_built_ && picture_shows_built_ &&
        !player_lights_memo_) {
      tree_window_->ShowMemoLine(at.line);
    }
  });
  setMessageShower(nullptr);
  FitCaptions();
}

TForm1::~TForm1() = default;

void TForm1::FitCaptions() {
  ensurePolished();  // the style sheet's faces, not the default one
  const int prompt = Label1->fontMetrics().horizontalAdvance(Label1->text());
  if (prompt > Label1->contentsRect().width()) {
    const int room = StaticText1->x() - Label1->x() - kCaptionGap;
    Label1->resize(std::min(prompt + Label1->width() - Label1->contentsRect().width(), room),
                   Label1->height());
  }
  const int mark = Label2->fontMetrics().horizontalAdvance(Label2->text());
  if (mark > Label2->contentsRect().width()) {
    const QRect at = Label2->geometry();
    const int width = mark + at.width() - Label2->contentsRect().width();
    Label2->setGeometry(at.right() + 1 - width, at.y(), width, at.height());
  }
}

void TForm1::setMessageShower(MessageShower show) {
  if (show) {
    show_message_ = std::move(show);
    return;
  }
  // The platform's modal box, with its own title and button texts.
  show_message_ = [this](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok,
                    this);
    box.exec();
  };
}

void TForm1::ShowMessage(const QString& text) { show_message_(text); }

void TForm1::StaticText1Click(QObject*) {
  WaitCursor wait;
  QString message;
  try {
    message = BuildListings();
  } catch (const std::bad_alloc&) {
    // The tree is gone with the unwinding; what was listed goes too.
    Memo1->Lines().Clear();
    message = "Не хватило памяти, чтобы построить дерево и показать результат. "
              "Текст в поле ввода сохранён.";
  } catch (const std::exception& e) {
    Memo1->Lines().Clear();
    message = QString("Не удалось построить дерево: %1").arg(QString::fromLocal8Bit(e.what()));
  }
  wait.Restore();
  if (!message.isEmpty()) ShowMessage(message);
}

QString TForm1::BuildListings() {
  lab7::LineList& lines = Memo1->Lines();
  lines.Clear();
  memo_shows_built_ = false;
  std::string text;
  {
    // A lone surrogate becomes U+FFFD here, which the conversion refuses.
    QStringEncoder to_utf8(QStringEncoder::Utf8);
    const QByteArray typed = to_utf8(Edit1->text());
    const std::string_view typed_text(typed.constData(),
                                      static_cast<std::size_t>(typed.size()));
    lab7::RefusedChar refused;
    if (!lab7::EncodeTreeText(typed_text, text, refused)) {
      return QString::fromStdString(lab7::ToUtf8(lab7::InvalidCharMessagePrefix) +
                                    lab7::ShownForm(refused) +
                                    lab7::ToUtf8(lab7::InvalidCharMessageSuffix));
    }
  }
  lab7::KeptMessage display;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, text, display);
  if (tree == nullptr) return QString::fromStdString(lab7::ToUtf8(display.text()));
  const std::uint64_t names = tree->NodeCount();
  lab7::ListInOrderThenPaths(std::move(tree), lines);
  if (Memo1->overflowed()) {
    lines.Clear();
    return QString("Результат не поместится в поле вывода: в нём больше %1 строк.")
        .arg(QLocale(QLocale::Russian).toString(static_cast<qulonglong>(Memo1->lineLimit())));
  }
  // Kept for the tree window, which builds its own tree from it.
  built_text_ = std::move(text);
  memo_shows_built_ = true;
  picture_shows_built_ = false;
  RefreshTreeWindow();
  // The memo's new lines are not spoken unless it has the focus.
  Announce(this, BuiltNews(names, Memo1->lineCount() - names));
  return {};
}

QString TForm1::BuiltNews(std::uint64_t names, std::uint64_t paths) {
  const QLocale russian(QLocale::Russian);
  auto count = [&](std::uint64_t n, std::string_view one, std::string_view few,
                   std::string_view many) {
    const std::string_view noun = lab7::RussianNounFor(n, one, few, many);
    return QStringLiteral("%1 %2").arg(russian.toString(static_cast<qulonglong>(n)),
                                        QString::fromUtf8(noun.data(), noun.size()));
  };
  return QStringLiteral("Построено: %1, %2")
      .arg(count(names, "имя", "имени", "имён"), count(paths, "путь", "пути", "путей"));
}

void TForm1::RefreshTreeWindow() {
  if (tree_window_ == nullptr || !tree_window_->isVisible()) return;
  picture_shows_built_ = tree_window_->ShowTree(built_text_);
}

void TForm1::ShowTreeWindow() {
  const bool first = tree_window_ == nullptr;
  if (first) {
    // A child window: closing the form still ends the program.
    tree_window_ = new TreeWindow(this);
    connect(tree_window_, &TreeWindow::memoLineRequested, this, [this](std::uint64_t line) {
      if (memo_shows_built_ && picture_shows_built_) Memo1->setCaret({line, 0});
    });
    // The line a step of the player wrote is selected whole.
    connect(tree_window_, &TreeWindow::memoLineWritten, this,
            [this](std::uint64_t line, std::uint64_t length) {
      // The memo wraps a line to place its caret in it: a path line of
      // more than kLitChars characters is told by the player's words alone.
      constexpr std::uint64_t kLitChars = 20000;
      if (!memo_shows_built_ || !picture_shows_built_ || length > kLitChars) return;
      // The picture shows the step: the memo's caret does not move it.
      player_lights_memo_ = true;
      Memo1->setCaret({line, 0});
      Memo1->setCaret({line, length}, true);
      player_lights_memo_ = false;
    });
    // «Новое дерево» types the tree into the input box, over its text as a
    // selection typed over (undo brings it back), and builds it.
    connect(tree_window_, &TreeWindow::newTreeTyped, this, [this](const QString& text) {
      Edit1->selectAll();
      Edit1->insert(text);
      StaticText1Click(StaticText1);
    });
  }
  if (!picture_shows_built_ && !built_text_.empty()) {
    picture_shows_built_ = tree_window_->ShowTree(built_text_);
  }
  if (first) {
    tree_window_->OpenBeside(*this);
  } else {
    tree_window_->show();
  }
  tree_window_->raise();
  tree_window_->activateWindow();
  if (memo_shows_built_ && picture_shows_built_) tree_window_->ShowMemoLine(Memo1->caret().line);
}

void TForm1::ShowMemoMenu(const QContextMenuEvent& event) {
  QMenu* menu = Memo1->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  menu->addAction("Показать дерево", this, &TForm1::ShowTreeWindow);
  PopUpContextMenu(menu, event);
}

void TForm1::Label2Click(QObject*) { close(); }

void TForm1::Panel1MouseDown(QObject*, Qt::MouseButton button,
                             Qt::KeyboardModifiers, int x, int y) {
  if (button == Qt::RightButton || moving_button_ != Qt::NoButton) return;
  // Under Wayland only the compositor moves windows, and its move follows
  // whichever button is held. On X11 the system's move follows the left
  // button only: the window manager is told the left one is held and would
  // not see another one's release, so the middle one moves the window here.
  const bool wayland = QGuiApplication::platformName().startsWith("wayland");
  if ((button == Qt::LeftButton || wayland) && windowHandle() != nullptr &&
      windowHandle()->startSystemMove()) {
    return;
  }
  moving_button_ = button;
  grab_offset_ = Panel1->mapTo(this, QPoint(x, y));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == Memo1 || watched == Memo1->viewport()) {
    if (type == QEvent::ContextMenu) {
      ShowMemoMenu(*static_cast<QContextMenuEvent*>(event));
      return true;
    }
    if (watched != Memo1 || type != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Menu ||
        (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
      // From the keyboard the menu opens at the caret, or amid the memo.
      QRect caret = Memo1->CharRect(Memo1->caret());
      if (caret.isEmpty()) caret = QRect(Memo1->viewport()->rect().center(), QSize(1, 1));
      const QPoint at = caret.bottomLeft();
      ShowMemoMenu(QContextMenuEvent(QContextMenuEvent::Keyboard, at,
                                     Memo1->viewport()->mapToGlobal(at)));
      return true;
    }
    return false;
  }
  if (type == QEvent::KeyPress && watched != Panel1) {
    // The command and the close mark, reached with Tab, act on Space and
    // Enter as a push button does; other keys go on to the form.
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    if (code != Qt::Key_Space && code != Qt::Key_Return && code != Qt::Key_Enter) return false;
    if (!key->isAutoRepeat()) {
      if (watched == Label2) {
        Label2Click(Label2);
      } else {
        StaticText1Click(StaticText1);
      }
    }
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseMove) {
    return QWidget::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();

  if (watched == Panel1) {
    if (type == QEvent::MouseButtonPress) {
      Panel1MouseDown(Panel1, mouse->button(), mouse->modifiers(), at.x(),
                      at.y());
    } else if (type == QEvent::MouseMove && moving_button_ != Qt::NoButton) {
      move(mouse->globalPosition().toPoint() - grab_offset_);
    } else if (type == QEvent::MouseButtonRelease &&
               mouse->button() == moving_button_) {
      moving_button_ = Qt::NoButton;
    }
    return true;
  }
  // The close mark and the command act on a release over them, after a
  // press on them; the press never reaches the strip below.
  if (type == QEvent::MouseButtonRelease &&
      mouse->button() == Qt::LeftButton &&
      static_cast<QWidget*>(watched)->rect().contains(at)) {
    if (watched == Label2) {
      Label2Click(Label2);
    } else {
      StaticText1Click(StaticText1);
    }
  }
  return true;
}
