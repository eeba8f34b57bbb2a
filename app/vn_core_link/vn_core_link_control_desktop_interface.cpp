// Views, properties, displays and video of the remote-desktop binding.

#include "vn_core_link_control_desktop_interface.h"

#include <QtCore/QMetaType>

#include <utility>

#include "native_utf8.h"
#include "native_widths.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

namespace {

qint64 viewCallInteger(const QVariant& value, const char* what) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
      return value.toLongLong();
    default:
      throw ViewCallError(std::string("the ") + what + " of a view call must be an integer, not " +
                          (value.isValid() ? value.metaType().name() : "null"));
  }
}

QString viewCallViewId(const QVariant& value) {
  if (value.metaType().id() != QMetaType::QString) {
    throw ViewCallError(std::string("the view id of a view call must be a text, not ") +
                        (value.isValid() ? value.metaType().name() : "null"));
  }
  return value.toString();
}

}  // namespace

VNCoreLinkControlDesktopInterface::VNCoreLinkControlDesktopInterface(
    vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

qint64 VNCoreLinkControlDesktopInterface::callViewFunction(const QString& function,
                                                           const QVariantList& arguments) {
  if (function == "control_desktop_bind_view"_L1) {
    if (arguments.size() != 3) {
      throw ViewCallError("control_desktop_bind_view takes 3 arguments");
    }
    const QString viewId = viewCallViewId(arguments.at(1));
    return control_desktop_bind_view(viewCallInteger(arguments.at(0), "plug-in id"), viewId,
                                     viewCallInteger(arguments.at(2), "channel id"));
  }
  if (function == "control_desktop_unbind_view"_L1) {
    if (arguments.size() != 4) {
      throw ViewCallError("control_desktop_unbind_view takes 4 arguments");
    }
    const QString viewId = viewCallViewId(arguments.at(1));
    return control_desktop_unbind_view(viewCallInteger(arguments.at(0), "plug-in id"), viewId,
                                       viewCallInteger(arguments.at(2), "flag"),
                                       viewCallInteger(arguments.at(3), "channel id"));
  }
  throw ViewCallError("not a view function: " + function.toStdString());
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_bind_view(qint64 pluginId,
                                                                    const QString& viewId,
                                                                    qint64 channelId) {
  const NativeUtf8 view(viewId);
  return _bindView(u32(pluginId), view.get(), u32(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_unbind_view(qint64 pluginId,
                                                                      const QString& viewId,
                                                                      qint64 flag, qint64 channelId) {
  const NativeUtf8 view(viewId);
  return _unbindView(u32(pluginId), view.get(), u32(flag), u32(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_update_view(qint64 pluginId) {
  return _updateView(u32(pluginId), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_refresh(qint64 pluginId) {
  return _refresh(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_capture(qint64 pluginId,
                                                                         qint64 enable,
                                                                         qint64 channelId) {
  return _enableCapture(u32(pluginId), u8(enable), u8(channelId));
}

VN_PropertyParam_* VNCoreLinkControlDesktopInterface::control_desktop_get_property(qint64 pluginId,
                                                                                   qint64 propertyId) {
  return _getProperty(u32(pluginId), i32(propertyId), 0);
}

VN_PropertyParam_* VNCoreLinkControlDesktopInterface::control_desktop_get_channel_property(
    qint64 pluginId, qint64 propertyId) {
  return _getChannelProperty(u32(pluginId), i32(propertyId), 0, 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_property(qint64 pluginId,
                                                                       qint64 propertyId,
                                                                       qint64 value) {
  return _setProperty(u32(pluginId), i32(propertyId), i32(value));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_get_controltype(qint64 pluginId) {
  return _getControltype(u32(pluginId));
}

DisplaySettings_* VNCoreLinkControlDesktopInterface::control_desktop_get_displaysettings(
    qint64 pluginId, qint64 channelId) {
  return _getDisplaysettings(u32(pluginId), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_release_displaysettings(
    qint64 pluginId, DisplaySettings_* list) {
  return _releaseDisplaysettings(u32(pluginId), list);
}

DisplaySettingItem_* VNCoreLinkControlDesktopInterface::control_desktop_get_current_displaysetting(
    qint64 pluginId, qint64 channelId) {
  return _getCurrentDisplaysetting(u32(pluginId), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_release_displaysetting_item(
    qint64 pluginId, DisplaySettingItem_* mode) {
  return _releaseDisplaysettingItem(u32(pluginId), mode);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_request_displaysetting(qint64 pluginId,
                                                                                 qint64 channelId) {
  return _requestDisplaysetting(u32(pluginId), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_change_displaysetting_ex(
    qint64 pluginId, qint64 width, qint64 height, qint64 highDpi, qint64 channelId) {
  return _changeDisplaysettingEx(u32(pluginId), u16(width), u16(height), 32, u8(highDpi),
                                 u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_preset_size(qint64 pluginId, qint64 width,
                                                                      qint64 height) {
  const NativeUtf8 empty(QString{});
  return _presetSize(u32(pluginId), empty.get(), 1, i32(width), i32(height));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_limitsize(qint64 pluginId, qint64 set,
                                                                        qint64 width, qint64 height,
                                                                        qint64 channelId) {
  return _setLimitsize(u32(pluginId), u8(set), i32(width), i32(height), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_switch_screen(qint64 pluginId,
                                                                        qint64 screenIndex,
                                                                        qint64 channelId) {
  return _switchScreen(u32(pluginId), u8(screenIndex), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_rotate_clientscreen(qint64 pluginId) {
  return _rotateClientscreen(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_calibrate_coordinates(
    qint64 pluginId, qint64 enable, qint64 left, qint64 top, qint64 right, qint64 bottom) {
  return _calibrateCoordinates(u32(pluginId), u8(enable), i32(left), i32(top), i32(right),
                               i32(bottom));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_create_subdisplay_channel(
    qint64 pluginId, qint64 screenIndex) {
  return _createSubdisplayChannel(u32(pluginId), i32(screenIndex));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_subdisplay_channel(
    qint64 pluginId, qint64 enable, qint64 channelId, qint64 flag) {
  return _enableSubdisplayChannel(u32(pluginId), u8(enable), u8(channelId), u8(flag));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_client_switch_screen_with_mosue(
    qint64 pluginId, qint64 enable) {
  return _enableClientSwitchScreenWithMosue(u32(pluginId), u8(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_followdisplay(qint64 pluginId) {
  return _setFollowdisplay(u32(pluginId), 0, 0, 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_followdisplayex(
    qint64 pluginId, qint64 feature, qint64 width, qint64 height, qint64 rotation, qint64 frameRate,
    qint64 scalePercent) {
  return _setFollowdisplayex(u32(pluginId), u8(feature), u16(width), u16(height), u8(rotation),
                             u16(frameRate), u16(scalePercent));
}

const char* VNCoreLinkControlDesktopInterface::control_desktop_get_followdisplay_status(
    qint64 pluginId) {
  return _getFollowdisplayStatus(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_config_extenddisplay_ex(qint64 pluginId,
                                                                                  qint64 count) {
  return _configExtenddisplayEx(u32(pluginId), i32(count));
}

const char* VNCoreLinkControlDesktopInterface::control_desktop_get_extenddisplay_status(
    qint64 pluginId) {
  return _getExtenddisplayStatus(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_maxfps(qint64 pluginId,
                                                                     qint64 frameRate, qint64 locked,
                                                                     qint64 channelId) {
  return _setMaxfps(u32(pluginId), i32(frameRate), 1, u8(locked), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_mode(qint64 pluginId,
                                                                   qint64 desktopMode,
                                                                   qint64 channelId) {
  return _setMode(u32(pluginId), i32(desktopMode), u32(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_switch_mode(qint64 pluginId,
                                                                      qint64 desktopMode,
                                                                      qint64 channelId) {
  return _switchMode(u32(pluginId), i32(desktopMode), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_prtcdesktop(qint64 pluginId,
                                                                             qint64 enable) {
  return _enablePrtcdesktop(u32(pluginId), u8(enable), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_hdr_ex(qint64 pluginId,
                                                                     qint64 channelId, qint64 enable,
                                                                     qint64 automaticSwitching) {
  return _setHdrEx(u32(pluginId), u8(channelId), u8(enable), u8(automaticSwitching));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_encode_bitrate_param(
    qint64 pluginId, qint64 targetBitrate, double maxBitrateFactor, double bitratePercentage) {
  return _setEncodeBitrateParam(u32(pluginId), u32(targetBitrate), f32(maxBitrateFactor),
                                f32(bitratePercentage));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_image_quality(qint64 pluginId,
                                                                            qint64 quality) {
  return _setImageQuality(u32(pluginId), u8(quality));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_query_image_quality(qint64 pluginId) {
  return _queryImageQuality(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_desktopthemes(qint64 pluginId,
                                                                               qint64 show) {
  return _enableDesktopthemes(u32(pluginId), u8(show));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_performance_diagnosis(
    qint64 pluginId) {
  return _enablePerformanceDiagnosis(u32(pluginId), 0, 1, 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_performance_diagnosis_detail(
    qint64 pluginId) {
  return _enablePerformanceDiagnosisDetail(u32(pluginId), 0, 1);
}
