#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BaseRequest;
class PHttpResponse;
class QWidget;
struct SimActivateStatusEntity;
struct SimStatusEntity;

// What the smart-device adding pages (label add, SIM pages, the success page) reach outside
// themselves. The defaults are the real owners; tests replace what they watch.
class SmartAddServices {
 public:
  virtual ~SmartAddServices() = default;

  // VNHttp.share.fire: the response of a 2xx answer, PHttpError otherwise.
  virtual QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request);
  // The signed-in account's user id; empty without an account.
  virtual QString signedInUserId();

  // The SIM operations of the hardware manager.
  virtual QCoro::Task<> activateSim(QString sn, QString iccid);
  virtual QCoro::Task<QList<SimStatusEntity>> getSimStatusList();
  virtual QCoro::Task<SimActivateStatusEntity> getSimActivateStatus(QString iccid);

  // The hardware list: reload, and whether the device of `sn` is listed and offline.
  virtual QCoro::Task<> updateHardwareList();
  virtual std::optional<bool> isListedDeviceOnline(const QString& sn);
  // Selects the device on the hardware tab (reloading the list once when it is missing).
  virtual QCoro::Task<> navigateToHardwareDetailBySn(QWidget* context, QString sn);

  // A named route pushed from `context`; resolves when it leaves.
  virtual QCoro::Task<QVariant> pushNamed(const QWidget* context, QString name, QVariant arguments);
  virtual void pop(const QWidget* context);
  // Pops pages until the router's first page is on top.
  virtual void popUntilFirst(const QWidget* context);
  // A toast; a null context means the app's root context.
  virtual void toast(QWidget* context, const QString& text);

  static SmartAddServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<SmartAddServices> services);
};
