/*
 * Default managers that append requests to in-memory lists, with share() handing out the LocalMgr
 * that install() put in place last.
 */
#include "local_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<LocalMgr>& installedLocalMgr() {
  static std::shared_ptr<LocalMgr> mgr = std::make_shared<LocalMgr>();
  return mgr;
}

}  // namespace

QCoro::Task<> LocalMgr::updateCheckCode(QString fastcode, QString code) {
  // A QCoro task starts running at the call, so the entry is logged even if nobody awaits it.
  _calls.append(u"updateCheckCode "_s + fastcode + u' ' + code);
  co_return;
}

void LocalMgr::saveInputCheckCode(QString code) { _calls.append(u"saveInputCheckCode "_s + code); }

std::optional<QString> LocalMgr::getCheckCode(const QString&) { return std::nullopt; }

LocalMgr& LocalMgr::share() { return *installedLocalMgr(); }

void LocalMgr::install(std::shared_ptr<LocalMgr> mgr) {
  // Replacing null here keeps share() from dereferencing an empty pointer.
  installedLocalMgr() = mgr ? std::move(mgr) : std::make_shared<LocalMgr>();
}

void W8DeviceManager::startW8Detection() { callLog().append(u"startW8Detection"_s); }
void W8DeviceManager::stopW8Detection() { callLog().append(u"stopW8Detection"_s); }

QStringList& W8DeviceManager::callLog() {
  static QStringList log;
  return log;
}
