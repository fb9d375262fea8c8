// A copy of the tree's text on one line, showing where the reader is: the
// token it has just cut, lit, with as much of the text around it as fits.
// Only the part in sight is laid out, so a text of any length costs the same.
#pragma once

#include <QWidget>
#include <cstddef>
#include <string>

class WalkTextStrip : public QWidget {
  Q_OBJECT

 public:
  explicit WalkTextStrip(QWidget* parent = nullptr);

  // The Windows-1251 text, which must stay as it is while shown; nullptr
  // for none.
  void setText(const std::string* cp1251);
  // Lights the 1-based positions [from, to) of the text; from == to marks
  // the place alone, and from == 0 lights nothing.
  void setToken(std::size_t from, std::size_t to);

  std::size_t tokenFrom() const { return from_; }
  std::size_t tokenTo() const { return to_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::string* text_ = nullptr;
  std::size_t from_ = 0;
  std::size_t to_ = 0;
};
