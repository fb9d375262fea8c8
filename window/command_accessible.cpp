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
