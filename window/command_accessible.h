// What assistive tools (screen readers, the accessibility bus) see of the
// two labels the form uses as commands, StaticText1 and Label2: push
// buttons whose press action is their click.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

class QLabel;
class TForm1;

class CommandAccessible : public QAccessibleWidget {
 public:
  using Click = void (TForm1::*)(QObject* sender);

  // `click` is the form's handler for a click on `label`.
  CommandAccessible(QLabel* label, Click click);

  // The label's accessible name, or else its caption.
  QString text(QAccessible::Text t) const override;
  QStringList actionNames() const override;
  // The press action runs the click handler from the event loop, as a click
  // does, never inside the tool's request.
  void doAction(const QString& action_name) override;

 private:
  Click click_;
};
