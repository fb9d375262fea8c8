#include "window/command_accessible.h"

#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include "window/Unit1.h"

CommandAccessible::CommandAccessible(QLabel* label, Click click)
    : QAccessibleWidget(label, QAccessible::PushButton), click_(click) {}

QString CommandAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
    return static_cast<QLabel*>(widget())->text();
  }
  return QAccessibleWidget::text(t);
}

QStringList CommandAccessible::actionNames() const {
  QStringList names = QAccessibleWidget::actionNames();
  if (widget()->isEnabled()) names.prepend(pressAction());
  return names;
}

void CommandAccessible::doAction(const QString& action_name) {
  if (action_name != pressAction()) {
    QAccessibleWidget::doAction(action_name);
    return;
  }
  // The build may open a modal message and the close mark ends the program:
  // neither may happen while the tool still waits for its answer.
  auto* form = qobject_cast<TForm1*>(widget()->window());
  if (form == nullptr || !widget()->isEnabled()) return;
  QPointer<QWidget> label = widget();
  const Click click = click_;
  QMetaObject::invokeMethod(
      form,
      [form, label, click] {
        if (label) (form->*click)(label);
      },
      Qt::QueuedConnection);
}

namespace {

QAccessibleInterface* Form1AccessibleFactory(const QString& class_name,
                                             QObject* object) {
  if (class_name == QLatin1String("TForm1")) {
    // A window of its own, as a framed one would be, so that a screen
    // reader names it when it gains the focus.
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 QAccessible::Window);
  }
  if (class_name != QLatin1String("QLabel")) return nullptr;
  // The labels are made, named and captioned inside the form's setupUi,
  // and the accessibility bus may ask for them as soon as they are
  // captioned, before the form holds them: they are known by their names.
  auto* label = static_cast<QLabel*>(object);
  if (qobject_cast<TForm1*>(label->window()) == nullptr) return nullptr;
  if (label->objectName() == QLatin1String("StaticText1")) {
    return new CommandAccessible(label, &TForm1::StaticText1Click);
  }
  if (label->objectName() == QLatin1String("Label2")) {
    return new CommandAccessible(label, &TForm1::Label2Click);
  }
  return nullptr;
}

}  // namespace

void InstallForm1Accessibility() {
  static const bool installed =
      (QAccessible::installFactory(Form1AccessibleFactory), true);
  (void)installed;
}
