/*
 * Builds the player's controls and keeps them in step with WalkPlayback. Buttons, keys, the slider
 * and the step box ask the playback to move; its shown() signal brings showStep(), which writes
 * the words, the step number, the token and the slider's place. loaded() brings Reload(), which
 * fits the ranges to the new log. What a screen reader hears is asked for by setting say_words_
 * and told later by SayWordsIfAsked(), once the playback has settled.
 */
#include "window/tree_window/walk_player_panel.h"

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "window/announcer.h"
#include "window/tree_window/walk_code_pane.h"
#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_text_strip.h"

namespace {

// The standard icon a player button shows, kept to draw it again in new
// colours.
constexpr char kIconProperty[] = "lab7StandardIcon";

// Below one step a second the time of a step is told instead: 0.2 gives 1 / 0.2, five seconds a
// step.
QString SpeedText(double speed) {
  if (speed < 1) {
    return QObject::tr("1 шаг за %1 с").arg(QLocale().toString(1 / speed, 'g', 2));
  }
  return QObject::tr("%1 шаг/с").arg(QLocale().toString(speed, 'f', 0));
}

// The letter keys also as the Russian layout gives them: N is Т there, W Ц,
// G П and S Ы.
bool IsLetterKey(const QKeyEvent& event, int latin, int cyrillic) {
  return event.key() == latin || event.key() == cyrillic;
}

}  // namespace

