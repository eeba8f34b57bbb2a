#pragma once

#include <QtCore/QCborArray>

class QWidget;

// Every text `window` shows in a label or on a button, or names a drawn widget by, each with where
// it is in the window ({"text", "x", "y", "w", "h"}): what a user of the window reads, the pop-up
// menus it opened included (marked "popup": true, placed in the window's pixels). A label also
// says where in it its text is drawn ("drawn": {"x", "y", "w", "h"}, by its alignment, margins and
// font), which is what is read. A text some of which parents clip away, siblings or the window's
// overlays cover, or a pop-up of the app lies over, is marked "covered": true; a disabled control's
// "disabled": true; a pop-up menu's entries are read one by one. The test seams of the main window
// and of sub-windows answer with it.
QCborArray windowVisibleTexts(QWidget* window);
