// The walk's stack beside the picture: one row a node, top first, as many as
// fit, and the depth as a number above them. Its accessible text is the same
// and changes with an event that screen readers hear.
#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>

class WalkStackColumn : public QWidget {
  Q_OBJECT

 public:
  explicit WalkStackColumn(QWidget* parent = nullptr);

  // The stack's depth and the names of its top nodes, top first; each name
  // as the step's words show it (a visited mark drawn as •).
  void setStack(std::uint64_t depth, const QStringList& top_names);
  // How many top names are worth giving: the rows that fit, and a few more.
  int rowsWanted() const;

  std::uint64_t depth() const { return depth_; }
  // What a screen reader reads: the depth, then the top names.
  QString spokenText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint64_t depth_ = 0;
  QStringList names_;
};