// Makes the widgets, then connects the playback, and calls Reload() last, since that writes to
// nearly all of them. The playback and the names are held by pointer and must outlive the panel's
// use of them.
WalkPlayerPanel::WalkPlayerPanel(WalkPlayback* playback, const lab7::NodeNames* names,
                                 QWidget* parent)
    : QWidget(parent), playback_(playback), names_(names) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  words_ = new QLabel(this);
  words_->setTextFormat(Qt::PlainText);
  words_->setWordWrap(true);
  words_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two lines whatever the words: a step must not lay the window out again.
  words_->setFixedHeight(2 * words_->fontMetrics().lineSpacing() + 2);
  // The width is ignored, so that long words wrap instead of widening the panel.
  words_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  words_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(words_);

  text_ = new WalkTextStrip(this);
  column->addWidget(text_);

  auto* row = new QWidget(this);
  auto* controls = new QHBoxLayout(row);
  controls->setContentsMargins(0, 0, 0, 0);
  AddButton(row, tr("В начало"), QKeySequence(Qt::Key_Home), QStyle::SP_MediaSkipBackward,
            &WalkPlayback::toStart);
  AddButton(row, tr("Шаг назад"), QKeySequence(Qt::Key_Left), QStyle::SP_MediaSeekBackward,
            &WalkPlayback::back);
  // Kept in a member, because its icon, name and tooltip change as playing starts and stops.
  play_ = AddButton(row, tr("Пуск"), QKeySequence(Qt::Key_Space), QStyle::SP_MediaPlay,
                    &WalkPlayback::togglePlay);
  AddButton(row, tr("Шаг вперёд"), QKeySequence(Qt::Key_Right), QStyle::SP_MediaSeekForward,
            &WalkPlayback::forward);
  AddButton(row, tr("В конец"), QKeySequence(Qt::Key_End), QStyle::SP_MediaSkipForward,
            &WalkPlayback::toEnd);
  AddTextButton(row, tr("К строке"), tr("К следующей написанной строке"),
                QKeySequence(Qt::Key_N), &WalkPlayerPanel::ToNextLine);
  AddTextButton(row, tr("К обходу"), tr("К следующему обходу"), QKeySequence(Qt::Key_W),
                &WalkPlayerPanel::ToNextWalk);
  step_box_ = new QLineEdit(row);
  step_box_->setAccessibleName(tr("Перейти к шагу"));
  step_box_->setPlaceholderText(tr("№ шага"));
  step_box_->setToolTip(tr("Перейти к шагу: номер и Enter (G)"));
  step_box_->setFixedWidth(step_box_->fontMetrics().horizontalAdvance("0000000000") + 12);
  controls->addWidget(step_box_);
  // The buttons put themselves into the focus order in NewButton(); the box is added by hand.
  focus_order_ << step_box_;
  connect(step_box_, &QLineEdit::returnPressed, this, &WalkPlayerPanel::ToTypedStep);

  speed_ = new QComboBox(row);
  // The speed goes along as the item's data, so the handler below never has to read the text back.
  for (const double speed : kSpeeds) speed_->addItem(SpeedText(speed), speed);
  speed_->setCurrentIndex(kDefaultSpeed);
  speed_->setAccessibleName(tr("Скорость"));
  speed_->setToolTip(tr("Скорость игры"));
  controls->addWidget(speed_);
  connect(speed_, &QComboBox::currentIndexChanged, this,
          [this](int) { playback_->setSpeed(speed_->currentData().toDouble()); });
  // The index was set before the signal was connected, so the first speed is passed on here.
  playback_->setSpeed(kSpeeds[kDefaultSpeed]);

  slider_ = new QSlider(Qt::Horizontal, row);
  slider_->setAccessibleName(tr("Шаг"));
  slider_->setToolTip(tr("Все шаги: чтение, затем ListInOrder, затем ListPaths"));
  controls->addWidget(slider_, 1);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    const auto k = static_cast<std::uint64_t>(std::llround(value * slider_unit_));
    // Acts only when the slider stands elsewhere than the player does. With two steps to a slider
    // unit, step 20 is value 10: a change to 10 moves nothing, one to 11 jumps to step 22.
    if (value != std::llround(playback_->step() / slider_unit_)) {
      say_words_ = true;
      playback_->jumpTo(k);
    }
  });

  // The slider comes first by Tab though it is laid out after the buttons; the speed comes last.
  focus_order_.prepend(slider_);
  focus_order_ << speed_;
  for (int i = 1; i < focus_order_.size(); ++i) {
    setTabOrder(focus_order_[i - 1], focus_order_[i]);
  }
  setFocusProxy(slider_);
  // The steps are recorded once the player is about to be used; the
  // slider's keys are the player's.
  for (QWidget* widget : focus_order_) widget->installEventFilter(this);

  step_ = new QLabel(row);
  step_->setTextFormat(Qt::PlainText);
  controls->addWidget(step_);
  column->addWidget(row);

  connect(playback_, &WalkPlayback::shown, this, &WalkPlayerPanel::showStep);
  connect(playback_, &WalkPlayback::loaded, this, &WalkPlayerPanel::Reload);
  connect(playback_, &WalkPlayback::playingChanged, this, [this](bool playing) {
    SetIcon(play_, playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay);
    play_->setAccessibleName(playing ? tr("Пауза") : tr("Пуск"));
    play_->setToolTip(QStringLiteral("%1 (%2)").arg(play_->accessibleName(),
        QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)));
    // Where playing stops, its step is heard.
    if (!playing) {
      say_words_ = true;
      // Queued, because the playback pauses before it moves: told at once, the words would still
      // be those of the step before.
      QMetaObject::invokeMethod(this, &WalkPlayerPanel::SayWordsIfAsked, Qt::QueuedConnection);
    }
  });
  Reload();
}

// Remembered as well as filtered, since eventFilter() treats the picture's focus and arrow keys
// differently from the slider's.
void WalkPlayerPanel::takeKeysOf(QWidget* picture) {
  picture_ = picture;
  picture->installEventFilter(this);
}

QToolButton* WalkPlayerPanel::AddButton(QWidget* row, const QString& name, QKeySequence key,
                                        QStyle::StandardPixmap icon,
                                        void (WalkPlayback::*act)()) {
  QToolButton* button = NewButton(row, name, key);
  SetIcon(button, icon);
  // Goes through Heard(), so that the step reached is also told.
  connect(button, &QToolButton::clicked, this, [this, act] { Heard(act); });
  return button;
}

