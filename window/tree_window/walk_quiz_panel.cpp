/*
 * Asks the student which branch a walk takes next, checks the answer and keeps the record of
 * answers behind the score, the summary and the saved JSON. The playback drives it: its signals
 * lead to Refresh(), ShowQuestion() or Reload(), and a question waits for as long as question_ is
 * set. choose() and nameNode() fill in the answer, then confirm() judges it and hands the result
 * back to the playback. chosen_ indexes the choices of question_, so the two are reset together.
 */
#include "window/tree_window/walk_quiz_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "text/cp1251.h"
#include "window/announcer.h"
#include "window/tree_window/walk_code_pane.h"
#include "window/tree_window/walk_node_names.h"
#include "window/tree_window/walk_overlay.h"
#include "window/tree_window/walk_playback.h"

namespace {

// Sets the number of buttons and of digit shortcuts alike, so digit d picks button d - 1. A
// question may not have more choices than this, since choose() indexes choices_ by the choice's
// own index.
constexpr std::size_t kMostChoices = 4;

// Takes the length from the view, which need not end in a zero byte.
QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

WalkQuizPanel::WalkQuizPanel(WalkPlayback* playback, const WalkNodeNames* names,
                             const WalkOverlay* overlay, WalkCodePane* code, QWidget* parent)
    : QWidget(parent), playback_(playback), names_(names), overlay_(overlay), code_(code) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 0, 4, 0);
  column->setSpacing(2);

  auto* row = new QHBoxLayout;
  code_switch_ = new QCheckBox(tr("Код"), this);
  code_switch_->setToolTip(tr("Процедура текущего шага, её строка выделена"));
  quiz_ = new QCheckBox(tr("Проверь себя"), this);
  quiz_->setToolTip(tr("Перед каждым ветвлением обхода: что дальше?"));
  size_ = new QSpinBox(this);
  size_->setRange(5, 15);
  size_->setValue(8);
  size_->setSuffix(tr(" узлов"));
  size_->setAccessibleName(tr("Узлов в новом дереве"));
  fresh_ = new QPushButton(tr("Новое дерево"), this);
  fresh_->setToolTip(tr("Случайное дерево этого размера: в поле ввода, затем построить"));
  save_ = new QPushButton(tr("Сохранить ответы…"), this);
  score_ = new QLabel(this);
  score_->setTextFormat(Qt::PlainText);
  row->addWidget(code_switch_);
  row->addWidget(quiz_);
  row->addStretch();
  row->addWidget(score_);
  row->addWidget(size_);
  row->addWidget(fresh_);
  row->addWidget(save_);
  column->addLayout(row);

  // The question's whole row sits in one widget, so that disabling it also disables the buttons
  // and the node's field inside; nameNode() relies on this when it tests node_->isEnabled().
  asking_ = new QWidget(this);
  auto* asking = new QHBoxLayout(asking_);
  asking->setContentsMargins(0, 0, 0, 0);
  ask_ = new QLabel(tr("Что дальше?"), asking_);
  asking->addWidget(ask_);
  // Two choices a row, so that the long ones do not widen the window.
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  asking->addLayout(grid);
  for (std::size_t i = 0; i < kMostChoices; ++i) {
    auto* button = new QPushButton(asking_);
    button->setCheckable(true);
    // Checking one button unchecks its siblings, as with radio buttons; ShowQuestion() has to lift
    // this to clear them all.
    button->setAutoExclusive(true);
    // Fills row by row: the third button, i = 2, goes to row 1, column 0.
    grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    // As wide as the widest choice, whatever it shows, and its room kept
    // while hidden: a question does not lay the window out again.
    QSizePolicy kept = button->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    button->setSizePolicy(kept);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(
                              QStringLiteral("4 ") + Utf8(lab7::ChoiceText(lab7::QuizChoice::kGoBack))) + 16);
    connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
    choices_.push_back(button);
  }
  node_ = new QLineEdit(asking_);
  node_->setPlaceholderText(tr("узел: щелчок, ↑↓ или имя"));
  node_->setAccessibleName(tr("Куда встанет cur"));
  // Up and Down in the field are caught by eventFilter(), which steps through the nodes.
  node_->installEventFilter(this);
  asking->addWidget(node_, 1);
  column->addWidget(asking_);
  // Two lines each, whatever they say, as the player's words.
  verdict_ = new QLabel(this);
  summary_ = new QLabel(this);
  for (QLabel* label : {verdict_, summary_}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedHeight(2 * label->fontMetrics().lineSpacing() + 2);
    // The width is ignored so that a long verdict wraps instead of widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->hide();  // shown with the questions
    column->addWidget(label);
  }

  for (int digit = 1; digit <= static_cast<int>(kMostChoices); ++digit) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_0 + digit), window());
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this, digit] { choose(static_cast<std::size_t>(digit - 1)); });
    keys_.push_back(shortcut);
  }
  // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
  for (const int key : {int{Qt::Key_Return}, int{Qt::Key_Enter}}) {
    auto* shortcut = new QShortcut(QKeySequence(key), window());
    shortcut->setContext(Qt::WindowShortcut);
    // Enter answers; with no question waiting, it plays on to the next.
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (question_) {
        confirm();
      } else {
        playback_->play();
      }
    });
    enter_keys_.push_back(shortcut);
  }
  connect(node_, &QLineEdit::returnPressed, this, &WalkQuizPanel::confirm);
  for (QShortcut* key : enter_keys_) key->setEnabled(false);
  // Switching on starts an empty record. Switching off leaves record_ alone, so answers already
  // given can still be saved.
  connect(quiz_, &QCheckBox::toggled, this, [this](bool on) {
    playback_->setQuizStops(on);
    for (QShortcut* key : enter_keys_) key->setEnabled(on);
    verdict_->setVisible(on);
    summary_->setVisible(on);
    if (on) {
      // The answers' reasons are the code's conditions.
      code_switch_->setChecked(true);
      record_.Clear();
      summary_->clear();
      verdict_->clear();
    }
    Refresh();
  });
  // Only hands out the text of a random tree; building it is left to whoever receives
  // newTreeTyped(). The seed's sum may wrap at 32 bits, which does no harm to a seed.
  connect(fresh_, &QPushButton::clicked, this, [this] {
    const std::uint32_t seed = QRandomGenerator::global()->generate() + ++fresh_trees_;
    emit newTreeTyped(Utf8(lab7::FreshTreeText(static_cast<std::size_t>(size_->value()), seed)));
  });
  connect(save_, &QPushButton::clicked, this, &WalkQuizPanel::AskAndSave);
  connect(playback_, &WalkPlayback::shown, this, &WalkQuizPanel::Refresh);
  connect(playback_, &WalkPlayback::questionReached, this, &WalkQuizPanel::ShowQuestion);
  connect(playback_, &WalkPlayback::loaded, this, &WalkQuizPanel::Reload);
  Reload();
}

