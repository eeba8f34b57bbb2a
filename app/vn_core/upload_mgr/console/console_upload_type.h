#pragma once

#include <QtCore/QString>

#include <optional>

// What kind of file an upload carries; its wire text goes in the form field "type".
enum class ConsoleUploadType { vnClientLog };

// "vn-client-log".
QString consoleUploadTypeText(ConsoleUploadType type);

// Where in the user interface an upload was started; the wire text equals the member's name.
enum class ConsoleUploadPosition { remotePlugin, remoteDiagnosis, homeRcError, switchOldVersion, ticket };

QString consoleUploadPositionText(ConsoleUploadPosition position);

// The member whose text equals `text` exactly (case matters); none when no member matches.
std::optional<ConsoleUploadPosition> consoleUploadPositionFromValue(const QString& text);
