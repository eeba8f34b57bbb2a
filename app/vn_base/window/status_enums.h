#pragma once

#include <QtCore/QString>

// Status enums whose text form ("Enum.member") appears in log lines.
enum class NetworkHealth { unknown, online, offline };
enum class NetworkStatus { checking, online, offline };
enum class ReconnectResult { success, failed, verifyFailed };
enum class ManualRefreshResult { success, failure, rateLimited };

QString toString(NetworkHealth value);
QString toString(NetworkStatus value);
QString toString(ReconnectResult value);
QString toString(ManualRefreshResult value);
