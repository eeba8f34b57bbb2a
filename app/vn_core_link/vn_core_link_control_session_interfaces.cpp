#include "vn_core_link_control_session_interfaces.h"

#include <utility>

#include "native_utf8.h"
#include "native_widths.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

VNCoreLinkControlPortForwardInterface::VNCoreLinkControlPortForwardInterface(
    vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

qint64 VNCoreLinkControlPortForwardInterface::control_portforward_newchannel(qint64 pluginId,
                                                                             const QString& target,
                                                                             qint64 localPort) {
  const NativeUtf8 type(u"port"_s);
  const NativeUtf8 second(QString{});
  const NativeUtf8 targetCopy(target);
  return _newChannel(u32(pluginId), type.get(), second.get(), targetCopy.get(), i32(localPort));
}
QString VNCoreLinkControlPortForwardInterface::control_portforward_getchanneladdress(qint64 pluginId,
                                                                                     qint64 channelId) {
  const char* address = _channelAddress(u32(pluginId), u32(channelId));
  return address == nullptr ? QString() : QString::fromUtf8(address);
}
qint64 VNCoreLinkControlPortForwardInterface::control_portforward_deletechannel(qint64 pluginId,
                                                                                qint64 channelId) {
  return _deleteChannel(u32(pluginId), u32(channelId));
}
qint64 VNCoreLinkControlPortForwardInterface::control_portforward_getchannelsenddata(qint64 pluginId,
                                                                                     const QString& target) {
  const NativeUtf8 copy(target);
  return _sendData(u32(pluginId), copy.get());
}
qint64 VNCoreLinkControlPortForwardInterface::control_portforward_getchannelrecvdata(qint64 pluginId,
                                                                                     const QString& target) {
  const NativeUtf8 copy(target);
  return _recvData(u32(pluginId), copy.get());
}

VNCoreLinkControlAudioInterface::VNCoreLinkControlAudioInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

void VNCoreLinkControlAudioInterface::control_audio_set_mute(qint64 pluginId, qint64 mute) {
  _setMute(u32(pluginId), static_cast<int>(mute));
}
qint64 VNCoreLinkControlAudioInterface::control_audio_put_enable_playout(qint64 pluginId, qint64 enable) {
  return _enablePlayout(u32(pluginId), static_cast<unsigned long>(enable));
}
qint64 VNCoreLinkControlAudioInterface::control_audio_put_enable_capture(qint64 pluginId, qint64 enable) {
  return _enableCapture(u32(pluginId), static_cast<unsigned long>(enable));
}
qint64 VNCoreLinkControlAudioInterface::control_audio_put_is_chat(qint64 pluginId, qint64 isChat) {
  return _isChat(u32(pluginId), static_cast<unsigned long>(isChat));
}

VNCoreLinkControlFolderShareInterface::VNCoreLinkControlFolderShareInterface(
    vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

void VNCoreLinkControlFolderShareInterface::add_folder_share(qint64 pluginId, const QString& shareName,
                                                             const QString& folderPath) {
  const NativeUtf8 name(shareName);
  const NativeUtf8 path(folderPath);
  _add(u32(pluginId), name.get(), path.get(), 0);
}
void VNCoreLinkControlFolderShareInterface::del_folder_share(qint64 pluginId, const QString& shareName) {
  const NativeUtf8 name(shareName);
  _delete(u32(pluginId), name.get(), 0);
}
