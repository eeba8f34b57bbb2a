#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// What powering a host on asks of the smart-hardware side: the back end's wake-up, and the read
// and switch of a power-on socket's outlets. Each member defaults to the engine's own service;
// the socket members belong to the smart-hardware manager's signed device request and answer
// "unreadable" and do nothing until that manager provides them. Tests install fakes.
struct PowerOnServices {
  // True once the back end answered.
  std::function<QCoro::Task<bool>(QString key, QString remoteId, std::optional<QString> wakeupPwd)>
      remoteWakeupHost;
  // The socket's outlet states by outlet number (as text), 0 meaning off; none when unreadable.
  // `time` is the current time in whole seconds, as decimal text.
  std::function<QCoro::Task<std::optional<QMap<QString, qint64>>>(QString sn, QString time)> getSPStatus;
  std::function<QCoro::Task<void>(QString index, QString sn)> setPlugOffline;
  std::function<QCoro::Task<void>(QString index, QString sn)> setPlugOnline;
  // The result code of the last switch; 0 is success.
  std::function<int()> plugStatusResult;

  static const PowerOnServices& current();
  // Members left empty keep their defaults; reset() puts every default back.
  static void install(PowerOnServices services);
  static void reset();
};
