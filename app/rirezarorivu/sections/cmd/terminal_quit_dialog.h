#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

// The question a console or SSH window asks before it closes its session: over the app's context
// (else `context`), not dismissed by a tap outside; `onConfirm` runs after it closed on "confirm".
// `objectName` tells the windows' dialogs apart in tests.
void showTerminalQuitDialog(QWidget* context, const QString& objectName, std::function<void()> onConfirm);