// Answers are told apart by their step number alone, so those of the previous walk must go:
// confirm() would otherwise take steps of the new one for already answered.
void WalkQuizPanel::Reload() {
  record_.Clear();
  verdict_->clear();
  summary_->clear();
  Refresh();
}

// The score shows only while the quiz is on, but saving depends only on there being answers,
// whether the quiz is on or off.
void WalkQuizPanel::ShowScore() {
  const QString score = quiz_->isChecked() ? Utf8(record_.ScoreText()) : QString();
  if (score != score_->text()) {
    score_->setText(score);
    score_->setAccessibleName(score);
  }
  save_->setEnabled(!record_.answers().empty());
}

void WalkQuizPanel::Refresh() {
  ShowScore();
  // The walks' end: what went wrong, by kind.
  if (quiz_->isChecked() && playback_->StepCount() > 0 &&
      playback_->step() == playback_->StepCount() && !record_.answers().empty()) {
    ShowSummary();
  }
  // A question step passed while playing puts up no question from here; questionReached calls
  // ShowQuestion() directly.
  if (quiz_->isChecked() && playback_->AtQuestion() && !playback_->playing()) {
    ShowQuestion();
  } else {
    HideQuestion();
  }
}

void WalkQuizPanel::HideQuestion() {
  // Most steps ask nothing, and nothing is asked: a step costs no layout.
  if (!question_ && !choices_shown_ && asking_->isHidden() == !quiz_->isChecked()) return;
  // confirm() drops question_ but leaves the buttons on view, so this flag, not question_, tells
  // the next call that there are still buttons to hide.
  choices_shown_ = false;
  for (QShortcut* key : keys_) key->setEnabled(false);
  question_.reset();
  chosen_.reset();
  asking_->setVisible(quiz_->isChecked());
  // While the quiz is on the empty row stays visible but disabled, keeping its place in the
  // window.
  asking_->setEnabled(false);
  for (QPushButton* button : choices_) button->hide();
  node_->clear();
}

