// What a window's announcer says, in order. Offscreen there is no
// accessibility bridge to catch the notification on: the Orca test hears it
// spoken.
#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>

#include "window/announcer.h"

struct Announcements {
  explicit Announcements(QWidget* window) {
    QObject::connect(Announcer::Of(window), &Announcer::said, Announcer::Of(window),
                     [this](const QString& text) { said << text; });
  }
  QStringList said;
};
