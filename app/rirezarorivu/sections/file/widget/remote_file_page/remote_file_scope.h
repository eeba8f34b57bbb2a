#pragma once

class BrowseCommands;
class BrowseController;
class ExitGate;
class FileHostContext;
class FileIconCache;
class FileUiEffects;
class LocalFileWorkspace;
class QWidget;
class RemoteFilePathStore;
class RemoteFileWorkspace;
class TransferCommands;
class TransferQueue;

// The file session's parts as the remote file page publishes them to every view below it, in the
// order it publishes them. They are the session's: the views read them and call their commands,
// never dispose of them. Every pointer outlives the views (the session ends after its page).
struct RemoteFileScope {
  TransferQueue* transferQueue = nullptr;
  TransferCommands* transferCommands = nullptr;
  BrowseController* browseController = nullptr;
  LocalFileWorkspace* localWorkspace = nullptr;
  RemoteFileWorkspace* remoteWorkspace = nullptr;
  BrowseCommands* browseCommands = nullptr;
  ExitGate* exitGate = nullptr;
  FileHostContext* hostContext = nullptr;
  RemoteFilePathStore* pathStore = nullptr;
  FileIconCache* iconCache = nullptr;
  FileUiEffects* uiEffects = nullptr;

  bool isComplete() const {
    return transferQueue != nullptr && transferCommands != nullptr && browseController != nullptr &&
           localWorkspace != nullptr && remoteWorkspace != nullptr && browseCommands != nullptr &&
           exitGate != nullptr && hostContext != nullptr && pathStore != nullptr && iconCache != nullptr &&
           uiEffects != nullptr;
  }
};

// A view that publishes a file session's parts to its subtree.
class RemoteFileScopeHost {
 public:
  virtual ~RemoteFileScopeHost() = default;
  virtual const RemoteFileScope& remoteFileScope() const = 0;

  // The parts published by the nearest host at or above `view`; none outside a file page.
  static const RemoteFileScope* of(const QWidget* view);
};
