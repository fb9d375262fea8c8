// The player's controls under the picture: to the start, a step back,
// play/pause, a step forward, to the end, the speed, a slider over every
// step (the reader's, then ListInOrder's, then ListPaths'), the step's
// words and the copy of the text with the reader's token lit, the large
// moves: to the next line written, to the next walk, to a typed step. The
// player's keys work on the slider: Left/Right a step, Space play/pause,
// Home/End to the start/end, N the next line, W the next walk, G the typed
// step, S the stack told; on the picture the same but for the arrows, which
// are the picture's own. A focused button takes Space and Enter itself.
// A screen reader hears the words of each step taken by a control, and
// those where playing stops.
#pragma once

#include <QKeySequence>
#include <QKeyEvent>
#include <QList>
#include <QStyle>
#include <QWidget>
#include <cstdint>

#include "walk/walk_words.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class WalkCodePane;
class WalkPlayback;
class WalkTextStrip;

class WalkPlayerPanel : public QWidget {
  Q_OBJECT

 public:
  // `names` gives the nodes' names for the words; both must outlive the
  // panel.
  WalkPlayerPanel(WalkPlayback* playback, const lab7::NodeNames* names,
                  QWidget* parent = nullptr);

  // The step's words as shown.
  QString words() const;
  QSlider* slider() const { return slider_; }
  // The panel's controls in the order Tab takes them: the slider first,
  // which takes the keys of a player as well.
  QList<QWidget*> focusOrder() const { return focus_order_; }
  QComboBox* speedBox() const { return speed_; }
  QLineEdit* stepBox() const { return step_box_; }
  // Lets `picture` take the player's keys but for the arrows.
  void takeKeysOf(QWidget* picture);
  // The code pane whose lit line is said after a step's words while it is
  // shown; it must outlive the panel.
  void setCodePane(const WalkCodePane* code) { code_ = code; }

  // The speeds offered, in steps a second; the default is kDefaultSpeed.
  static constexpr double kSpeeds[] = {0.2, 0.5, 1, 2, 5, 10, 100, 1000, 1e4, 1e5, 1e6};
  static constexpr int kDefaultSpeed = 3;

 public slots:
  // Shows the playback's step in the controls and the words.
  void showStep();

 signals:
  // S asks what is on the stack.
  void stackRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload();
  // Shows the style's `icon` on `button`, in the button's text colour.
  static void SetIcon(QToolButton* button, QStyle::StandardPixmap icon);
  QToolButton* AddButton(QWidget* row, const QString& name, QKeySequence key,
                         QStyle::StandardPixmap icon, void (WalkPlayback::*act)());
  // A button named `name` in `row`, its key in its tooltip, next in Tab's
  // order.
  QToolButton* NewButton(QWidget* row, const QString& name, QKeySequence key);
  QToolButton* AddTextButton(QWidget* row, const QString& text, const QString& name,
                             QKeySequence key, void (WalkPlayerPanel::*act)());
  // The player's key `event` on the slider (arrows too) or the picture:
  // true when it was one and was acted on.
  bool PlayerKey(const QKeyEvent& event, bool arrows);
  // A control was used: the step it shows is to be heard once shown.
  void Heard(void (WalkPlayback::*act)());
  void SayWordsIfAsked();
  // The log is in; else it is asked for and the student told it is coming.
  bool Recorded();
  // To the step `next` gives from here, or `none` said where there is none.
  void ToNext(std::uint64_t (lab7::WalkLog::*next)(std::uint64_t) const, const QString& none);
  void ToNextLine();
  void ToNextWalk();
  void ToTypedStep();
  void AskForStep();

  WalkPlayback* playback_;
  const lab7::NodeNames* names_;
  QToolButton* play_;
  QSlider* slider_;
  QComboBox* speed_;
  QLabel* step_;
  QLabel* words_;
  QLineEdit* step_box_;
  QWidget* picture_ = nullptr;
  bool say_words_ = false;  // once the step a control moved to is shown
  WalkTextStrip* text_;
  QList<QWidget*> focus_order_;
  double slider_unit_ = 1;  // steps a slider position
  const WalkCodePane* code_ = nullptr;
};
