#pragma once

#include <memory>

#include "rd_property_peer.h"

class RemoteDesktopVM;
class VNPluginDesktopConnector;

// The property record's road from a session view model: the core through the session's desktop
// connector (looked up at each call, so a reconnect's new connector is the one read), the main
// window through the view model's services. It does not keep the view model alive.
class RdVmPropertyPeer final : public RdPropertyPeer {
 public:
  explicit RdVmPropertyPeer(const std::shared_ptr<RemoteDesktopVM>& viewModel) : _viewModel(viewModel) {}

  bool hasConnector() const override;
  std::optional<qint64> readInteger(RdCoreProperty property) override;
  QList<RdRemoteScreen> displayDetails() override;
  std::optional<RDisplaySettingItem> currentDisplaySetting(int channelId) override;
  std::optional<QList<RDisplaySettingItem>> allDisplaySettings(int channelId) override;
  void controlDesktopPresetSize(int width, int height) override;

  QString remoteId() const override;
  bool isRemoteLinux() const override;
  bool isRemoteHarmony() const override;

  QCoro::Task<bool> isRemoteSettingRecovery() override;
  QCoro::Task<QString> currentDesktopProperty(QString remoteId) override;
  QCoro::Task<> updateDesktopProperty(QString remoteId, QString json) override;
  QCoro::Task<QString> accountName() override;
  QCoro::Task<QString> currentUserProperty(QString accountName) override;
  QCoro::Task<> updateUserProperty(QString accountName, QString json) override;
  QCoro::Task<bool> isRemoteControlSettingFullScreen() override;
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override;
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm) override;
  QCoro::Task<bool> getCloudRecordRememberSwitch(QString remoteId) override;

 private:
  std::shared_ptr<VNPluginDesktopConnector> _connector() const;

  std::weak_ptr<RemoteDesktopVM> _viewModel;
};
