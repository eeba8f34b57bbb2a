#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <memory>

#include "hid_device_info.h"
#include "model/desktop/desktop_input_values.h"

// One subscription to the pen events; destroying it cancels the stream.
class TabletPenStream : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~TabletPenStream() override;

 Q_SIGNALS:
  void penEvent(const DigiPenData& pen);
  // A record that could not be read, or an error of the native side.
  void penError(const QString& message);
};

// What TabletPlugin forwards to: the engine's one implementation of the tablet plug-in.
class TabletPluginPlatform {
 public:
  virtual ~TabletPluginPlatform();

  // Created on first use: a MethodChannelTabletPlugin on "tablet_plugin".
  static TabletPluginPlatform& instance();
  // nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<TabletPluginPlatform> platform);

  virtual QCoro::Task<bool> startListening() = 0;
  virtual QCoro::Task<bool> stopListening() = 0;
  virtual std::unique_ptr<TabletPenStream> penEvents() = 0;
  virtual QCoro::Task<QList<HidDeviceInfo>> getHidDeviceInfo() = 0;
};

// The default: the method channel "tablet_plugin" and the broadcast "tablet_plugin/pen_events".
class MethodChannelTabletPlugin final : public TabletPluginPlatform {
 public:
  QCoro::Task<bool> startListening() override;
  QCoro::Task<bool> stopListening() override;
  std::unique_ptr<TabletPenStream> penEvents() override;
  QCoro::Task<QList<HidDeviceInfo>> getHidDeviceInfo() override;
};

// The app's facade of the tablet plug-in.
class TabletPlugin final {
 public:
  TabletPlugin() = delete;

  // False when the native side answers nothing.
  static QCoro::Task<bool> startListening() { return TabletPluginPlatform::instance().startListening(); }
  static QCoro::Task<bool> stopListening() { return TabletPluginPlatform::instance().stopListening(); }
  static std::unique_ptr<TabletPenStream> penEvents() { return TabletPluginPlatform::instance().penEvents(); }
  // One device per map of the answer; other elements are skipped.
  static QCoro::Task<QList<HidDeviceInfo>> getHidDeviceInfo() { return TabletPluginPlatform::instance().getHidDeviceInfo(); }
};
