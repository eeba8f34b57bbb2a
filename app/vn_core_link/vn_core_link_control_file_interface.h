#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <optional>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_core_link_types.h"
#include "vn_feature_records.h"

// Transfer progress copied out of the core's record. `FileTransferState` is the file engine's
// enumeration of a transfer's state, which links into the same program.
struct VNCoreLinkTransferProgress {
  qint64 transferred = 0;
  qint64 total = 0;
};

// Binding of the core's file-feature functions. Used on the file worker thread, which makes its
// own binding there; like every binding it holds no state besides the resolved functions.
class VNCoreLinkControlFileInterface final {
 public:
  explicit VNCoreLinkControlFileInterface(vn::c_adapter::DynamicLibraryPtr library);

  // The JSON text of the listing, or none when the core gives the null address.
  std::optional<QString> control_file_enum_localfile(qint64 pluginId, const QString& path,
                                                     bool includeSubFiles = true);
  std::optional<QString> control_file_enum_remotefile(qint64 pluginId, const QString& path,
                                                      bool includeSubFiles = true);
  // Path count 2 when the second path is not empty, else 1 (the empty text still goes).
  qint64 control_file_operate_file(qint64 pluginId, qint64 operation, const QString& firstPath,
                                   const QString& secondPath);
  // "Has path" 1 when the path is not empty, else 0.
  qint64 control_file_operate_queue(qint64 pluginId, qint64 operation, const QString& path);
  qint64 control_file_add_update_file(qint64 pluginId, const QString& localPath, const QString& remotePath);
  qint64 control_file_add_download_file(qint64 pluginId, const QString& remotePath, const QString& localPath);
  // Both counters read from the core's record, which stays the core's; none for the null address.
  std::optional<VNCoreLinkTransferProgress> control_file_get_file_transferstate(qint64 pluginId);
  quint64 control_file_get_total_queuesize(qint64 pluginId);
  quint32 control_file_get_count(qint64 pluginId);
  void control_file_set_speed_limit(qint64 pluginId, qint64 limit);
  void control_file_enable_speed_limit(qint64 pluginId, bool enable);
  // The core's record (null when none); the caller gives it back through the feature manager.
  VN_PropertyParam_* control_file_get_property(qint64 pluginId, qint64 propertyId);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<const char*(uint32_t, const char*, uint8_t)> _enumLocal{_library, "control_file_enum_localfile"};
  Fn<const char*(uint32_t, const char*, uint8_t)> _enumRemote{_library, "control_file_enum_remotefile"};
  Fn<int32_t(uint32_t, int32_t, int, const char*, const char*)> _operateFile{_library, "control_file_operate_file"};
  Fn<int32_t(uint32_t, int32_t, int, const char*)> _operateQueue{_library, "control_file_operate_queue"};
  Fn<int32_t(uint32_t, const char*, const char*)> _addUpload{_library, "control_file_add_update_file"};
  Fn<int32_t(uint32_t, const char*, const char*)> _addDownload{_library, "control_file_add_download_file"};
  Fn<VN_Transfer_Info_*(uint32_t)> _transferState{_library, "control_file_get_file_transferstate"};
  Fn<uint64_t(uint32_t)> _totalQueueSize{_library, "control_file_get_total_queuesize"};
  Fn<uint32_t(uint32_t)> _count{_library, "control_file_get_count"};
  Fn<void(uint32_t, uint32_t)> _setSpeedLimit{_library, "control_file_set_speed_limit"};
  Fn<void(uint32_t, uint8_t)> _enableSpeedLimit{_library, "control_file_enable_speed_limit"};
  Fn<VN_PropertyParam_*(uint32_t, int32_t)> _getProperty{_library, "control_file_get_property"};
};
