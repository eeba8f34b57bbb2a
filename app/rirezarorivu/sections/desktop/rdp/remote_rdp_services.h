#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "plugin_type.h"

class ControlRdpListener;
class IPluginMgrStateListener;

// What an RDP session asks of other subsystems; tests install their own. The defaults are the real
// owners: this session window through the multi-window interface, the feature connector, the main
// window's messages and analytics.
class RemoteRDPServices {
 public:
  virtual ~RemoteRDPServices() = default;

  static RemoteRDPServices& instance();
  static void install(std::shared_ptr<RemoteRDPServices> services);

  // This session window hidden and off the taskbar, or back in the taskbar and shown.
  virtual QCoro::Task<> hideWindow();
  virtual QCoro::Task<> showWindow();
  // Restored when minimised, else shown.
  virtual QCoro::Task<> bringWindowForward();
  virtual QCoro::Task<> closeSessionWindow();

  virtual PluginState featureState(const QString& remoteId);
  virtual void addStateListener(const std::shared_ptr<IPluginMgrStateListener>& listener, const QString& remoteId);
  // The RDP connector of the remote id holds `listener` weakly; false without a connector.
  virtual bool setRDPEventListener(const QString& remoteId, const std::shared_ptr<ControlRdpListener>& listener);
  virtual QString hostName(const QString& remoteId);
  virtual void disconnectFeature(const QString& remoteId);
  // "methodChannelControlClose" to the main window.
  virtual void sendChannelControlClose(const QString& remoteId);
  virtual void track(const QString& clientPage, const QString& action);
  // The handler of this engine's "showRDPWindow" message; an empty one removes it.
  virtual void setShowRDPWindowHandler(std::function<void()> handler);

  // The multi-window id of this session window: the sub-window manager's id as an integer, -1
  // without one and 0 when it is not a number.
  static qint64 sessionWindowId();
};
