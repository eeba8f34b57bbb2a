#include "vn_file_listener_impl.h"

#include "console_print.h"

std::shared_ptr<ControlFileListener> VNFileListenerImpl::target(const char* event) const {
  vn::c_adapter::consolePrint(QStringLiteral("_VNFileListenerImpl ") + QString::fromLatin1(event));
  return _target.lock();
}

void VNFileListenerImpl::onPluginRun(int pluginId) {
  if (const auto engine = target("onPluginRun")) engine->onPluginRun(pluginId);
}
void VNFileListenerImpl::onEunmRemoteFile(const FileItem& item, bool flag) {
  if (const auto engine = target("onEunmRemoteFile")) engine->onEunmRemoteFile(item, flag);
}
void VNFileListenerImpl::onDeleteRemoteFile(const QString& path, bool flag) {
  if (const auto engine = target("onDeleteRemoteFile")) engine->onDeleteRemoteFile(path, flag);
}
void VNFileListenerImpl::onCreateRemoteFile(const QString& path, bool flag) {
  if (const auto engine = target("onCreateRemoteFile")) engine->onCreateRemoteFile(path, flag);
}
void VNFileListenerImpl::onRenameRemoteFile(const QString& from, const QString& to, bool flag) {
  if (const auto engine = target("onRenameRemoteFile")) engine->onRenameRemoteFile(from, to, flag);
}
void VNFileListenerImpl::onFileTransfered(const QString& filePath, qint64 fileSize, int eventId, bool isUpload,
                                          bool isSucceed, bool isLongPath) {
  if (const auto engine = target("onFileTransfered")) {
    engine->onFileTransfered(filePath, fileSize, eventId, isUpload, isSucceed, isLongPath);
  }
}
void VNFileListenerImpl::onFileTransfering(const QString& filePath, int eventId, bool isUpload) {
  if (const auto engine = target("onFileTransfering")) engine->onFileTransfering(filePath, eventId, isUpload);
}
void VNFileListenerImpl::onQueueTransfered(bool flag) {
  if (const auto engine = target("onQueueTransfered")) engine->onQueueTransfered(flag);
}
