// A context menu popped up as Qt's own menus are when opened by keys: with
// its first entry that can be chosen active, so that a screen reader says
// it and Down/Enter act at once.
#pragma once

class QContextMenuEvent;
class QMenu;

// Pops `menu` up where `event` asks; opened by the keyboard (the Menu key,
// Shift+F10), its first enabled entry is made active.
void PopUpContextMenu(QMenu* menu, const QContextMenuEvent& event);
