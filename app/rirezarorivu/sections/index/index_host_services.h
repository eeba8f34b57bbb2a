#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class VNHost;
namespace event {
class RemoteState;
}

// What the index page's push handlers do to the host manager, the account and the views. The
// defaults reach the landed host manager, configuration and notifications; the account manager's
// ids and the unbinding of this PC are not in the tree yet and
// do nothing (or answer this PC's host record) until their owners install them.
class IndexHostServices {
 public:
  virtual ~IndexHostServices() = default;

  // Hosts.
  virtual std::shared_ptr<VNHost> accountHost(const QString& remoteId);
  virtual std::shared_ptr<VNHost> fastcodeHost(const QString& prefixedFastcode);
  virtual std::shared_ptr<VNHost> selfHost();
  virtual bool isLocalHost(const QString& remoteId);
  virtual void updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& state);
  virtual void addFastcodeHost(const std::shared_ptr<VNHost>& host);
  virtual void deleteFastcodeHost(const std::shared_ptr<VNHost>& host);
  virtual void updateFastCodeDeviceMemo(const std::shared_ptr<VNHost>& host, const QString& memo, bool fromPush);
  virtual QCoro::Task<> loadDetail(std::shared_ptr<VNHost> host);
  virtual void addRemoteHost(const std::shared_ptr<VNHost>& host);
  virtual void deleteRemoteHost(const std::shared_ptr<VNHost>& host);
  virtual void updateDetail(const std::shared_ptr<VNHost>& host, const std::optional<QString>& description,
                            const std::optional<QString>& name, const std::optional<qint64>& statusCode);
  virtual void notifyHostDetailChanged(const std::shared_ptr<VNHost>& host);
  virtual void updatePexaPluginEnabled(const std::shared_ptr<VNHost>& host, bool qflEnabled, bool fncEnabled);
  // The host's detail answer ("data" of the back end's answer); throws when the request fails.
  virtual QCoro::Task<QCborValue> fetchHostDetail(QString remoteId);

  // Account and this PC.
  // This device's remote id under the signed-in account; and as the local service signed it in.
  virtual QString localRemoteId();
  virtual QString serviceRemoteId();
  virtual void handleServerUnbind() {}

  // Views and stores.
  virtual bool deviceMessageOn();
  virtual QCoro::Task<> showNotification(QString title, QString body);
  virtual void setVisitCode(const QString& fastcode, const QString& visitCode);
  // The partner products' per-host state (QflNetworkViewModel.updateState, FncViewModel.setEnabled).
  virtual void qflUpdateState(const QString& remoteId, bool connected, const QString& text);
  virtual void fncSetEnabled(const QString& remoteId, bool enabled);

  static IndexHostServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<IndexHostServices> services);
};
