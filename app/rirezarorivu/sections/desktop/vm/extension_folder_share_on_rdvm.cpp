// Folder share and the auxiliary channel of a session: the user's folders shared with the remote
// while folder share is on, and the channel the core asks for, bound to the desktop connection
// while it is up.
#include <QtCore/QFileInfo>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "model/foldershare/vn_plugin_folder_share_control.h"
#include "remote_auxiliary_channel_vm.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "remote_folder_share_vm.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// Connects the channel on the same host as the desktop. Its view model is made only once the
// connection has succeeded, so the two handlers below do nothing until then.
void RemoteDesktopVM::onMakeAuxChannel() {
  const auto connector = _interface();
  std::shared_ptr<VNHost> channelHost = connector ? connector->host() : nullptr;
  if (!channelHost) {
    VnLogger::debug(u"[auxchannel] make auxchannel error: invalid host"_s);
    return;
  }
  PluginConnectOptions options;
  options.isFastCode = isFastCodeControl();
  // The view is held weakly, so a slow connection does not keep a closed one alive, while the host
  // is shared and lives as long as the call. All three are parameters, since captures would be
  // gone after the first wait.
  [](std::weak_ptr<RemoteDesktopVM> weak, std::shared_ptr<VNHost> host, PluginConnectOptions options) -> QCoro::Task<> {
    // Stays -1 when connect throws, so an exception and a refused connection take the same path:
    // only 0 creates the view model.
    int result = -1;
    try {
      QCoro::Task<int> connecting = VNPluginMgr::share().connect(host, PluginType::auxchannel, std::move(options));
      result = co_await std::move(connecting);
    } catch (...) {
      VnLogger::error(u"[auxchannel] connect failed"_s);
    }
    const auto vm = weak.lock();
    if (vm && !vm->isDisposed && result == 0) {
      vm->auxiliaryChannelVM = RemoteAuxiliaryChannelVM::create(vm->remoteId);
      vm->auxiliaryChannelVM->setDelegate(vm);
    }
    VnLogger::debug(u"[auxchannel] connect response: "_s + QString::number(result));
  }(weak_from_this(), channelHost, std::move(options));
}

// Binds the channel's plugin id to the desktop connector, or 0 when the view model has none.
void RemoteDesktopVM::onAuxiliaryChannelConnected() {
  const auto connector = _interface();
  if (!auxiliaryChannelVM || !connector) return;
  connector->setAuxiliaryChannel(auxiliaryChannelVM->pluginId().value_or(0));
}

void RemoteDesktopVM::onAuxiliaryChannelDisconnected() {
  const auto connector = _interface();
  if (!auxiliaryChannelVM || !connector) return;
  // Unbinds the channel only; the view model is kept.
  connector->setAuxiliaryChannel(std::nullopt);
}

namespace {

// A shared folder goes by the last component of its path.
QString folderShareNameOf(const QString& path) {
  // Trailing separators must go first, as QFileInfo gives an empty name for D:/Work/Docs/ but Docs
  // once the last slash is cut. Adding and removing a share both use this name, so they must go on
  // deriving it the same way.
  QString trimmed = path;
  while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))) trimmed.chop(1);
  return QFileInfo(trimmed).fileName();
}

}  // namespace

// Reads the folder list from the main window, then either connects and shares each folder or
// withdraws them and disconnects. The view can close during any wait, so it is checked again after
// each stage.
QCoro::Task<> RemoteDesktopVM::openFolderShare(QWidget* view, bool enable) {
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  QVariant answer;
  try {
    QCoro::Task<QVariant> asking = services.sendMessageToMain(u"getVNRcConfigRpcFolderSharePath"_s);
    answer = co_await std::move(asking);
  } catch (...) {
    VnLogger::warning(u"[remote_desktop_vm_folder_share] [openFolderShare] no folder list from the main window"_s);
  }
  // Held until the end, so the members used below stay valid through the later waits; isDisposed
  // still has to be tested, as a view can be closed yet alive.
  const auto self = weak.lock();
  if (!self || isDisposed) co_return;
  // After a failed request the answer is empty, and so is the list: turning on then ends at the
  // tip below.
  sharedFolderPaths.clear();
  for (const QVariant& path : answer.toMap().value(u"path"_s).toList()) sharedFolderPaths.append(path.toString());

  if (enable && sharedFolderPaths.isEmpty()) {
    if (view == nullptr) co_return;
    // The handler captures nothing, so the user can tap it even after this view is gone.
    services.showFolderShareTips(view, [] {
      RemoteDesktopVMServices& tapped = RemoteDesktopVMServices::instance();
      tapped.sendDataAnalysisEvent(u"远程电脑桌面_文件"_s, u"文件夹映射"_s, u"去设置"_s);
      tapped.sendMessageToMain(u"toFolderSetting"_s);
    });
    co_return;
  }
  VNPluginMgr& manager = VNPluginMgr::share();
  if (enable) {
    const auto connector = _interface();
    std::shared_ptr<VNHost> shareHost = connector ? connector->host() : nullptr;
    bool isFastCode = false;
    // A fast-code host is connected with its visit code as the password, which has to be fetched
    // first; any other host connects with the default options.
    if (shareHost && shareHost->fcStateInfo.has_value()) {
      isFastCode = true;
      QCoro::Task<QString> reading = services.getVisitCode(shareHost->fastcode());
      const QString code = co_await std::move(reading);
      PluginConnectOptions options;
      options.sysPwd = code;
      options.isFastCode = true;
      QCoro::Task<int> connecting = manager.connect(shareHost, PluginType::foldShare, std::move(options));
      co_await std::move(connecting);
    } else if (shareHost) {
      QCoro::Task<int> connecting = manager.connect(shareHost, PluginType::foldShare);
      co_await std::move(connecting);
    }
    if (!weak.lock() || isDisposed) co_return;
    if (!isFastCode) VnLogger::debug(u"folder share Connected successfully"_s);
    folderShareVM = RemoteFolderShareVM::create(remoteId);
    for (const QString& path : sharedFolderPaths) {
      // The interface is looked up for each folder and may be null, in which case that folder is
      // skipped.
      if (auto share = manager.folderShareInterface(remoteId)) share->addFoldShare(folderShareNameOf(path), path);
    }
    // releaseFoldShare relies on this flag and returns at once without it.
    propertyData.isFolderShare = true;
    co_return;
  }
  for (const QString& path : sharedFolderPaths) {
    // Without a view model this view has shared nothing, so there is nothing to withdraw; the
    // disconnect below still runs.
    if (!folderShareVM) break;
    if (auto share = manager.folderShareInterface(remoteId)) share->delFoldShare(folderShareNameOf(path));
  }
  // Comes after the removals, which go through the interface of this very connection.
  manager.disconnect(PluginType::foldShare, remoteId);
  propertyData.isFolderShare = false;
  // Turning off is saved here, so the next session starts without the shares.
  co_await _savePropertyData();
}

QCoro::Task<> RemoteDesktopVM::releaseFoldShare() {
  // The session ends: its shares go. The setting stays on, as the release saves it afterwards and
  // the next session of the host shares the folders again.
  if (!propertyData.isFolderShare) co_return;
  VNPluginMgr& manager = VNPluginMgr::share();
  for (const QString& path : sharedFolderPaths) {
    if (!folderShareVM) break;
    if (auto share = manager.folderShareInterface(folderShareVM->remoteId())) {
      share->delFoldShare(folderShareNameOf(path));
    }
  }
  manager.disconnect(PluginType::foldShare, remoteId);
  // Reset last, as the loop above takes the remote id from it.
  folderShareVM.reset();
}
