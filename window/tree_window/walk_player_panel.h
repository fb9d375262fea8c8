// The player's controls under the picture: to the start, a step back,
// play/pause, a step forward, to the end, the speed, a slider over every
// step (the reader's, then ListInOrder's, then ListPaths'), the step's
// words and the copy of the text with the reader's token lit. The keys work
// wherever the focus is in the panel: Left/Right a step, Space play/pause,
// Home/End to the start/end.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QStyle>
#include <QWidget>
#include <cstdint>

#include "walk/walk_words.h"

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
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

  // The speeds offered, in steps a second; the default is kDefaultSpeed.
  static constexpr double kSpeeds[] = {0.2, 0.5, 1, 2, 5, 10, 100, 1000, 1e4, 1e5, 1e6};
  static constexpr int kDefaultSpeed = 3;

 public slots:
  // Shows the playback's step in the controls and the words.
  void showStep();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload();
  // Shows the style's `icon` on `button`, in the button's text colour.
  static void SetIcon(QToolButton* button, QStyle::StandardPixmap icon);
  QToolButton* AddButton(QWidget* row, const QString& name, QKeySequence key,
                         QStyle::StandardPixmap icon, void (WalkPlayback::*act)());

  WalkPlayback* playback_;
  const lab7::NodeNames* names_;
  QToolButton* play_;
  QSlider* slider_;
  QComboBox* speed_;
  QLabel* step_;
  QLabel* words_;
  WalkTextStrip* text_;
  QList<QWidget*> focus_order_;
  double slider_unit_ = 1;  // steps a slider position
};
