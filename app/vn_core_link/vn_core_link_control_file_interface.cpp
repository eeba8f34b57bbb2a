#include "vn_core_link_control_file_interface.h"

#include <cstring>
#include <utility>

#include "native_utf8.h"
#include "native_widths.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

namespace {

std::optional<QString> fileListingText(const char* pointer) {
  if (pointer == nullptr) {
    return std::nullopt;
  }
  return QString::fromUtf8(pointer);
}

}  // namespace

VNCoreLinkControlFileInterface::VNCoreLinkControlFileInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

std::optional<QString> VNCoreLinkControlFileInterface::control_file_enum_localfile(qint64 pluginId,
                                                                                   const QString& path,
                                                                                   bool includeSubFiles) {
  const NativeUtf8 folder(path);
  return fileListingText(_enumLocal(u32(pluginId), folder.get(), includeSubFiles ? 1 : 0));
}
std::optional<QString> VNCoreLinkControlFileInterface::control_file_enum_remotefile(qint64 pluginId,
                                                                                    const QString& path,
                                                                                    bool includeSubFiles) {
  const NativeUtf8 folder(path);
  return fileListingText(_enumRemote(u32(pluginId), folder.get(), includeSubFiles ? 1 : 0));
}
qint64 VNCoreLinkControlFileInterface::control_file_operate_file(qint64 pluginId, qint64 operation,
                                                                 const QString& firstPath,
                                                                 const QString& secondPath) {
  const NativeUtf8 first(firstPath);
  const NativeUtf8 second(secondPath);
  return _operateFile(u32(pluginId), i32(operation), secondPath.isEmpty() ? 1 : 2, first.get(), second.get());
}
qint64 VNCoreLinkControlFileInterface::control_file_operate_queue(qint64 pluginId, qint64 operation,
                                                                  const QString& path) {
  const NativeUtf8 text(path);
  return _operateQueue(u32(pluginId), i32(operation), path.isEmpty() ? 0 : 1, text.get());
}
qint64 VNCoreLinkControlFileInterface::control_file_add_update_file(qint64 pluginId, const QString& localPath,
                                                                    const QString& remotePath) {
  const NativeUtf8 local(localPath);
  const NativeUtf8 remote(remotePath);
  return _addUpload(u32(pluginId), local.get(), remote.get());
}
qint64 VNCoreLinkControlFileInterface::control_file_add_download_file(qint64 pluginId, const QString& remotePath,
                                                                      const QString& localPath) {
  const NativeUtf8 remote(remotePath);
  const NativeUtf8 local(localPath);
  return _addDownload(u32(pluginId), remote.get(), local.get());
}
std::optional<VNCoreLinkTransferProgress> VNCoreLinkControlFileInterface::control_file_get_file_transferstate(
    qint64 pluginId) {
  const VN_Transfer_Info_* record = _transferState(u32(pluginId));
  if (record == nullptr) {
    return std::nullopt;
  }
  VN_Transfer_Info_ copy{};
  std::memcpy(&copy, record, sizeof copy);
  return VNCoreLinkTransferProgress{copy.transferred, copy.total};
}
quint64 VNCoreLinkControlFileInterface::control_file_get_total_queuesize(qint64 pluginId) {
  return _totalQueueSize(u32(pluginId));
}
quint32 VNCoreLinkControlFileInterface::control_file_get_count(qint64 pluginId) { return _count(u32(pluginId)); }
void VNCoreLinkControlFileInterface::control_file_set_speed_limit(qint64 pluginId, qint64 limit) {
  _setSpeedLimit(u32(pluginId), u32(limit));
}
void VNCoreLinkControlFileInterface::control_file_enable_speed_limit(qint64 pluginId, bool enable) {
  _enableSpeedLimit(u32(pluginId), enable ? 1 : 0);
}
VN_PropertyParam_* VNCoreLinkControlFileInterface::control_file_get_property(qint64 pluginId, qint64 propertyId) {
  return _getProperty(u32(pluginId), i32(propertyId));
}
