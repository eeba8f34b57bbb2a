/*
 * Serves a fixed list of entries and logs the matching one when its placeholder runs. entries() is
 * the single source: find() scans it, printed() formats it and reached() looks names up through
 * find(). While the list is empty, find() gives none and printed() an empty string.
 */
#include "pending.h"

#include <QtCore/QSet>

#include <mutex>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn {

const QList<PendingEntry>& Pending::entries() {
  // Every placeholder has its owner now; a new one is listed here with what the user sees meanwhile.
  static const QList<PendingEntry> list{};
  return list;
}

std::optional<PendingEntry> Pending::find(const QString& name) {
  for (const PendingEntry& entry : entries()) {
    if (entry.name == name) return entry;
  }
  return std::nullopt;
}

void Pending::reached(const QString& name) {
  static std::mutex mutex;
  static QSet<QString> told;
  {
    // The lock covers both the check and the insert, so when two threads report the same name only
    // one goes on to log.
    std::lock_guard lock(mutex);
    if (told.contains(name)) return;
    // Recorded before the lookup, so an unlisted name also logs its error only once.
    told.insert(name);
  }
  const std::optional<PendingEntry> entry = find(name);
  if (!entry) {
    VnLogger::error(u"[pending] [reached] not in the pending list: "_s + name);
    return;
  }
  VnLogger::info(u"[pending] [reached] "_s + name + u" waits for "_s + entry->owner + u" ("_s + entry->subsystem +
                 u"): "_s + entry->userSees);
}

QString Pending::printed() {
  QString text;
  for (const PendingEntry& entry : entries()) {
    text += entry.name + u"\n  owner: "_s + entry.owner + u" ("_s + entry.subsystem + u")\n  the user sees: "_s +
            entry.userSees + u"\n"_s;
  }
  return text;
}

}  // namespace vn
