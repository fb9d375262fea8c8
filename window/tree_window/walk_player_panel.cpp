#include "window/tree_window/walk_player_panel.h"

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_text_strip.h"

namespace {

// The standard icon a player button shows, kept to draw it again in new
// colours.
constexpr char kIconProperty[] = "lab7StandardIcon";

QString SpeedText(double speed) {
  if (speed < 1) {
    return QObject::tr("1 шаг за %1 с").arg(QLocale().toString(1 / speed, 'g', 2));
  }
  return QObject::tr("%1 шаг/с").arg(QLocale().toString(speed, 'f', 0));
}

}  // namespace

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
  play_ = AddButton(row, tr("Пуск"), QKeySequence(Qt::Key_Space), QStyle::SP_MediaPlay,
                    &WalkPlayback::togglePlay);
  AddButton(row, tr("Шаг вперёд"), QKeySequence(Qt::Key_Right), QStyle::SP_MediaSeekForward,
            &WalkPlayback::forward);
  AddButton(row, tr("В конец"), QKeySequence(Qt::Key_End), QStyle::SP_MediaSkipForward,
            &WalkPlayback::toEnd);

  speed_ = new QComboBox(row);
  for (const double speed : kSpeeds) speed_->addItem(SpeedText(speed), speed);
  speed_->setCurrentIndex(kDefaultSpeed);
  speed_->setAccessibleName(tr("Скорость"));
  speed_->setToolTip(tr("Скорость игры"));
  controls->addWidget(speed_);
  connect(speed_, &QComboBox::currentIndexChanged, this,
          [this](int) { playback_->setSpeed(speed_->currentData().toDouble()); });
  playback_->setSpeed(kSpeeds[kDefaultSpeed]);

  slider_ = new QSlider(Qt::Horizontal, row);
  slider_->setAccessibleName(tr("Шаг"));
  slider_->setToolTip(tr("Все шаги: чтение, затем ListInOrder, затем ListPaths"));
  controls->addWidget(slider_, 1);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    const auto k = static_cast<std::uint64_t>(std::llround(value * slider_unit_));
    if (value != std::llround(playback_->step() / slider_unit_)) playback_->jumpTo(k);
  });

  focus_order_.prepend(slider_);
  focus_order_ << speed_;
  for (int i = 1; i < focus_order_.size(); ++i) {
    setTabOrder(focus_order_[i - 1], focus_order_[i]);
  }
  setFocusProxy(slider_);
  // The steps are recorded once the player is about to be used.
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
  });
  Reload();
}

QToolButton* WalkPlayerPanel::AddButton(QWidget* row, const QString& name, QKeySequence key,
                                        QStyle::StandardPixmap icon,
                                        void (WalkPlayback::*act)()) {
  auto* button = new QToolButton(row);
  SetIcon(button, icon);
  button->setAccessibleName(name);
  button->setToolTip(
      QStringLiteral("%1 (%2)").arg(name, key.toString(QKeySequence::NativeText)));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::StrongFocus);
  row->layout()->addWidget(button);
  focus_order_ << button;
  connect(button, &QToolButton::clicked, playback_, act);
  auto* shortcut = new QShortcut(key, this);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  shortcut->setAutoRepeat(key != QKeySequence(Qt::Key_Space));
  connect(shortcut, &QShortcut::activated, playback_, act);
  return button;
}

void WalkPlayerPanel::SetIcon(QToolButton* button, QStyle::StandardPixmap icon) {
  button->setProperty(kIconProperty, static_cast<int>(icon));
  // The style's icons are drawn dark, and vanish under a dark style sheet:
  // each is drawn in the button's own text colour instead.
  const qreal ratio = button->devicePixelRatioF();
  QPixmap pixmap = button->style()->standardIcon(icon, nullptr, button)
                       .pixmap(button->iconSize(), ratio);
  QPainter painter(&pixmap);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(pixmap.size()) / ratio),
                   button->palette().color(button->foregroundRole()));
  painter.end();
  button->setIcon(QIcon(pixmap));
}

bool WalkPlayerPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) playback_->prepare();
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button != nullptr && button->property(kIconProperty).isValid()) {
      SetIcon(button, QStyle::StandardPixmap(button->property(kIconProperty).toInt()));
    }
  }
  return QWidget::eventFilter(watched, event);
}

void WalkPlayerPanel::Reload() {
  const std::uint64_t count = playback_->StepCount();
  slider_unit_ = count > INT_MAX ? static_cast<double>(count) / INT_MAX : 1;
  const QSignalBlocker blocker(slider_);
  slider_->setRange(0, static_cast<int>(std::llround(count / slider_unit_)));
  slider_->setPageStep(std::max(1, slider_->maximum() / 20));
  // As wide as the widest step it will tell.
  step_->setFixedWidth(step_->fontMetrics().horizontalAdvance(
      tr("Шаг %1 из %1 · ListInOrder").arg(count)) + 8);
  text_->setText(playback_->text());
  setEnabled(count > 0 || !playback_->prepared() || playback_->loading());
  showStep();
}

QString WalkPlayerPanel::words() const { return words_->text(); }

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
                   : QString::fromStdString(lab7::StepWords(player, *names_));
    if (player.routine() == lab7::WalkRoutine::kBuildTree && player.tokens_read() > 0) {
      const std::size_t i = player.tokens_read() - 1;
      text_->setToken(playback_->log().TokenFrom(i), playback_->log().TokenTo(i));
    } else {
      text_->setToken(0, 0);
    }
  }
  {
    const QSignalBlocker blocker(slider_);
    slider_->setValue(static_cast<int>(std::llround(k / slider_unit_)));
  }
  if (words != words_->text()) {
    words_->setText(words);
    words_->setAccessibleName(words);
    QAccessibleEvent event(words_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}
