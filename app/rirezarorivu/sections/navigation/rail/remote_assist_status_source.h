#pragma once

#include <QtCore/QObject>

#include "rpc_connect_status.h"

// What the rail's status dot reads of the home page's client-connection view model and of the
// controlled side: the local service's sign-in state, whether the push channel is connected, and
// whether an incoming connection controls this device. Their owners install a source and emit
// `changed` on every change; until then the service counts as connecting, the push channel as
// down and nobody as controlling. UI thread only.
class RemoteAssistStatusSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~RemoteAssistStatusSource() override;

  virtual RpcConnectStatus rpcStatus() const { return RpcConnectStatus::connecting; }
  virtual bool isPushConnected() const { return false; }
  virtual bool isBeingControlled() const { return false; }

  // The installed source (the default one until one is installed). Not owned.
  static RemoteAssistStatusSource& current();
  // nullptr puts the default back; the dots follow the new source at once.
  static void install(RemoteAssistStatusSource* source);
  // Tells when another source was installed.
  static RemoteAssistStatusSource& installs();

 Q_SIGNALS:
  void changed();
};
