#pragma once

#include <QtCore/QString>
#include <QtGui/QCursor>

#include <optional>

// The mouse cursor by kind ("basic", "resizeColumn", "resizeLeftRight", "resizeLeft",
// "resizeRight", "copy"); none for any other kind.
std::optional<QCursor> fileSystemCursor(const QString& kind);
// Shows the kind's cursor at once, without waiting for the next pointer event: "basic" puts the
// application's own cursors back. An unknown kind changes nothing and answers false.
bool activateFileSystemCursor(const QString& kind);
