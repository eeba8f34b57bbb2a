#pragma once

#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "desktop_display_readers.h"
#include "model/desktop/r_desktop_property.h"
#include "vn_plugin_connector.h"

class ControlDesktopListener;
class VNCoreLinkControlDesktopInterface;
class VNDesktopListenerImpl;

// The remote desktop of a host (also watching, the extended screen and projection): the only road
// from the desktop session to the core's desktop functions. Every operation reads the plug-in id
// first and answers its fixed default without one, without calling the core.
class VNPluginDesktopConnector : public VNPluginConnector {
 public:
  VNPluginDesktopConnector(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                           std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginDesktopConnector() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;

  // Whether a coming `disconnect` may start a reconnect; never for the KVM box.
  bool getShouldReconnect() const override;
  void setShouldReconnect(bool value) override;

  VNCoreLinkControlDesktopInterface* desktopLib() const { return _desktopLib.get(); }
  std::shared_ptr<VNDesktopListenerImpl> _desktopListenerOwner() const;
  // Attaches the session view model (null detaches); always true.
  bool setDesktopEventListener(const std::shared_ptr<ControlDesktopListener>& viewModel);
  int imgWidth() const;
  int imgHeight() const;
  int vgaStatus() const;
  int maxFps() const;

  // The sessions that sub-features of the same host reuse; "" while unavailable.
  virtual QString getReconnectSession();
  virtual QString getAuxiliaryChannelSession();

  // Properties.
  std::optional<RDesktopPropertyModel> _getProperty(int type);
  std::optional<RDesktopPropertyModel> _getChannelProperty(int type);
  std::optional<PropertyValue> _getPropertyData(int type);
  std::optional<PropertyValue> _getChannelPropertyData(int type);

  // Views and display settings.
  bool bindView(const QString& viewId, qint64 channelId);
  bool unbindView(const QString& viewId, qint64 mode, qint64 channelId);
  bool updateDesktopImage();
  void requestDisplaySetting(qint64 channelId);
  std::optional<RDisplaySettingItem> getCurrentDisplaySetting(qint64 channelId = 0);
  std::optional<QList<RDisplaySettingItem>> _getAllDisplaySetting(qint64 channelId);
  bool _setDisplaySetting(qint64 channelId, const RDisplaySettingItem& item);
  bool _controlDesktopPresetSize(qint64 width, qint64 height);
  bool setLimitSize(qint64 height, qint64 width, qint64 channelId = 0, bool isSet = true);
  QList<RDisplayDetail> controlDesktopGetDisplayDetails();

  // Follow display, extended display and seamless mode.
  void controlDesktopSetFollowdisplay();
  void controlDesktopSetFollowdisplayExt(qint64 feature, qint64 width, qint64 height, qint64 rotate, qint64 fps,
                                         qint64 scalePercent);
  std::optional<QVariantMap> controlDesktopGetFollowDisplayStatus();
  std::optional<QVariantMap> controlDesktopGetExtendDisplayStatus();
  qint64 controlDesktopSetExtendDisplay(qint64 value);
  void controlDesktopSetSeamless(bool enable);
  void controlDesktopStartClientSeamless(const QString& path);
  std::optional<QVariantMap> controlDesktopGetSeamlessStatus();
  std::optional<QVariantMap> controlDesktopGetClientSeamlessCount();

  // The auxiliary channel beside this desktop.
  void setAuxiliaryChannel(std::optional<qint64> id);
  void setAuxiliaryChannelMode(bool enable);

 private:
  std::optional<PropertyValue> readProperty(int type, bool channel);

  std::unique_ptr<VNCoreLinkControlDesktopInterface> _desktopLib;
};
