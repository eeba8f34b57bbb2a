#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "i_upgrade_mgr_state_listener.h"
#include "vn_publish.h"

// Asks the publish service whether a newer build of this app exists and keeps the newest finding
// (version, forced flag) until reset(); a failed or empty check never clears an earlier finding.
// One per engine; UI thread only.
class VNUpgradeMgr final {
 public:
  // Where the check's account name, device fast code, client id and language come from; each
  // default reads the engine's owner (account manager, settings store).
  struct Sources {
    std::function<QString()> account;
    std::function<QString()> fastcode;
    std::function<QString()> clientId;
    std::function<QCoro::Task<QString>()> language;
  };
  static Sources defaultSources();

  static VNUpgradeMgr& share();

  explicit VNUpgradeMgr(Sources sources = defaultSources());
  VNUpgradeMgr(const VNUpgradeMgr&) = delete;
  VNUpgradeMgr& operator=(const VNUpgradeMgr&) = delete;

  void setSources(Sources sources) { _sources = std::move(sources); }

  // True when a newer build was found; listeners are told then.
  QCoro::Task<bool> checkAppNewVersion(QString version, bool beta);
  QCoro::Task<bool> checkNewVersionApp(QString account, QString clientId, QString fastcode, QString softwareId,
                                       QString lang, QString versiontype, QString version);
  void reset();

  // Kept weakly: a listener whose owner is gone is dropped at the next notification.
  void addWeakListener(const std::shared_ptr<IUpgradeMgrStateListener>& listener);

  bool hasNewVersion() const { return _hasNewVersion; }
  const VNAppVersion& appVersion() const { return _appVersion; }
  bool isForce() const { return _isForce; }

  // "k" + the fast code unless it already starts with "k"; empty stays empty.
  static QString prefixedFastcode(const QString& fastcode);
  // Whether a decoded answer at `nowMs` names a usable version; none when not.
  static std::optional<VNPublish> usablePublish(const QVariantMap& body, qint64 nowMs);

 private:
  void _notifyStateModify();

  Sources _sources;
  bool _hasNewVersion = false;
  VNAppVersion _appVersion;
  bool _isForce = false;
  std::vector<std::weak_ptr<IUpgradeMgrStateListener>> _listeners;
};
