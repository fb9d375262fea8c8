#include "window/announcer.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface* AnnouncerAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("Announcer")) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
  static const bool accessible = (QAccessible::installFactory(AnnouncerAccessibleFactory), true);
  static_cast<void>(accessible);
  setObjectName(QStringLiteral("announcer"));
  setFocusPolicy(Qt::NoFocus);
  // Never on screen: only assistive tools see it.
  hide();
}

void Announcer::Say(const QString& text) {
  if (text.isEmpty()) return;
  text_ = text;
  // The name first, so that the tool reads the new text once it hears the
  // notification shown; the name change alone is not spoken.
  setAccessibleName(text);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  emit said(text);
}

Announcer* Announcer::Of(QWidget* widget) {
  QWidget* window = widget->window();
  auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
  return announcer != nullptr ? announcer : new Announcer(window);
}

void Announce(QWidget* widget, const QString& text) { Announcer::Of(widget)->Say(text); }
