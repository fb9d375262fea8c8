#include "window/accessible_factory.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "window/Unit1.h"
#include "window/command_accessible.h"
#include "window/listing_accessible.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/long_line_edit_accessible.h"

QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (class_name == QLatin1String("ListingView")) {
    return new ListingAccessible(static_cast<ListingView*>(object));
  }
  if (class_name == QLatin1String("LongLineEdit")) {
    return new LongLineEditAccessible(static_cast<LongLineEdit*>(object));
  }
  if (class_name == QLatin1String("TForm1")) {
    // A window of its own, as a framed one would be, so that a screen
    // reader names it when it gains the focus.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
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

void InstallAccessibleFactory() {
  static const bool installed = (QAccessible::installFactory(MakeAccessible), true);
  static_cast<void>(installed);
}
