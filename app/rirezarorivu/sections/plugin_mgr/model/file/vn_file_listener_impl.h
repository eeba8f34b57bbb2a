#pragma once

#include <memory>

#include "control_file_listener.h"

// The file plug-in's event listener: forwards each event to the transfer engine, held weakly,
// after a console trace line; drops it when the engine is unset or gone.
class VNFileListenerImpl final : public ControlFileListener {
 public:
  void setTarget(std::weak_ptr<ControlFileListener> target) { _target = std::move(target); }

  void onPluginRun(int pluginId) override;
  void onEunmRemoteFile(const FileItem& item, bool flag) override;
  void onDeleteRemoteFile(const QString& target, bool flag) override;
  void onCreateRemoteFile(const QString& target, bool flag) override;
  void onRenameRemoteFile(const QString& from, const QString& to, bool flag) override;
  void onFileTransfered(const QString& filePath, qint64 fileSize, int eventId, bool isUpload, bool isSucceed,
                        bool isLongPath) override;
  void onFileTransfering(const QString& filePath, int eventId, bool isUpload) override;
  void onQueueTransfered(bool flag) override;

 private:
  std::shared_ptr<ControlFileListener> target(const char* event) const;

  std::weak_ptr<ControlFileListener> _target;
};
