#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

// The main window's handling of the local service's hand-over message (1231): on the invited
// side an invitation opens the request notice of its session index and keeps the granted
// permission setting for the inviting partner ID; on the inviting side an answer closes the
// waiting notice of that session (and, for some answers, the request notices of the index).
class ChangeControlRpcHandler final {
 public:
  ChangeControlRpcHandler() = delete;

  // Closes the registered windows of a session index whose key code starts with a prefix.
  using CloseSubWindowByIndex = std::function<QCoro::Task<>(QStringList abstractKeys, qint64 index)>;

  // `body` is the posted list: the header's address and the body, or the body alone, or the
  // body's array itself. The body is a JSON text of an object, or of an array whose third element
  // is the object (or that object or array itself). Anything else is dropped with a warning.
  static QCoro::Task<> handleRspChangeControl(QVariant body, CloseSubWindowByIndex closeSubWindowByIndex);
  static QCoro::Task<> _createChangeControlRequestBadge(QString fastcode, qint64 index, int permissionSetting,
                                                        QString password);
};
