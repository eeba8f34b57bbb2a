#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QWidget;
class VNHost;

// What the wake-up panel and the shutdown/restart button ask of the rest of the engine. Each
// member defaults to the engine's own: the app's switch for smart hardware, the local service's
// connection and its new search for a power-on stick, the connector that opens the remote power
// features and the hardware tab. The detection dialog belongs to the connect screens; its default
// only logs until the engine installs it (and tests install recorders).
struct HostWakeupServices {
  std::function<bool()> isShowSmartHardware;
  std::function<bool()> isServiceConnected;
  std::function<bool()> rediscoveryWakeup;
  std::function<void(QPointer<QWidget> context)> showDetectBootStickDialog;
  // `feature`: "powerOff" (remote shutdown) or "powerRestart" (remote restart).
  std::function<void(QPointer<QWidget> context, std::shared_ptr<VNHost> host, QString feature)>
      pluginItemConnect;
  // Where a host without power-on hardware leads: the page that lists and adds it.
  std::function<void(QPointer<QWidget> context)> openHardwarePage;

  static const HostWakeupServices& current();
  // Members left empty keep their defaults; reset() puts every default back.
  static void install(HostWakeupServices services);
  static void reset();
};
