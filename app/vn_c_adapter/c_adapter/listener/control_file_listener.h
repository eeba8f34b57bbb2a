#pragma once

#include <QtCore/QString>

#include "base_listener.h"
#include "file_item.h"

// Events of a file-transfer plug-in (scope 3).
class ControlFileListener : public BaseListener {
 public:
  virtual void onPluginRun(int pluginId) = 0;
  virtual void onEunmRemoteFile(const FileItem& item, bool flag) = 0;
  virtual void onDeleteRemoteFile(const QString& target, bool flag) = 0;
  virtual void onCreateRemoteFile(const QString& target, bool flag) = 0;
  virtual void onRenameRemoteFile(const QString& from, const QString& to, bool flag) = 0;
  virtual void onFileTransfered(const QString& filePath, qint64 fileSize, int eventId, bool isUpload,
                                bool isSucceed, bool isLongPath) = 0;
  virtual void onFileTransfering(const QString& filePath, int eventId, bool isUpload) = 0;
  virtual void onQueueTransfered(bool flag) = 0;
};
