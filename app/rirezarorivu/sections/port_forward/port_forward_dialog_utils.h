#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_item.h"
#include "port_forward_rule.h"

class QWidget;
class VNHost;

// The port-forward item of a host: the rule dialog, or the running session's window.
namespace PortForwardDialogUtils {

// What the entry calls beyond the dialog; tests replace them. Defaults: the window registry and
// the feature connector.
struct Services {
  // {"isCreated", "subWindowId"} of the window with that key code.
  std::function<QCborMap(const QString& keyCode)> findWindow;
  std::function<void(const QString& windowId)> outDock;
  std::function<QCoro::Task<>(QPointer<QWidget> context, std::shared_ptr<VNHost> host, PluginItemModel item)>
      pluginItemConnect;
  // "Tip" / "Remote version under development. Stay tuned" with one button, over `context`.
  std::function<QCoro::Task<>(QPointer<QWidget> context)> showUnsupportedNotice;
  // Shows the dialog of the remote id over `context` and resumes with its rules (none: closed).
  std::function<QCoro::Task<std::optional<QList<PortForwardRule>>>(QPointer<QWidget> context, QString remoteId)>
      showDialog;
};
Services& services();

// A host whose remote side cannot forward gets a notice; a host whose port-forward window is
// open gets it out of the dock; otherwise the dialog opens, and its rules become the host's model
// and start the feature.
QCoro::Task<> showPortForwardSettingDialog(PluginItemModel item, std::shared_ptr<VNHost> host,
                                           QPointer<QWidget> context);

// The notice for hosts whose remote side cannot forward yet.
QCoro::Task<> showUnsupportedNotice(QPointer<QWidget> context);
// The real dialog as a modal window over `context`'s window.
QCoro::Task<std::optional<QList<PortForwardRule>>> showDialog(QPointer<QWidget> context, QString remoteId);

}  // namespace PortForwardDialogUtils
