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
  // Shows a text that quotes one character of the tree text being read:
  // `before` and `after` are Windows-1251, `quoted` is the character as that
  // text holds it (UTF-8 when it is UTF-8). Unless overridden, shows the
  // three joined, which is the whole text in Windows-1251 when the tree text
  // is Windows-1251.
  virtual void ShowQuoting(std::string_view before, std::string_view quoted,
                           std::string_view after) {
    std::string text;
    text.append(before).append(quoted).append(after);
    Show(text);
  }
};

// A message display that keeps the text for its owner to show later (once
// the window's wait cursor is gone, or in the filter's own words). The core
// shows at most one text per build.
class KeptMessage : public MessageDisplay {
 public:
  void Show(std::string_view text) override {
    text_.assign(text);
    quoted_at_ = quoted_length_ = 0;
    ++count_;
  }
  void ShowQuoting(std::string_view before, std::string_view quoted,
                   std::string_view after) override {
    text_.assign(before).append(quoted).append(after);
    quoted_at_ = before.size();
    quoted_length_ = quoted.size();
    ++count_;
  }
  // The last text shown, empty when none was: Windows-1251, but for the
  // character it quotes, which is in the units of the tree text read.
  const std::string& text() const { return text_; }
  // The last text in three parts: before the quoted character (the whole
  // text when it quotes none), the character, and after it.
  std::string_view before_quoted() const {
    return std::string_view(text_).substr(0, quoted_length_ == 0 ? text_.size() : quoted_at_);
  }
  std::string_view quoted() const {
    return std::string_view(text_).substr(quoted_at_, quoted_length_);
  }
  std::string_view after_quoted() const {
    return quoted_length_ == 0 ? std::string_view()
                               : std::string_view(text_).substr(quoted_at_ + quoted_length_);
  }
  // How many texts were shown.
  std::size_t count() const { return count_; }

 private:
  std::string text_;
  std::size_t quoted_at_ = 0;
  std::size_t quoted_length_ = 0;
  std::size_t count_ = 0;
};

}  // namespace lab7
