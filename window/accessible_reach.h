// How much text the window gives screen readers at once.
#pragma once

// The most characters one accessible text request or one text-changed event
// carries: a whole line of many megabytes in one D-Bus message keeps a
// screen reader waiting past its timeouts, and it hears nothing.
constexpr int kMaxAccessibleChars = 4'194'304;