QToolButton* WalkPlayerPanel::AddTextButton(QWidget* row, const QString& text,
                                            const QString& name, QKeySequence key,
                                            void (WalkPlayerPanel::*act)()) {
  QToolButton* button = NewButton(row, name, key);
  button->setText(text);
  // These acts are the panel's own and ask for the words themselves, so they are connected
  // directly.
  connect(button, &QToolButton::clicked, this, act);
  return button;
}

// Adds the button to the end of both the row and the focus order, so the order of the calls is the
// order on screen. The key is only named in the tooltip; PlayerKey() is what acts on it.
QToolButton* WalkPlayerPanel::NewButton(QWidget* row, const QString& name, QKeySequence key) {
  auto* button = new QToolButton(row);
  button->setAccessibleName(name);
  button->setToolTip(
      QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText)));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::StrongFocus);
  row->layout()->addWidget(button);
  focus_order_ << button;
  return button;
}

void WalkPlayerPanel::Heard(void (WalkPlayback::*act)()) {
  // Set before the act, whose shown() may come at once and make showStep() queue the telling.
  say_words_ = true;
  (playback_->*act)();
  // Queued here too, for an act that shows nothing new, such as forward at the last step. If both
  // calls come, the second finds the flag cleared and the words are told once.
  QMetaObject::invokeMethod(this, &WalkPlayerPanel::SayWordsIfAsked, Qt::QueuedConnection);
}

void WalkPlayerPanel::SayWordsIfAsked() {
  // A step asked for before the log is in is heard once it is shown.
  if (!say_words_ || playback_->playing() || playback_->loading() || !playback_->prepared()) {
    return;
  }
  // Cleared only past the test above, so a request made while playing or loading waits for a later
  // call.
  say_words_ = false;
  QString said = words_->text();
  // With the code shown, the statement the step ran comes after its words.
  if (code_ != nullptr && code_->isVisible() && code_->litLine() != 0) {
    said += tr(". Строка %1: %2").arg(code_->litLine()).arg(WalkCodePane::LineText(code_->litLine()));
  }
  Announce(this, said);
}

// Shared by the two jumps: `next` is a method of the log that gives the step to go to after the
// current one, or 0 when there is none, and then `none` is told and the player stays.
void WalkPlayerPanel::ToNext(std::uint64_t (lab7::WalkLog::*next)(std::uint64_t) const,
                             const QString& none) {
  if (!Recorded()) return;
  const std::uint64_t k = (playback_->log().*next)(playback_->step());
  if (k == 0) {
    Announce(this, none);
    return;
  }
  say_words_ = true;
  playback_->jumpTo(k);
}

void WalkPlayerPanel::ToNextLine() { ToNext(&lab7::WalkLog::NextLineStep, tr("Дальше строк нет")); }

void WalkPlayerPanel::ToNextWalk() {
  ToNext(&lab7::WalkLog::NextWalkStep, tr("Это последний обход"));
}

void WalkPlayerPanel::ToTypedStep() {
  if (!Recorded()) return;
  bool number = false;
  const QString typed = step_box_->text().trimmed();
  // An empty text, letters, a minus sign or a number too large all leave `number` false. With 500
  // steps, 0 and 500 are taken and 501 is refused.
  const qulonglong k = typed.toULongLong(&number);
  if (!number || k > playback_->StepCount()) {
    // The typed text stays, to be mended; the step stays too.
    const QString message =
        tr("Нет шага «%1»: шаги от 0 до %2").arg(typed).arg(playback_->StepCount());
    // Stands in place of the step's words until the next showStep(), which finds them different
    // and writes its own.
    words_->setText(message);
    words_->setAccessibleName(message);
    Announce(this, message);
    return;
  }
  say_words_ = true;
  playback_->jumpTo(k);
}

