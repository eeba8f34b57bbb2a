#pragma once

#include <QtCore/QVariant>
#include <QtCore/QVariantList>

class FncViewModel;
class QflNetworkViewModel;
class VNHostMgr;

// The notifications the product plug-ins of this PC push through the local service (message
// 1263): a product's switch or running state changed, or the networking product joined or left
// its virtual LAN. They update this PC's host records and the two product models; malformed ones
// are logged and dropped, and nothing is thrown to the caller.
class PexaPluginNotifyHandler final {
 public:
  PexaPluginNotifyHandler() = delete;

  // What the handler updates; each null member is the process-wide one.
  struct Targets {
    VNHostMgr* hostMgr = nullptr;
    QflNetworkViewModel* qfl = nullptr;
    FncViewModel* fnc = nullptr;
  };
  // Tests point the handler elsewhere; the default targets come back with {}.
  static void setTargets(Targets targets);

  // `list`: the message's argument list; element 1 is the notification (JSON text or a map).
  static void onPexaPluginNotifyMethod(int msgId, const QVariant& list);

  static void _handleQflStateChange(const QVariant& state, const QVariant& switchValue);
  static void _handleFncStateChange(const QVariant& state, const QVariant& switchValue);
  static void _handleQflBusinessNotify(const QVariant& payload);
};
