// What assistive tools (screen readers, the accessibility bus) see of the
// form: the window as a frame named after its strip, and the two labels the
// form uses as commands, StaticText1 and Label2, as push buttons whose press
// action is their click.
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

// Lets Qt make the interfaces above, for Form1 itself and its two commands.
// Call it before the form's controls are made; calls after the first do
// nothing.
void InstallForm1Accessibility();
