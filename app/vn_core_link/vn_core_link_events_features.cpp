// Scopes 3, 4, 6, 7, 8 and 14: file transfer, SSH, USB over IP, camera, RDP and the auxiliary
// channel.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "console_print.h"
#include "core_decode_error.h"
#include "core_message_payload.h"
#include "listener_managers.h"
#include "plugin_entity_map.h"
#include "vn_core_link_events.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_link::payloadText;
using vn::core_link::vnBool;
using vn::core_link::VNMsgHeaderView;

namespace {

template <typename Manager>
auto routedListener(const VNMsgHeaderView& header) {
  return Manager::instance().getListener(
      PluginEntityMap::instance().getIndex(static_cast<int>(header.id())));
}

QJsonDocument parseJson(const QString& text, const char* what) {
  QJsonParseError error{};
  QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    throw vn::c_adapter::CoreDecodeError(std::string(what) + ": invalid JSON: " +
                                         error.errorString().toStdString());
  }
  return document;
}

}  // namespace

void VNCoreLinkEvents::DispatchFileMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const auto listener = routedListener<ControlFileListenerManager>(header);
  if (!listener) {
    return;
  }
  const auto a0 = header.args(0);
  const auto a1 = header.args(1);
  switch (header.type()) {
    case 1:
      listener->onPluginRun(static_cast<int>(header.id()));
      break;
    case 2: {
      const QJsonDocument document = parseJson(payloadText(message, 1), "file listing");
      if (!document.isObject()) {
        throw vn::c_adapter::CoreDecodeError("file listing: not a JSON object");
      }
      listener->onEunmRemoteFile(FileItem::fromJson(document.object()), vnBool(a0.h()));
      break;
    }
    case 3:
      listener->onDeleteRemoteFile(payloadText(message, 1), vnBool(a0.h()));
      break;
    case 4:
      listener->onCreateRemoteFile(payloadText(message, 1), vnBool(a0.h()));
      break;
    case 5:
      listener->onRenameRemoteFile(payloadText(message, 1), payloadText(message, 2), vnBool(a0.h()));
      break;
    case 6:
      listener->onFileTransfered(payloadText(message, 1), a0.q(), a1.h(), a1.lByte(0), a1.lByte(1),
                                 a1.lByte(2));
      break;
    case 7:
      listener->onFileTransfering(payloadText(message, 1), a0.h(), vnBool(a0.l()));
      break;
    case 8:
      listener->onQueueTransfered(vnBool(a0.h()));
      break;
    default:
      break;
  }
}

void VNCoreLinkEvents::DispatchSSHMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const auto listener = routedListener<ControlSSHListenerManager>(header);
  if (!listener) {
    return;
  }
  switch (header.type()) {
    case 1:
      listener->onPluginConnected(payloadText(message, 1));
      break;
    case 2:
      listener->onPluginDisconnected();
      break;
    case 3:
      listener->onNotifyEvent(header.args(0).h(), payloadText(message, 1));
      break;
    default:
      break;
  }
}

void VNCoreLinkEvents::DispatchUsbipMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const auto listener = routedListener<ControlUsbipListenerManager>(header);
  if (!listener) {
    return;
  }
  switch (header.type()) {
    case 1: {
      const QString busid = payloadText(message, 1);
      listener->OnDeviceStatus(busid, usbipDeviceStatusFromWire(header.args(0).h()));
      break;
    }
    case 2:
      listener->OnDeviceListChanged();
      break;
    case 3: {
      const QJsonDocument document = parseJson(payloadText(message, 1), "device performance");
      if (!document.isArray()) {
        throw vn::c_adapter::CoreDecodeError("device performance: not a JSON list");
      }
      QList<UsbipDevicePerfReport> reports;
      for (const QJsonValue& entry : document.array()) {
        if (!entry.isObject()) {
          throw vn::c_adapter::CoreDecodeError("device performance: an element is not an object");
        }
        reports.append(UsbipDevicePerfReport::fromJsonMap(entry.toObject()));
      }
      listener->OnDevicePerf(reports);
      break;
    }
    default:
      break;
  }
}

void VNCoreLinkEvents::DispatchCameraMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const auto listener = routedListener<ControlCameraListenerManager>(header);
  if (!listener) {
    return;
  }
  const auto a0 = header.args(0);
  switch (header.type()) {
    case 1:
      listener->onReceiveCameraList();
      break;
    case 2:
      vn::c_adapter::debugPrint(u"-----DispatchCameraMsg onOperation deviceId "_s +
                                QString::number(a0.h()) + u" notifyType "_s + QString::number(a0.l()));
      listener->onOperation(a0.h(), a0.l());
      break;
    case 3:
      vn::c_adapter::debugPrint(u"-----DispatchCameraMsg onImageSize width "_s +
                                QString::number(a0.h()) + u" height "_s + QString::number(a0.l()));
      listener->onImageSize(a0.h(), a0.l());
      break;
    case 4:
      listener->onRender();
      break;
    case 5:
      listener->onReceiveEncodeData(payloadText(message, 1), a0.h());
      break;
    case 6:
      listener->onReceiveConfig(payloadText(message, 1));
      break;
    case 7:
      listener->onReceiveCameraParam(payloadText(message, 1));
      break;
    case 8:
      listener->onNoResolutionInfo();
      break;
    case 9:
      listener->onConnectCount(a0.h(), a0.l());
      break;
    case 10:
      listener->onStatusChanged(a0.h());
      break;
    default:
      break;
  }
}

void VNCoreLinkEvents::DispatchRdpMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const auto listener = routedListener<ControlRdpListenerManager>(header);
  if (!listener) {
    return;
  }
  switch (header.type()) {
    case 1:
      listener->ConnectRdp(payloadText(message, 1));
      break;
    case 2:
      listener->DisConnectRdp();
      break;
    case 3:
      listener->InjectSas();
      break;
    case 4:
      listener->EnableFullScreen();
      break;
    case 5:
      listener->OnConnectChannel(payloadText(message, 1), vnBool(header.args(0).h()));
      break;
    default:
      break;
  }
}

void VNCoreLinkEvents::dispatchAuxiliaryChannelMsg(const VNMsgHeaderView& header,
                                                   const QVariantList& /*message*/) {
  const auto listener = routedListener<ControlAuxiliaryChannelListenerManager>(header);
  if (!listener) {
    return;
  }
  switch (header.type()) {
    case 1:
      listener->onPluginConnected();
      break;
    case 2:
      listener->onPluginDisconnected();
      break;
    default:
      break;
  }
}
