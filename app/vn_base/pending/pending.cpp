#include "pending.h"

#include <QtCore/QSet>

#include <mutex>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn {

const QList<PendingEntry>& Pending::entries() {
  static const QList<PendingEntry> list{
      {u"RemoteDesktopVMServices.startUploadLogReporter"_s, u"RdUploadLogSession"_s, u"Remote desktop session"_s,
       u"a remote-desktop session starts no upload-log reporter of its own"_s, u"the session and file transfer screens"_s},
      {u"RemoteDesktopVMServices.applySwitch"_s, u"ExtensionMenuSwitchOnRdvm"_s, u"Remote desktop menus and display settings"_s,
       u"the saved sound, pointer, folder-share, cloud-storage and recording settings are not pushed to the core at start or after a reconnect"_s, u"the session and file transfer screens"_s},
      {u"LoginServices.setCreditBindAuto"_s, u"CreditAppAuthManager.setCreditBindAuto"_s, u"Remote-access authorisation"_s,
       u"an interactive sign-in's bind of this PC sets no authorisation bind action"_s,
       u"remote-access authorisation"_s},
  };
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
    std::lock_guard lock(mutex);
    if (told.contains(name)) return;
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
