#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "r_display_setting_item.h"

struct RdRemoteScreen;

// The core properties the record reads, by what they tell; the peer knows their numbers.
enum class RdCoreProperty {
  screenCount,
  newBlackScreenSupport,
  supportLimitSize,
  supportUsbip,
  controlSupportHdrDec,
  controlMonitorUseHdr,
  clientSupportHdrEnc,
  // Channel properties.
  screenIndex,
  codecInfo,
  clientMonitorSupportHdr,
};

// Everything the property record reads and sends while its session runs: the core through the
// session's desktop connector, and the main window, which keeps the stored texts. The session
// supplies one; tests replace it.
class RdPropertyPeer {
 public:
  virtual ~RdPropertyPeer() = default;

  // --- The core, through the desktop connector. Without a connector every read gives nothing.
  virtual bool hasConnector() const = 0;
  // An integer property (codec information as its 64-bit value); none when the core gives
  // nothing or no integer. The core's parameter block is given back after the read.
  virtual std::optional<qint64> readInteger(RdCoreProperty property) = 0;
  virtual QList<RdRemoteScreen> displayDetails() = 0;
  virtual std::optional<RDisplaySettingItem> currentDisplaySetting(int channelId) = 0;
  // None while the core has no list (or an empty one).
  virtual std::optional<QList<RDisplaySettingItem>> allDisplaySettings(int channelId) = 0;
  virtual void controlDesktopPresetSize(int width, int height) = 0;

  // --- The remote host: its remote id (empty without one) and platform.
  virtual QString remoteId() const = 0;
  virtual bool isRemoteLinux() const = 0;
  virtual bool isRemoteHarmony() const = 0;

  // --- The main window. Replies of another kind count as false or the empty text.
  virtual QCoro::Task<bool> isRemoteSettingRecovery() = 0;
  virtual QCoro::Task<QString> currentDesktopProperty(QString remoteId) = 0;
  virtual QCoro::Task<> updateDesktopProperty(QString remoteId, QString json) = 0;
  virtual QCoro::Task<QString> accountName() = 0;
  virtual QCoro::Task<QString> currentUserProperty(QString accountName) = 0;
  virtual QCoro::Task<> updateUserProperty(QString accountName, QString json) = 0;
  virtual QCoro::Task<bool> isRemoteControlSettingFullScreen() = 0;
  virtual QCoro::Task<bool> getRemoteControlSettingCloseConfirm() = 0;
  virtual QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm) = 0;
  virtual QCoro::Task<bool> getCloudRecordRememberSwitch(QString remoteId) = 0;
};
