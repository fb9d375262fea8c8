// Makes what assistive tools see of the window's own classes, as Qt's own
// factory does for its widgets.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The interface for `object` of class `class_name`, or nullptr for one
// that Qt describes itself.
QAccessibleInterface* MakeAccessible(const QString& class_name, QObject* object);

// Installs MakeAccessible with Qt's accessibility; called once at start-up,
// before the form is made. Calls after the first do nothing.
void InstallAccessibleFactory();
