// What the tests of «Дерево» share: the example tree and its text in
// Windows-1251, a node's rank by its name, and the window or the form shown
// with the example built.
#pragma once

#include <QLabel>
#include <QString>
#include <QtTest>
#include <cstdint>
#include <string>

#include "text/cp1251.h"
#include "window/Unit1.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"

inline constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

inline std::string Cp1251(const char* utf8) {
  std::string out;
  lab7::RefusedChar refused;
  if (!lab7::EncodeTreeText(utf8, out, refused)) qFatal("test text not Windows-1251");
  return out;
}

// The rank of the node named `name` (UTF-8).
inline std::uint32_t RankOf(const TreeView& view, const QString& name) {
  for (std::uint32_t r = 0; r < view.layout()->size(); ++r) {
    if (view.NameOf(r) == name) return r;
  }
  return lab7::kNoRank;
}

// Shows `window` at 800 by 600 with the example; false if it is not shown.
inline bool ShowExample(TreeWindow& window) {
  window.resize(800, 600);
  window.show();
  return QTest::qWaitForWindowExposed(&window) && window.ShowTree(Cp1251(kExample));
}

// Shows the form and builds its example; false if it is not shown.
inline bool ShowBuilt(TForm1& form) {
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return false;
  form.StaticText1Click(form.StaticText1);
  return true;
}
