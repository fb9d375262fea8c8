// The teaching listing beside the stack: the routine of the step played,
// its line numbered as lab7-list --code numbers it, the step's statement lit
// and kept in sight, and, while a question is answered, the condition that
// chose the branch lit in a colour of its own.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>

#include "tree/walk_observer.h"

class WalkCodePane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit WalkCodePane(QWidget* parent = nullptr);

  // Shows `routine` with its `line` lit (0: none lit).
  void showLine(lab7::WalkRoutine routine, std::uint32_t line);
  // Lights the condition `line` of the routine shown beside the step's (0:
  // none), with `why` as its tooltip and accessible description.
  void showReason(std::uint32_t line, const QString& why);

  std::uint32_t litLine() const { return lit_; }
  std::uint32_t reasonLine() const { return reason_; }
  // A line of the listing as the pane shows it, without its number.
  static QString LineText(std::uint32_t line);

  // The step's line, a cream band as the input box; the reason's, the
  // memo's green.
  static inline const QColor kLit{255, 236, 170};
  static inline const QColor kReason{192, 220, 192};

 private:
  void Light();

  int routine_ = -1;
  std::uint32_t first_ = 0;  // the listing's line of the pane's first
  std::uint32_t lit_ = 0;
  std::uint32_t reason_ = 0;
};
