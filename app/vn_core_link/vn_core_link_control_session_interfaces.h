#pragma once

#include <QtCore/QString>

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"

// Binding of the core's port-forwarding functions. A channel's target is "host:port".
class VNCoreLinkControlPortForwardInterface final {
 public:
  explicit VNCoreLinkControlPortForwardInterface(vn::c_adapter::DynamicLibraryPtr library);

  // Type "port", an empty second text; local port 0 lets the core choose. The core's result: a
  // channel id when above 0, else failure.
  qint64 control_portforward_newchannel(qint64 pluginId, const QString& target, qint64 localPort);
  // "" for the null address.
  QString control_portforward_getchanneladdress(qint64 pluginId, qint64 channelId);
  qint64 control_portforward_deletechannel(qint64 pluginId, qint64 channelId);
  qint64 control_portforward_getchannelsenddata(qint64 pluginId, const QString& target);
  qint64 control_portforward_getchannelrecvdata(qint64 pluginId, const QString& target);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<int32_t(uint32_t, const char*, const char*, const char*, int)> _newChannel{
      _library, "control_portforward_newchannel"};
  Fn<const char*(uint32_t, uint32_t)> _channelAddress{_library, "control_portforward_getchanneladdress"};
  Fn<int32_t(uint32_t, uint32_t)> _deleteChannel{_library, "control_portforward_deletechannel"};
  Fn<int32_t(uint32_t, const char*)> _sendData{_library, "control_portforward_getchannelsenddata"};
  Fn<int32_t(uint32_t, const char*)> _recvData{_library, "control_portforward_getchannelrecvdata"};
};

// Binding of the core's sound functions; `long` is the platform's C long, as the core declares.
class VNCoreLinkControlAudioInterface final {
 public:
  explicit VNCoreLinkControlAudioInterface(vn::c_adapter::DynamicLibraryPtr library);

  // The mute value goes through unchanged.
  void control_audio_set_mute(qint64 pluginId, qint64 mute);
  qint64 control_audio_put_enable_playout(qint64 pluginId, qint64 enable);
  qint64 control_audio_put_enable_capture(qint64 pluginId, qint64 enable);
  qint64 control_audio_put_is_chat(qint64 pluginId, qint64 isChat);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<void(uint32_t, int)> _setMute{_library, "control_audio_set_mute"};
  Fn<long(uint32_t, unsigned long)> _enablePlayout{_library, "control_audio_put_enable_playout"};
  Fn<long(uint32_t, unsigned long)> _enableCapture{_library, "control_audio_put_enable_capture"};
  Fn<long(uint32_t, unsigned long)> _isChat{_library, "control_audio_put_is_chat"};
};

// Binding of the core's folder-share functions; the core's last value is always 0.
class VNCoreLinkControlFolderShareInterface final {
 public:
  explicit VNCoreLinkControlFolderShareInterface(vn::c_adapter::DynamicLibraryPtr library);

  void add_folder_share(qint64 pluginId, const QString& shareName, const QString& folderPath);
  void del_folder_share(qint64 pluginId, const QString& shareName);

 private:
  template <typename S>
  using Fn = vn::c_adapter::NativeFunction<S>;
  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<void(uint32_t, const char*, const char*, int)> _add{_library, "add_folder_share"};
  Fn<void(uint32_t, const char*, int)> _delete{_library, "del_folder_share"};
};