void WalkQuizPanel::ShowQuestion() {
  if (!quiz_->isChecked() || playback_->StepCount() == 0) return;
  auto question = lab7::QuestionBefore(playback_->player());
  if (!question) return HideQuestion();
  // A repeated call for the step already asked about must not wipe the choice and the node the
  // student has entered so far.
  if (question_ && question_->step == question->step) return;
  question_ = std::move(question);
  for (QShortcut* key : keys_) key->setEnabled(true);
  chosen_.reset();
  asking_->setVisible(true);
  asking_->setEnabled(true);
  choices_shown_ = true;
  QStringList spoken = {tr("Что дальше?")};
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    QPushButton* button = choices_[i];
    const bool shown = i < question_->choices.size();
    button->setVisible(shown);
    if (!shown) continue;
    const QString text = QStringLiteral("%1 %2").arg(i + 1).arg(
        Utf8(lab7::ChoiceText(question_->choices[i])));
    button->setText(text);
    // Qt does not let the checked button of an exclusive group be unchecked, so the last answer's
    // button can be cleared only with exclusiveness off.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
    spoken << text;
  }
  // The field stays closed until choose() picks a branch that moves cur.
  node_->clear();
  node_->setEnabled(false);
  code_->showReason(0, QString());
  // A screen reader hears the question with all its numbered choices; the label shows the question
  // alone, as the buttons show the rest.
  Say(ask_, spoken.join(QStringLiteral(", ")), tr("Что дальше?"));
}

// Reached from a button or a digit key. A digit beyond the choices offered, such as 4 when there
// are two, is ignored.
void WalkQuizPanel::choose(std::size_t i) {
  if (!question_ || i >= question_->choices.size()) return;
  chosen_ = i;
  // A click has already checked the button, but a digit key has not.
  choices_[i]->setChecked(true);
  const bool moves = lab7::ChoiceMovesCur(question_->choices[i]);
  node_->setEnabled(moves);
  if (moves) {
    node_->setFocus();
  } else {
    node_->clear();
  }
}

// Does nothing unless a branch that moves cur is picked, so clicks in the picture at other times
// leave the field alone. The name must be made just as in TypedNode(), which compares whole texts.
void WalkQuizPanel::nameNode(std::uint32_t rank) {
  if (!question_ || !node_->isEnabled() || !overlay_->ready()) return;
  std::string name;
  names_->AppendName(overlay_->NodeOf(rank), SIZE_MAX, name);
  node_->setText(Utf8(name));
}

// Reads question_ without a test once the field has text, so callers need a question waiting.
// Among other nodes of the same name the lowest id wins.
lab7::NodeId WalkQuizPanel::TypedNode() const {
  const QString typed = node_->text();
  if (typed.isEmpty()) return lab7::kNoNodeId;
  const auto name_of = [this](lab7::NodeId id) {
    std::string name;
    names_->AppendName(id, SIZE_MAX, name);
    return Utf8(name);
  };
  // The node the branch takes cur to, if the name is its own: names repeat.
  if (question_->node != lab7::kNoNodeId && name_of(question_->node) == typed) {
    return question_->node;
  }
  for (lab7::NodeId id = 0; id < names_->size(); ++id) {
    if (name_of(id) == typed) return id;
  }
  return lab7::kNoNodeId;
}

