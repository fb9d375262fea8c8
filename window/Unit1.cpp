#include "window/Unit1.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QWindow>
#include <memory>
#include <string>

#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/reader.h"
#include "ui_Unit1.h"

namespace {

// Collects the lines for the memo, which then takes them all at once: one
// setPlainText is far faster than adding lines one by one.
class MemoLines : public lab7::LineList {
 public:
  explicit MemoLines(QPlainTextEdit* memo) : memo_(memo) {}

  void Clear() override {
    text_.clear();
    memo_->clear();
  }

  void Add(std::string_view line) override {
    if (!text_.empty()) text_ += '\n';
    text_.append(line);
  }

  void Show() {
    memo_->setPlainText(QString::fromStdString(lab7::ToUtf8(text_)));
  }

 private:
  QPlainTextEdit* memo_;
  std::string text_;  // Windows-1251, one line break between lines
};

class ShowerDisplay : public lab7::MessageDisplay {
 public:
  explicit ShowerDisplay(const TForm1::MessageShower& show) : show_(show) {}
  void Show(std::string_view text) override {
    show_(QString::fromStdString(lab7::ToUtf8(text)));
  }

 private:
  const TForm1::MessageShower& show_;
};

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), ui_(new Ui::TForm1) {
  ui_->setupUi(this);
  move(318, 118);  // the form's stored place; the form description keeps only its size
  Label1 = ui_->Label1;
  Label2 = ui_->Label2;
  Edit1 = ui_->Edit1;
  Memo1 = ui_->Memo1;
  Panel1 = ui_->Panel1;
  StaticText1 = ui_->StaticText1;

  Panel1->installEventFilter(this);
  Label2->installEventFilter(this);
  StaticText1->installEventFilter(this);
  setMessageShower(nullptr);
}

TForm1::~TForm1() = default;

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
  // A lone surrogate becomes U+FFFD here, which the conversion refuses.
  QStringEncoder to_utf8(QStringEncoder::Utf8);
  const QByteArray typed = to_utf8(Edit1->text());
  MemoLines lines(Memo1);
  lines.Clear();

  const std::string_view typed_text(typed.constData(),
                                    static_cast<std::size_t>(typed.size()));
  std::string text, refusal;
  if (!lab7::EncodeTreeText(typed_text, text, refusal)) {
    ShowMessage(QString::fromStdString(refusal));
    return;
  }
  ShowerDisplay display(show_message_);
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, text, display);
  if (tree == nullptr) return;
  lab7::ListInOrder(tree.get(), lines);
  lab7::ListPaths(tree.get(), lines);
  tree.reset();
  lines.Show();
}

void TForm1::Label2Click(QObject*) { close(); }

void TForm1::Panel1MouseDown(QObject*, Qt::MouseButton button,
                             Qt::KeyboardModifiers, int x, int y) {
  if (button == Qt::RightButton || moving_button_ != Qt::NoButton) return;
  // The system's move follows the left button only: the window manager is
  // told the left one is held and would not see another one's release.
  if (button == Qt::LeftButton && windowHandle() != nullptr &&
      windowHandle()->startSystemMove()) {
    return;
  }
  moving_button_ = button;
  grab_offset_ = Panel1->mapTo(this, QPoint(x, y));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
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
