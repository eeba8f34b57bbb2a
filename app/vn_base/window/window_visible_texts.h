#pragma once

#include <QtCore/QCborArray>

class QWidget;

// Every text `window` shows in a label or on a button, or names a drawn widget by, each with where
// it is in the window ({"text", "x", "y", "w", "h"}): what a user of the window reads. The test
// seams of the main window and of sub-windows answer with it.
QCborArray windowVisibleTexts(QWidget* window);
