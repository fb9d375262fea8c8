// «Проверь себя» under the player: the switch, and while it is on, before
// each step at which a walk's loop takes a branch, «Что дальше?» with the
// branches that can follow (digits 1 to 4 choose, Enter answers); where the
// branch moves cur, the node too, clicked in the picture, picked with the
// arrow keys or typed by name. The verdict, with the listing's condition
// that chose the branch lit in the code pane; the score; the mistakes by
// kind at the end; a fresh tree of 5 to 15 nodes; the answers saved as JSON.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "walk/walk_quiz.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QSpinBox;
class WalkCodePane;
class WalkNodeNames;
class WalkOverlay;
class WalkPlayback;

class WalkQuizPanel : public QWidget {
  Q_OBJECT

 public:
  // All must outlive the panel.
  WalkQuizPanel(WalkPlayback* playback, const WalkNodeNames* names, const WalkOverlay* overlay,
                WalkCodePane* code, QWidget* parent = nullptr);

  QCheckBox* quizSwitch() const { return quiz_; }
  QCheckBox* codeSwitch() const { return code_switch_; }
  QLabel* scoreLabel() const { return score_; }
  QLabel* verdictLabel() const { return verdict_; }
  QLabel* summaryLabel() const { return summary_; }
  QLineEdit* nodeEdit() const { return node_; }
  const std::vector<QPushButton*>& choiceButtons() const { return choices_; }
  const lab7::QuizRecord& record() const { return record_; }
  // The question waiting for its answer, if one is.
  const std::optional<lab7::QuizQuestion>& question() const { return question_; }

  // Picks choice i (0-based) of the question waiting.
  void choose(std::size_t i);
  // The picture's node `rank` named as the answer's node.
  void nameNode(std::uint32_t rank);
  // Answers the question with the choice and node picked.
  void confirm();
  // Where the focus goes once an answer is given (the player's slider).
  void setFocusAfterAnswer(QWidget* widget) { resume_focus_ = widget; }
  // Writes the answers to `file` as JSON; false with a Russian message.
  bool SaveAnswers(const QString& file, QString* error) const;

 signals:
  // «Новое дерево»: this text is to be typed into the input box and built.
  void newTreeTyped(const QString& text);
  // The picture is to select the node of `rank`, naming it.
  void nodePicked(std::uint32_t rank);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload();
  void Refresh();
  void ShowQuestion();
  void HideQuestion();
  void AskAndSave();
  // The node named in the edit, kNoNodeId if none is named so.
  lab7::NodeId TypedNode() const;
  void ShowScore();
  void ShowSummary();
  // Shows `shown` (`text` when null) and tells `text` to a screen reader,
  // as the player's words are told.
  void Say(QLabel* label, const QString& text, const QString& shown = QString());

  WalkPlayback* playback_;
  const WalkNodeNames* names_;
  const WalkOverlay* overlay_;
  WalkCodePane* code_;
  QCheckBox* quiz_;
  QCheckBox* code_switch_;
  QSpinBox* size_;
  QPushButton* fresh_;
  QPushButton* save_;
  QLabel* score_;
  QWidget* asking_;
  QLabel* ask_;
  std::vector<QPushButton*> choices_;
  // Digits, taken only while a question waits for its answer; Enter, while
  // the questions are on.
  std::vector<QShortcut*> keys_;
  std::vector<QShortcut*> enter_keys_;
  QWidget* resume_focus_ = nullptr;
  QLineEdit* node_;
  QLabel* verdict_;
  QLabel* summary_;
  lab7::QuizRecord record_;
  std::optional<lab7::QuizQuestion> question_;
  std::optional<std::size_t> chosen_;
  std::uint32_t fresh_trees_ = 0;
  bool choices_shown_ = false;
};
