// The two ports through which the tree core reaches its user: the window and
// the command-line filter each supply their own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lab7 {

// An ordered list of output lines (Windows-1251 bytes), extended at its end.
class LineList {
 public:
  virtual ~LineList() = default;
  virtual void Clear() = 0;
  // Appends one line; `line` holds no line break of its own.
  virtual void Add(std::string_view line) = 0;
  // An optional hint, given just before an Add: that line's first `length`
  // characters equal the last line's. A list that keeps lines compactly may
  // use it; any other ignores it, and Add alone always gives the whole line.
  virtual void NextSharesPrefix(std::size_t length) { static_cast<void>(length); }
};

// Shows one text (Windows-1251 bytes) to the user and returns once it has
// been seen.
class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  virtual void Show(std::string_view text) = 0;
};

// A message display that keeps the text for its owner to show later (once
// the window's wait cursor is gone, or in the filter's own words). The core
// shows at most one text per build.
class KeptMessage : public MessageDisplay {
 public:
  void Show(std::string_view text) override {
    text_.assign(text);
    ++count_;
  }
  // The last text shown (Windows-1251), empty when none was.
  const std::string& text() const { return text_; }
  // How many texts were shown.
  std::size_t count() const { return count_; }

 private:
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace lab7
