/*
 * Keeps the taps in one map keyed by side and passes on to them what the sides report. The four
 * tap functions fetch a copy through tapOf under the lock, then call the matching hook unlocked if
 * it is set. A side without a tap gets an empty copy, so nothing runs and tapAnswer returns none.
 */
#include "native_tap.h"

#include <QtCore/QHash>

#include <mutex>

namespace vn::plugins {
namespace {

struct Taps {
  std::mutex mutex;
  QHash<QString, NativeTap> bySide;
};

Taps& taps() {
  static Taps instance;
  return instance;
}

// A copy, so that a tap runs without the lock and may replace itself.
NativeTap tapOf(const QString& side) {
  Taps& all = taps();
  std::lock_guard lock(all.mutex);
  return all.bySide.value(side);
}

}  // namespace

void setNativeTap(const QString& side, NativeTap tap) {
  Taps& all = taps();
  std::lock_guard lock(all.mutex);
  // One hook is enough to keep the entry.
  if (!tap.record && !tap.answer && !tap.installed && !tap.uninstalled) {
    all.bySide.remove(side);
  } else {
    all.bySide.insert(side, std::move(tap));
  }
}

bool hasNativeTap(const QString& side) {
  Taps& all = taps();
  std::lock_guard lock(all.mutex);
  return all.bySide.contains(side);
}

void tapRecord(const QString& side, const QJsonObject& line) {
  const NativeTap tap = tapOf(side);
  if (tap.record) tap.record(line);
}

std::optional<NativeAnswer> tapAnswer(const QString& side, const QString& channel, const QString& method) {
  const NativeTap tap = tapOf(side);
  return tap.answer ? tap.answer(channel, method) : std::nullopt;
}

void tapInstalled(const QString& side) {
  const NativeTap tap = tapOf(side);
  if (tap.installed) tap.installed();
}

void tapUninstalled(const QString& side) {
  const NativeTap tap = tapOf(side);
  if (tap.uninstalled) tap.uninstalled();
}

}  // namespace vn::plugins
