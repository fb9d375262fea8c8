// The program's one window: a frameless form with a title strip that moves
// it, a close mark, the bracket-text input, the output memo and the build
// command. The controls keep the form's own names:
//
//   Panel1       the title strip, "Лабораторная работа №7"; drags the window
//   Label2       the close mark «Х» at the strip's right end
//   Memo1        the memo: both listings, read-only
//   Edit1        the input box for the bracket text
//   Label1       the prompt below the input box
//   StaticText1  the build command, "Построить дерево"
//
// Tab goes Edit1, Memo1, StaticText1, Label2; Space or Enter on either
// command is its click. The form's size is fixed.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TForm1;
}
class QLabel;
class LongLineEdit;
class ListingView;
class QContextMenuEvent;
class TreeWindow;

// Where a window whose frame is `frame` goes so that it lies wholly inside
// `available`: the same place if it does, otherwise moved just inside; a
// window larger than `available` keeps its top left corner on it.
QPoint KeptOnScreen(const QRect& frame, const QRect& available);

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Shows one message to the user and returns once it is dismissed.
  using MessageShower = std::function<void(const QString&)>;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Replaces the modal message box, for tests; nullptr restores it.
  void setMessageShower(MessageShower show);

  // The build command: reads Edit1, fills Memo1 with both listings or shows
  // the one message that refuses the text, or says that memory ran out or
  // that the listing has more lines than the memo can address. The wait
  // cursor shows until the memo is filled or the message is about to open.
  void StaticText1Click(QObject* sender);
  // Closes the window, which ends the program.
  void Label2Click(QObject* sender);
  // Widens the prompt and the close mark where this machine's face needs
  // more room than their stored sizes: the prompt to the right, short of the
  // build command, the mark to the left, flush with the strip's right end.
  // Runs at start; run it again after the faces change.
  void FitCaptions();
  // Starts moving the window with the mouse, for any button but the right.
  void Panel1MouseDown(QObject* sender, Qt::MouseButton button,
                       Qt::KeyboardModifiers shift, int x, int y);

  QLabel* Label1;
  QLabel* Label2;
  LongLineEdit* Edit1;
  ListingView* Memo1;
  QLabel* Panel1;
  QLabel* StaticText1;

  // Opens the window «Дерево» with the tree of the last successful build;
  // the memo's context menu entry «Показать дерево».
  void ShowTreeWindow();
  // That window, once opened; it is a child of this one.
  TreeWindow* treeWindow() const { return tree_window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMessage(const QString& text);
  // Fills Memo1, or leaves it empty and returns the message to show.
  QString BuildListings();
  // The memo's context menu with «Показать дерево», by the mouse or keys.
  void ShowMemoMenu(const QContextMenuEvent& event);
  // What a screen reader says of a build that listed `names` names and
  // `paths` paths: «Построено: 10 имён, 5 путей».
  static QString BuiltNews(std::uint64_t names, std::uint64_t paths);
  // Redraws the tree window after a build, if it is open.
  void RefreshTreeWindow();

  static constexpr int kCaptionGap = 4;  // kept free left of the build command

  std::unique_ptr<Ui::TForm1> ui_;
  MessageShower show_message_;
  // The button that moves the window while we move it ourselves, and where
  // the pointer holds the window.
  Qt::MouseButton moving_button_ = Qt::NoButton;
  QPoint grab_offset_;
  // The text of the last build that filled the memo, which the tree window
  // draws; whether the memo holds its listing, and the window its picture.
  std::string built_text_;
  bool memo_shows_built_ = false;
  bool picture_shows_built_ = false;
  // The player is lighting the line a step wrote.
  bool player_lights_memo_ = false;
  TreeWindow* tree_window_ = nullptr;
};
