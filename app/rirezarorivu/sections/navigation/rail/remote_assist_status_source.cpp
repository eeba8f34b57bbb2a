#include "remote_assist_status_source.h"

#include <QtCore/QPointer>

namespace {

QPointer<RemoteAssistStatusSource>& installedSource() {
  static QPointer<RemoteAssistStatusSource> source;
  return source;
}


}  // namespace

RemoteAssistStatusSource::~RemoteAssistStatusSource() = default;

RemoteAssistStatusSource& RemoteAssistStatusSource::current() {
  static RemoteAssistStatusSource fallback;
  return installedSource() ? *installedSource() : fallback;
}

RemoteAssistStatusSource& RemoteAssistStatusSource::installs() {
  static RemoteAssistStatusSource notice;
  return notice;
}

void RemoteAssistStatusSource::install(RemoteAssistStatusSource* source) {
  if (installedSource() == source) return;
  installedSource() = source;
  Q_EMIT installs().changed();
}
