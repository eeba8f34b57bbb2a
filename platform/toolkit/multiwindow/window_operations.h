#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <functional>

class QWidget;

namespace vn::toolkit {

// Carries out one window operation on a top-level widget of this process. Throws MultiWindowError
// for an operation it does not know. "close" is not handled here: it ends the owning process.
QCborValue runWindowOperation(QWidget& window, const QString& operation, const QCborMap& arguments);

// Options the host hands a new engine with its start: a window attached to a parent window
// ("parentHandle", "x", "y", "w", "h") is sized, placed and made transient for the parent.
void applyHostOptions(QWidget& window, const QCborMap& options);

// The window states and the window's own rules: "hideAtOnce", "minimize", "maximize",
// "unmaximize", "restore", "isMaximized", "exitFullScreen", "setDraggable", "setCanHook", "setSkipTaskbar",
// "requestClose"; throws MultiWindowError for any other name.
QCborValue runStateOperation(QWidget& window, const QString& operation, const QCborMap& arguments);

// Full screen on the window's current screen; off goes back to the geometry it had before.
void applyFullScreen(QWidget& window, bool on);
// False once "setDraggable" forbade it, and in full screen: drag areas leave the window alone.
bool windowIsDraggable(const QWidget& window);

// Rounded corners of `radius` on the corners named by `cornerFlags` (1 top-left, 2 top-right,
// 4 bottom-right, 8 bottom-left; 15 all), kept as the window changes size; radius 0 lifts them.
void setCornerRadius(QWidget& window, int radius, int cornerFlags = 15);
// The dashed frame that a notice the user may move shows around itself; presses go through it.
void setDragDashedBox(QWidget& window, bool show);
bool dragDashedBoxShown(const QWidget& window);
// Moves the window with the pointer pressed now: a window-manager move where one is offered, else
// the window follows the pointer. When the button is let go, the drag-end handler is told once.
// False, and nothing is told, when the window may not be dragged.
bool startWindowDrag(QWidget& window);
// One per process: the engine's host connection, which tells the engine "onDragEnd".
using WindowDragEndHandler = std::function<void(QWidget& window)>;
void setWindowDragEndHandler(WindowDragEndHandler handler);

}  // namespace vn::toolkit