// Unlike the playback's controls, a jump asked for too early is not kept: recording is started,
// the state shown in step_ is told, and the key has to be pressed again. prepare() comes first, as
// it brings that label up to date.
bool WalkPlayerPanel::Recorded() {
  if (playback_->StepCount() > 0) return true;
  playback_->prepare();
  Announce(this, step_->text());
  return false;
}

void WalkPlayerPanel::AskForStep() {
  step_box_->setFocus(Qt::ShortcutFocusReason);
  // Selected, so that typing replaces the old number.
  step_box_->selectAll();
}

// Returns true when the key is used up and must not reach the widget. `arrows` is false for the
// picture, which keeps Left and Right for itself. With Ctrl, Alt or Meta held, no key is taken.
bool WalkPlayerPanel::PlayerKey(const QKeyEvent& event, bool arrows) {
  if (event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
  const int key = event.key();
  void (WalkPlayback::*act)() = nullptr;
  if (key == Qt::Key_Home) act = &WalkPlayback::toStart;
  if (key == Qt::Key_End) act = &WalkPlayback::toEnd;
  if (key == Qt::Key_Left && arrows) act = &WalkPlayback::back;
  if (key == Qt::Key_Right && arrows) act = &WalkPlayback::forward;
  if (key == Qt::Key_Space) {
    // A held Space would start and stop in turn, so its repeats do nothing; they are still used
    // up, or the slider would get them.
    if (!event.isAutoRepeat()) Heard(&WalkPlayback::togglePlay);
    return true;
  }
  if (act != nullptr) {
    Heard(act);
    return true;
  }
  // Of the letters only N repeats while held, going from line to line. The moves above repeat too:
  // holding Right steps on.
  if (event.isAutoRepeat() && key != Qt::Key_N) return false;
  if (IsLetterKey(event, Qt::Key_N, 0x0422)) {
    ToNextLine();
  } else if (IsLetterKey(event, Qt::Key_W, 0x0426)) {
    ToNextWalk();
  } else if (IsLetterKey(event, Qt::Key_G, 0x041F)) {
    AskForStep();
  } else if (IsLetterKey(event, Qt::Key_S, 0x042B)) {
    emit stackRequested();
  } else {
    return false;
  }
  return true;
}

void WalkPlayerPanel::SetIcon(QToolButton* button, QStyle::StandardPixmap icon) {
  // Remembered on the button, so that eventFilter() can draw the same icon again when the colours
  // change.
  button->setProperty(kIconProperty, static_cast<int>(icon));
  // The style's icons are drawn dark, and vanish under a dark style sheet:
  // each is drawn in the button's own text colour instead.
  const qreal ratio = button->devicePixelRatioF();
  QPixmap pixmap = button->style()->standardIcon(icon, nullptr, button)
                       .pixmap(button->iconSize(), ratio);
  QPainter painter(&pixmap);
  // SourceIn keeps the icon's own transparency and replaces its colour, so the fill below takes
  // the icon's shape.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  // The painter works in logical units: a pixmap of 48 pixels at a ratio of 2 is filled as 24.
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(pixmap.size()) / ratio),
                   button->palette().color(button->foregroundRole()));
  painter.end();
  button->setIcon(QIcon(pixmap));
}