// Without a choice, or without a known node where one is needed, it only prompts and the question
// goes on waiting. Otherwise it judges, records, frees the panel and only then tells the playback.
void WalkQuizPanel::confirm() {
  if (!question_) return;
  if (!chosen_) {
    Say(verdict_, tr("Выберите ответ: цифры 1–%1.").arg(question_->choices.size()));
    return;
  }
  const lab7::QuizChoice picked = question_->choices[*chosen_];
  // Stays kNoNodeId for a branch that leaves cur where it is, and is compared with the question's
  // node as such.
  lab7::NodeId node = lab7::kNoNodeId;
  if (lab7::ChoiceMovesCur(picked)) {
    node = TypedNode();
    if (node == lab7::kNoNodeId) {
      Say(verdict_, node_->text().isEmpty()
                        ? tr("Назовите узел, куда встанет cur.")
                        : tr("Нет узла «%1».").arg(node_->text()));
      return;
    }
  }
  // A copy, since question_ is reset below while the reason's line is still needed after that.
  const lab7::QuizQuestion question = *question_;
  const lab7::WalkPlayer& player = playback_->player();
  const QString why = Utf8(lab7::Reason(question, player, *names_));
  bool asked_before = false;
  // A step answered before, say after stepping back, is judged again but not recorded, so the
  // score keeps the first answer.
  for (const lab7::QuizAnswer& a : record_.answers()) asked_before |= a.question.step == question.step;
  const bool right = asked_before
                         ? question.expected == *chosen_ && node == question.node
                         : record_.Answer(question, *chosen_, node);
  QString verdict;
  if (right) {
    verdict = tr("Верно: %1.").arg(why);
  } else {
    QString answer = Utf8(lab7::ChoiceText(question.Expected()));
    if (question.node != lab7::kNoNodeId) {
      std::string name;
      names_->AppendName(question.node, SIZE_MAX, name);
      answer += tr(", узел «%1»").arg(Utf8(name));
    }
    verdict = tr("Неверно. Правильно: %1 — %2.").arg(answer, why);
  }
  // Cleared before answered() is called: if that moves the playback, its signals come back into
  // this panel, which must be free to take the next question.
  question_.reset();
  chosen_.reset();
  for (QShortcut* key : keys_) key->setEnabled(false);
  // Comes before the row is disabled, because Qt moves the focus off a disabled widget by itself.
  // Focus outside the row is left where it is.
  if (resume_focus_ != nullptr && asking_->isAncestorOf(focusWidget())) resume_focus_->setFocus();
  asking_->setEnabled(false);
  ShowScore();
  // A right answer plays on; after a wrong one the player waits on the step,
  // the condition lit, until the student goes on.
  playback_->answered(right);
  code_->showReason(lab7::ReasonLine(question), why);
  // The score is spoken after the verdict but not repeated in the label; ShowScore() above has
  // already brought its text up to date.
  Say(verdict_, verdict + QStringLiteral(" ") + score_->text(), verdict);
}

// Joins each kind of mistake with its count, as in "A — 2; B — 1", after the score.
void WalkQuizPanel::ShowSummary() {
  QStringList kinds;
  for (const auto& mistake : record_.Mistakes()) {
    kinds << QStringLiteral("%1 — %2").arg(Utf8(mistake.text)).arg(mistake.count);
  }
  const QString summary =
      Utf8(record_.ScoreText()) + ". " +
      (kinds.isEmpty() ? tr("Ошибок нет.") : tr("Ошибки: ") + kinds.join("; ") + ".");
  // Refresh() may come here again at the last step; an unchanged summary is not announced twice.
  if (summary != summary_->text()) Say(summary_, summary);
}

void WalkQuizPanel::Say(QLabel* label, const QString& text, const QString& shown) {
  // Tests for null, not for empty: an empty but non-null `shown` would blank the label.
  label->setText(shown.isNull() ? text : shown);
  label->setAccessibleName(text);
  Announce(this, text);
}

bool WalkQuizPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == node_ && event->type() == QEvent::KeyPress && overlay_->ready()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // The arrows walk the nodes in symmetric order, as the picture's
      // selection: Down to the next, Up to the one before.
      const std::uint32_t count = static_cast<std::uint32_t>(names_->size());
      std::uint32_t rank = 0;
      const lab7::NodeId typed = TypedNode();
      if (typed != lab7::kNoNodeId) {
        const std::uint32_t at = overlay_->RankOf(typed);
        // Wraps at both ends: with 8 nodes Down from rank 7 gives 0, and Up from 0 gives (0 + 7) %
        // 8 = 7. Adding count - 1 keeps the unsigned rank from going below zero. With no known
        // name in the field either key starts at rank 0.
        rank = key == Qt::Key_Down ? (at + 1) % count : (at + count - 1) % count;
      }
      emit nodePicked(rank);
      nameNode(rank);
      // The key ends here and does not reach the line edit.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// `error` must not be null; it is written only on failure.
bool WalkQuizPanel::SaveAnswers(const QString& file, QString* error) const {
  const std::string text = playback_->text() != nullptr ? lab7::ToUtf8(*playback_->text()) : "";
  const std::string json = record_.Json(text, playback_->log(), *names_) + "\n";
  QFile out(file);
  // QFile buffers what it writes, so a failure such as a full disk may show only at the flush.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(json.data(), static_cast<qint64>(json.size())) != static_cast<qint64>(json.size()) ||
      !out.flush()) {
    *error = tr("Не удалось записать «%1»: %2").arg(file, out.errorString());
    return false;
  }
  return true;
}

void WalkQuizPanel::AskAndSave() {
  const QString file = QFileDialog::getSaveFileName(this, tr("Сохранить ответы"),
                                                    tr("ответы.json"), tr("JSON (*.json)"));
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  QString error;
  if (!SaveAnswers(file, &error)) {
    QMessageBox box(QMessageBox::NoIcon, QString(), error, QMessageBox::Ok, this);
    box.exec();
  }
}
