/*
 * Pops the menu up without waiting for a choice; one opened by the keyboard also gets its first
 * enabled, visible, non-separator action made active.
 */
#include "window/keyboard_menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

void PopUpContextMenu(QMenu* menu, const QContextMenuEvent& event) {
  menu->popup(event.globalPos());
  if (event.reason() != QContextMenuEvent::Keyboard) return;
  for (QAction* action : menu->actions()) {
    if (action->isEnabled() && action->isVisible() && !action->isSeparator()) {
      menu->setActiveAction(action);
      return;
    }
  }
}