bool WalkPlayerPanel::eventFilter(QObject* watched, QEvent* event) {
  // The picture's focus records nothing: its own keys need no steps.
  if (event->type() == QEvent::FocusIn && watched != picture_) playback_->prepare();
  // The player's keys are taken from these two alone: the step box needs its typing and the speed
  // list its own keys.
  if (event->type() == QEvent::KeyPress && (watched == slider_ || watched == picture_)) {
    if (PlayerKey(*static_cast<QKeyEvent*>(event), watched == slider_)) return true;
  }
  if (event->type() == QEvent::KeyPress && qobject_cast<QToolButton*>(watched) != nullptr) {
    // Enter presses a focused button as Space does.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      static_cast<QToolButton*>(watched)->click();
      return true;
    }
  }
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    auto* button = qobject_cast<QToolButton*>(watched);
    // The buttons with words instead of an icon have no such property and are left as they are.
    if (button != nullptr && button->property(kIconProperty).isValid()) {
      SetIcon(button, QStyle::StandardPixmap(button->property(kIconProperty).toInt()));
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Fits the controls to the log now in place, also when it is empty or still to be recorded.
void WalkPlayerPanel::Reload() {
  const std::uint64_t count = playback_->StepCount();
  // A slider counts in int, so a longer log is scaled to fit: 4294967294 steps give a unit of 2,
  // and slider value 10 is then step 20. Shorter logs have a step to a unit.
  slider_unit_ = count > INT_MAX ? static_cast<double>(count) / INT_MAX : 1;
  // A new range may move the slider's value, and its signal would then make the player jump.
  const QSignalBlocker blocker(slider_);
  slider_->setRange(0, static_cast<int>(std::llround(count / slider_unit_)));
  // A twentieth of the range: 500 steps give 25, and 10 steps give 0, raised to 1.
  slider_->setPageStep(std::max(1, slider_->maximum() / 20));
  // As wide as the widest step it will tell.
  step_->setFixedWidth(step_->fontMetrics().horizontalAdvance(
      tr("Шаг %1 из %1 · ListInOrder").arg(count)) + 8);
  text_->setText(playback_->text());
  // Disabled only when nothing is recorded, waiting or being recorded; a text still waiting must
  // leave the controls usable, as using them starts the recording.
  setEnabled(count > 0 || !playback_->prepared() || playback_->loading());
  showStep();
}

QString WalkPlayerPanel::words() const { return words_->text(); }

// Writes the whole state from the playback, so it can be called at any time and more than once for
// a step. Without steps, the label tells apart a recording under way, nothing to play, and a text
// not yet asked for, and the words are emptied.
void WalkPlayerPanel::showStep() {
  const std::uint64_t k = playback_->step();
  QString words;
  if (playback_->StepCount() == 0) {
    step_->setText(playback_->loading() ? tr("Шаги записываются…")
                   : playback_->prepared() ? tr("Нет шагов")
                                           : tr("Шаг 0"));
    text_->setToken(0, 0);
  } else {
    const lab7::WalkPlayer& player = playback_->player();
    step_->setText(tr("Шаг %1 из %2 · %3")
                       .arg(k)
                       .arg(playback_->StepCount())
                       .arg(QLatin1String(lab7::RoutineName(player.routine()))));
    words = k == 0 ? tr("Шаг 0: ничего ещё не сделано")
                   : QString::fromStdString(lab7::StepWords(player, *names_, /*russian=*/true));
    if (player.routine() == lab7::WalkRoutine::kBuildTree && player.tokens_read() > 0) {
      // The token marked is the last one read: after three it is index 2. Before the first token,
      // and in the other walks, no token is marked.
      const std::size_t i = player.tokens_read() - 1;
      text_->setToken(playback_->log().TokenFrom(i), playback_->log().TokenTo(i));
    } else {
      text_->setToken(0, 0);
    }
  }
  {
    // The slider follows the player here; its signal is held back, so that it does not ask for a
    // jump in return.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(static_cast<int>(std::llround(k / slider_unit_)));
  }
  // Unchanged words are not set again, which spares assistive tools a name change that is none.
  if (words != words_->text()) {
    words_->setText(words);
    words_->setAccessibleName(words);
    QAccessibleEvent event(words_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (say_words_) {
    // The flag stays up until the words are told, so the several shows of one action still end in
    // one announcement.
    QMetaObject::invokeMethod(this, &WalkPlayerPanel::SayWordsIfAsked, Qt::QueuedConnection);
  }
}
