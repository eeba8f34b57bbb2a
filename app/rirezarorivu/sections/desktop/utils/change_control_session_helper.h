#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "cpp_connect_login_type.h"

// What the main window's hand-over code reads of the local service and does with windows; one
// object per engine, tests replace it.
class ChangeControlMainServices {
 public:
  virtual ~ChangeControlMainServices() = default;
  static ChangeControlMainServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<ChangeControlMainServices> services);

  // Service property `id` under `name` (a session index as decimal text, or empty) as text.
  virtual std::optional<QString> serviceProperty(int id, const QString& name);
  virtual void notifyControlStatus(bool hasControl);
  virtual int clientIdx();
  // Opens the notice window of `rootType` ("badgeChangeControlRequest") under `keyCode`.
  virtual QCoro::Task<> createRequestWindow(QString keyCode, QCborMap arguments);
  virtual QCoro::Task<> closeWindow(QString windowId);
  virtual QCoro::Task<> deleteRightBottomSubWindow(QString keyCode);
};

// The main window's view of this computer's remote-control sessions (service property 5, one
// object per session, and the per-index properties 7, 10 and 13), as the hand-over needs it.
class ChangeControlSessionHelper final {
 public:
  ChangeControlSessionHelper() = delete;

  static std::optional<QCborMap> getControlListItem(qint64 index);
  static bool isSupportChangeControl(qint64 index);
  static bool isChangeControl(qint64 index);
  static QString getPeerFastCode(qint64 index);
  static std::optional<CppConnectLoginType> controlLoginType(qint64 index);
  static QString resolvePeerName(qint64 index);
  // The key of the inviting side's waiting window for that session; none when nothing names it.
  static std::optional<QString> waitingKeySuffix(qint64 index);
  // Closes a registered notice window that has a started window.
  static QCoro::Task<> closeBadgeWindowByKeyCode(QString keyCode);
};
