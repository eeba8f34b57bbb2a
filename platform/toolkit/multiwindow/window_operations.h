#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

class QWidget;

namespace vn::toolkit {

// Carries out one window operation on a top-level widget of this process. Throws MultiWindowError
// for an operation it does not know. "close" is not handled here: it ends the owning process.
QCborValue runWindowOperation(QWidget& window, const QString& operation, const QCborMap& arguments);

// Options the host hands a new engine with its start: a window attached to a parent window
// ("parentHandle", "x", "y", "w", "h") is sized, placed and made transient for the parent.
void applyHostOptions(QWidget& window, const QCborMap& options);

// The window states and the window's own rules: "hideAtOnce", "minimize", "maximize",
// "unmaximize", "restore", "isMaximized", "exitFullScreen", "setDraggable", "setCanHook",
// "requestClose"; throws MultiWindowError for any other name.
QCborValue runStateOperation(QWidget& window, const QString& operation, const QCborMap& arguments);

// Full screen on the window's current screen; off goes back to the geometry it had before.
void applyFullScreen(QWidget& window, bool on);
// False once "setDraggable" forbade it, and in full screen: drag areas leave the window alone.
bool windowIsDraggable(const QWidget& window);

}  // namespace vn::toolkit
