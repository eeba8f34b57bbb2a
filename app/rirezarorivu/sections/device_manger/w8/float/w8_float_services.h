#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class W8UpgradeMgr;

// What the box's float window does outside its own widgets: the windows of the box's other
// engines, its own window, its message handlers and the usage events. Window ids follow the
// sub-window records (0 or -1: none). Tests replace it.
class W8FloatServices {
 public:
  using Handler = std::function<QCoro::Task<QCborValue>(QCborMap)>;

  virtual ~W8FloatServices() = default;
  // This engine's window id text; empty or "-1" while unknown.
  virtual QString ownWindowId() = 0;
  virtual QCoro::Task<int> attachWinId() = 0;
  virtual QCoro::Task<int> circleFloatWinId() = 0;
  virtual QCoro::Task<QString> controlId() = 0;
  virtual QCoro::Task<int> controlWinId() = 0;
  virtual QCoro::Task<bool> isVisible(qint64 windowId) = 0;
  virtual QCoro::Task<> hideAtOnce(qint64 windowId) = 0;
  virtual QCoro::Task<> setSkipTaskbar(qint64 windowId, bool on) = 0;
  virtual QCoro::Task<> excludeFromCapture(qint64 windowId) = 0;
  // "badgeW8ControlView" (root controlView) with that title, not shown at once.
  virtual QCoro::Task<> createControlView(QString title) = 0;
  virtual QCoro::Task<QCborValue> sendToSub(QString method, QString windowId, QCborMap payload) = 0;
  virtual QCoro::Task<> sendDeviceInfoToMain() = 0;
  virtual QCoro::Task<bool> sendTitleToControlView(QString title) = 0;
  virtual void addHandler(QString method, Handler handler) = 0;
  virtual void removeHandler(QString method) = 0;
  // The usage event of page "W0.8".
  virtual void track(QString action, QString value) = 0;
  // The box's firmware release record on the back end, and the firmware file's download of the
  // offered `version` (its path, empty on failure); tests replace them.
  virtual std::unique_ptr<W8UpgradeMgr> makeUpgradeMgr();
  virtual QCoro::Task<QString> downloadFirmware(QString url, QString md5, QString version);

  static W8FloatServices& instance();
  // nullptr puts the product's back.
  static void install(std::shared_ptr<W8FloatServices> services);
};
