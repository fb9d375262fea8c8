// The second window, «Дерево»: the tree of the last successful build as a
// picture, with the switch between the tidy and the symmetric-order layout,
// zoom, fit and export, and a line that says which node is selected. It
// builds its own tree from the same text, so the build command stays as it is.
#pragma once

#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/layout.h"
#include "tree/tree.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TreeView;
class WalkCodePane;
class WalkLegend;
class WalkNodeNames;
class WalkOverlay;
class WalkPlayback;
class WalkPlayerPanel;
class WalkQuizPanel;
class WalkStackColumn;

class TreeWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TreeWindow(QWidget* parent = nullptr);
  ~TreeWindow() override;
  TreeWindow(const TreeWindow&) = delete;
  TreeWindow& operator=(const TreeWindow&) = delete;

  // Builds the tree of `cp1251` (a text the build command took) and shows
  // it; returns false, showing what it showed before, if the text is
  // refused or memory runs out. The text must stay as it is until the next
  // call (the form keeps it): the player reads its walks from it.
  bool ShowTree(const std::string& cp1251);

  // Opens the window beside `owner`, where the screen has room for it, and
  // within the screen's available area, as `owner`'s transient window, so
  // that window managers keep the two together.
  void OpenBeside(QWidget& owner);

  // The memo's caret stands on `line` (0-based) of the listing of this
  // tree: a line of the symmetric listing selects its node, a path line
  // lights its path.
  void ShowMemoLine(std::uint64_t line);
  // The memo line of a node: its line in the symmetric listing.
  static std::uint64_t MemoLineOf(std::uint32_t rank) { return rank; }

  // The selected node as a sentence, or what to do when none is.
  QString SelectionText() const;

  // Writes the view as PNG, or the whole tree as SVG or PDF, by the file's
  // extension; false with a Russian message in `error`.
  // A PDF of many pages comes with a note that says so.
  bool Save(const QString& file, QString* error, QString* note = nullptr);

  TreeView* view() const { return view_; }
  QRadioButton* tidyButton() const { return tidy_; }
  QRadioButton* orderButton() const { return order_; }
  QPushButton* fitButton() const { return fit_; }
  QPushButton* saveButton() const { return save_; }
  // Shows and hides the legend of the marks.
  QPushButton* legendButton() const { return legend_button_; }
  WalkLegend* legend() const { return legend_; }
  QLabel* selectionLabel() const { return selection_; }
  // The walks of the tree shown, played on the picture.
  WalkPlayback* playback() const { return playback_; }
  WalkPlayerPanel* playerPanel() const { return player_panel_; }
  WalkStackColumn* stackColumn() const { return stack_column_; }
  WalkCodePane* codePane() const { return code_pane_; }
  WalkQuizPanel* quizPanel() const { return quiz_panel_; }
  const lab7::TreeLayout& layout() const { return layout_; }

 signals:
  // A node was clicked or activated: its line in the memo.
  void memoLineRequested(std::uint64_t line);
  // The step played wrote `line` of the memo, `length` characters long:
  // light it.
  void memoLineWritten(std::uint64_t line, std::uint64_t length);
  // «Новое дерево»: the text is to go into the input box and be built, as
  // if typed.
  void newTreeTyped(const QString& text);

 protected:
  // A closed window's player stops: unseen, it would go on lighting the
  // memo's lines.
  void hideEvent(QHideEvent* event) override;

 private:
  // The size the window opens at where the screen has room for it.
  static constexpr QSize kWantedSize{900, 640};
  // Less than this, and a side of the screen has no room for the window.
  static constexpr QSize kLeastUsefulSize{480, 360};

  void AskAndSave();
  void ShowSelection();
  // Shows the step played: the picture, the stack and the memo's line.
  void ShowStep();
  // The leaves from left to right: the order of the path lines.
  const std::vector<std::uint32_t>& Leaves();

  std::unique_ptr<lab7::Ttree> tree_;
  lab7::TreeLayout layout_;
  std::vector<std::uint32_t> leaves_;  // made when first asked for
  std::uint64_t lit_line_ = 0;         // the memo's path line that is lit
  TreeView* view_;
  QRadioButton* tidy_;
  QRadioButton* order_;
  QPushButton* zoom_in_;
  QPushButton* zoom_out_;
  QPushButton* fit_;
  QPushButton* save_;
  QPushButton* legend_button_;
  WalkLegend* legend_;
  QScrollArea* legend_area_;
  QLabel* selection_;
  std::unique_ptr<WalkNodeNames> walk_names_;
  std::unique_ptr<WalkOverlay> walk_overlay_;
  WalkPlayback* playback_;
  WalkPlayerPanel* player_panel_;
  WalkStackColumn* stack_column_;
  WalkCodePane* code_pane_;
  WalkQuizPanel* quiz_panel_;
};
