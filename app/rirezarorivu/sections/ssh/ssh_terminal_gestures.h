#pragma once

#include <QtCore/QPoint>

class QMenu;

namespace vn::terminal {
class TerminalSelection;
class TerminalView;
}  // namespace vn::terminal

// The SSH terminal's copy and paste as on a desktop terminal: Ctrl+Shift+V and Shift+Insert paste
// the clipboard, a middle click the primary selection, and a right click opens a menu with Copy
// (of the selection) and Paste. Pasting is bracketed when the remote program asked for it.
void installSshTerminalGestures(vn::terminal::TerminalView* view, vn::terminal::TerminalSelection* selection);

// The right-click menu at `position` of the view's viewport, built but not shown (for tests).
QMenu* buildSshTerminalMenu(vn::terminal::TerminalView* view, vn::terminal::TerminalSelection* selection);
