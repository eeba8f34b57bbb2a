#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>
#include <optional>

#include "i_vn_rpc_listeners.h"
#include "version_closure_info.h"

class QWidget;

// Lets the local service retire this client version: its notice (1214) and closure (1215)
// messages lay a modal dialog over the main window with the service's title and text, and its
// withdrawal (1222) removes it. Closing the dialog of a closed version shuts the app and the
// service down. One per main window.
class VersionClosureMgr final : public IVNRPCMsgListener, public std::enable_shared_from_this<VersionClosureMgr> {
 public:
  // What the dialog reaches outside; an empty hook takes the product's own (or does nothing where
  // its owner is not in this build).
  struct Services {
    // Service property 17 under `name`, as text; none when the service gives none.
    std::function<std::optional<QString>(const QString& name)> closureProperty;
    // Stops the local tool server and the MCP server.
    std::function<void()> uninitServers;
    // The helper client's service switch, then the tray's exit sequence with the service stopped.
    std::function<void()> shutDown;
    std::function<void(const QString& url)> openBrowser;
    // Whether a newer version is published (the software-update view model's hasPublish).
    std::function<bool()> hasPublish;
    // Opens the update page and starts the update; `required` for a closed version.
    std::function<void(bool required)> startUpgrade;
    // The window the dialog covers; default: the root context's window.
    std::function<QWidget*()> host;
  };

  static std::shared_ptr<VersionClosureMgr> share();
  static void resetForTest();
  void setServices(Services services) { _services = std::move(services); }

  // Registers with the service link's messages.
  void init();
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView& header) override;
  // After the current frame: shows the dialog for closureText(), or removes it when that is empty.
  void showVersionClosure(bool isInvalidUpdate = false);
  void removeInfoPage();

  const QString& closureText() const { return _closureText; }
  // The layer over the window while the dialog is shown.
  QWidget* closureEntry() const { return _closureEntry; }

 private:
  VersionClosureMgr() = default;
  void _showNow(bool isInvalidUpdate);
  QWidget* _buildEntry(QWidget* host, const VersionClosureInfo& info, bool isInvalidUpdate);
  void _onClose(const VersionClosureInfo& info);
  void _onContactSupport(const VersionClosureInfo& info);
  void _onUpdateNow(const VersionClosureInfo& info);
  Services _resolved() const;

  Services _services;
  QString _closureText;
  QPointer<QWidget> _closureEntry;
};
