#pragma once

#include <QtCore/QString>

// State of the classic-version download.
enum class SwitchVersionDownloadStatus { idle, downloading, failed };

// "SwitchVersionDownloadStatus." + the value's name, as log lines show it.
inline QString toString(SwitchVersionDownloadStatus status) {
  switch (status) {
    case SwitchVersionDownloadStatus::idle:
      return QStringLiteral("SwitchVersionDownloadStatus.idle");
    case SwitchVersionDownloadStatus::downloading:
      return QStringLiteral("SwitchVersionDownloadStatus.downloading");
    case SwitchVersionDownloadStatus::failed:
      return QStringLiteral("SwitchVersionDownloadStatus.failed");
  }
  return {};
}
