#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The handler table of a session window: the main window asks it for the state and error of a
// feature, closes connections, prepares the window's close, cancels a pending control hand-over
// and passes on the first-authorisation event; the local tool server's bridges run commands in
// the session through it, each turned into an event on the window's UI event bus.
class RemoteWindowMessageDispatch final {
 public:
  RemoteWindowMessageDispatch() = delete;

  // Registers the table on the window's handler table; run when a session window's body is built.
  static void initListener();

  static QCoro::Task<QCborValue> _runMethodCountOfPluginConnector(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodDisconnectPluginConnector(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodDisconnectPluginTypeConnector(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodWillTerminate(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodGetPluginState(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodGetPluginError(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodSendCreditFirstApp(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodCancelChangeControlRequest(QCborMap payload);
  // The six tool commands: the payload as a UI event with `feature`; a failure is answered as an
  // error answer (SubResponseException) with the failure's text.
  static QCoro::Task<QCborValue> _runMethodRemoteRequest(QString feature, QCborMap payload);

  // The wait for a command without a positive "timeout".
  static constexpr qint64 kDefaultTimeoutSeconds = 60;
};
