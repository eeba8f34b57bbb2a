#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QWidget;
class VNHost;

// What the wake-up panel and the shutdown/restart button ask of the rest of the engine. Each
// member defaults to the engine's own: the app's switch for smart hardware, the local service's
// connection and its new search for a power-on stick. The detection dialog and the remote power
// features belong to the connect screens and the connector; their defaults only log until the
// engine installs them (and tests install recorders).
struct HostWakeupServices {
  std::function<bool()> isShowSmartHardware;
  std::function<bool()> isServiceConnected;
  std::function<bool()> rediscoveryWakeup;
  std::function<void(QPointer<QWidget> context)> showDetectBootStickDialog;
  // `feature`: "powerOff" (remote shutdown) or "powerRestart" (remote restart).
  std::function<void(QPointer<QWidget> context, std::shared_ptr<VNHost> host, QString feature)>
      pluginItemConnect;

  static const HostWakeupServices& current();
  // Members left empty keep their defaults; reset() puts every default back.
  static void install(HostWakeupServices services);
  static void reset();
};
