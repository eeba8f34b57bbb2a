#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "host_detail_item_view_model.h"
#include "login_state.h"
#include "time_source.h"

class VNHost;
class VNHostMgr;
struct VnrcLoginInfo;

// This PC as the this-host settings page shows it: its host record in the host manager, kept
// current from the service's sign-in information and a debounced reload of its details. Lives as
// long as the page; `changed` tells the page to redraw.
class SelfClientViewModel final : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kDebounceMs = 200;
  static constexpr qint64 kMinRefreshGapMs = 2000;

  // Shown while this PC has no device ID yet.
  static QString noFastcode();

  // What the page reaches outside itself; empty members reach the real owners.
  struct Services {
    // Loads the local host's details at the back end.
    std::function<QCoro::Task<>(std::shared_ptr<VNHost> host)> loadDetail;
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost> host, std::optional<QString> name,
                                    std::optional<QString> desc)>
        updateNameOrDesc;
    // This PC's name as the system reports it.
    std::function<QCoro::Task<QString>()> deviceName;
    std::function<bool()> isLoginSuccess;
  };

  explicit SelfClientViewModel(VNHostMgr* hostMgr = nullptr, Services services = {}, QObject* parent = nullptr);
  ~SelfClientViewModel() override;

  std::shared_ptr<VNHost> localHost() const;
  QString fastcode() const;
  QString showFastcode() const;
  QString hostName() const;
  QString showHostName() const;
  QString hostDesc() const;
  QString showHostDesc() const;
  HostDetailItems detailList() const;

  // Unless it is "", "-1" or absent.
  static bool isBoundRemoteId(const QString& remoteId);

  // What the listeners of the host and account managers hear.
  QCoro::Task<> callbackVnrcLoginInfoModify(VnrcLoginInfo info);
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);
  void accountMgrStateModify(LoginState state);

  // Saves the name or the note at the back end; true when it was taken.
  QCoro::Task<bool> updateNameOrDesc(std::optional<QString> name, std::optional<QString> desc);

  // Stops the timer and the registrations; nothing notifies afterwards. The destructor calls it.
  void dispose();
  bool isDisposed() const { return _disposed; }
  bool isRefreshing() const { return _refreshing; }

  void scheduleRefreshLocalHostDetail();

 Q_SIGNALS:
  void changed();

 private:
  class Listener;

  bool shouldRefreshLocalHostDetailNow() const;
  QCoro::Task<> refreshLocalHostDetail();
  void notify();

  VNHostMgr* _hostMgr;
  Services _services;
  std::shared_ptr<Listener> _listener;
  std::unique_ptr<vn::toolkit::Timer> _refreshTimer;
  bool _refreshing = false;
  std::optional<qint64> _lastRefreshMs;
  bool _disposed = false;
};
