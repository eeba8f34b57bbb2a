#include "printing_listeners.h"

#include "listener_managers.h"
#include "printing_desktop_listener.h"
#include "printing_listener_base.h"

namespace vn::core_link {

namespace {

class PrintingConnectorListener final : public ConnectorListener, PrintingListenerBase {
 public:
  explicit PrintingConnectorListener(ListenerCallSink sink)
      : PrintingListenerBase("ConnectorListener", std::move(sink)) {}
  void onEvent(int state, int error) override { report(__func__, state, error); }
};

class PrintingCMDListener final : public ControlCMDListener, PrintingListenerBase {
 public:
  explicit PrintingCMDListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlCMDListener", std::move(sink)) {}
  void onPluginConnected() override { report(__func__); }
  void onPluginDisconnected() override { report(__func__); }
  void onConsoleClose() override { report(__func__); }
  void onChangeSize(const SmallRect& windowRect, int attributes) override {
    report(__func__, windowRect, attributes);
  }
  void onChangeScreenBuffer(const QByteArray& buffer) override { report(__func__, buffer); }
  void onChangeCursor(const Coord& size, const Coord& cursorPos, const Coord& maxWindowSize,
                      const SmallRect& windowRect, int attributes) override {
    report(__func__, size, cursorPos, maxWindowSize, windowRect, attributes);
  }
};

class PrintingFileListener final : public ControlFileListener, PrintingListenerBase {
 public:
  explicit PrintingFileListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlFileListener", std::move(sink)) {}
  void onPluginRun(int pluginId) override { report(__func__, pluginId); }
  void onEunmRemoteFile(const FileItem& item, bool flag) override { report(__func__, item, flag); }
  void onDeleteRemoteFile(const QString& target, bool flag) override { report(__func__, target, flag); }
  void onCreateRemoteFile(const QString& target, bool flag) override { report(__func__, target, flag); }
  void onRenameRemoteFile(const QString& from, const QString& to, bool flag) override {
    report(__func__, from, to, flag);
  }
  void onFileTransfered(const QString& filePath, qint64 fileSize, int eventId, bool isUpload,
                        bool isSucceed, bool isLongPath) override {
    report(__func__, filePath, fileSize, eventId, isUpload, isSucceed, isLongPath);
  }
  void onFileTransfering(const QString& filePath, int eventId, bool isUpload) override {
    report(__func__, filePath, eventId, isUpload);
  }
  void onQueueTransfered(bool flag) override { report(__func__, flag); }
};

class PrintingSSHListener final : public ControlSSHListener, PrintingListenerBase {
 public:
  explicit PrintingSSHListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlSSHListener", std::move(sink)) {}
  void onPluginConnected(const QString& address) override { report(__func__, address); }
  void onPluginDisconnected() override { report(__func__); }
  void onNotifyEvent(int errorCode, const QString& errorMsg) override {
    report(__func__, errorCode, errorMsg);
  }
};

class PrintingUsbipListener final : public ControlUsbipListener, PrintingListenerBase {
 public:
  explicit PrintingUsbipListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlUsbipListener", std::move(sink)) {}
  void OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) override {
    report(__func__, busid, status);
  }
  void OnDeviceListChanged() override { report(__func__); }
  void OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) override { report(__func__, reports); }
};

class PrintingCameraListener final : public ControlCameraListener, PrintingListenerBase {
 public:
  explicit PrintingCameraListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlCameraListener", std::move(sink)) {}
  void onReceiveCameraList() override { report(__func__); }
  void onOperation(int deviceId, int result) override { report(__func__, deviceId, result); }
  void onImageSize(int width, int height) override { report(__func__, width, height); }
  void onRender() override { report(__func__); }
  void onReceiveEncodeData(const QString& data, int size) override { report(__func__, data, size); }
  void onReceiveConfig(const QString& configs) override { report(__func__, configs); }
  void onReceiveCameraParam(const QString& params) override { report(__func__, params); }
  void onNoResolutionInfo() override { report(__func__); }
  void onConnectCount(int uCurrentCount, int uAllCount) override {
    report(__func__, uCurrentCount, uAllCount);
  }
  void onStatusChanged(int status) override { report(__func__, status); }
};

class PrintingRdpListener final : public ControlRdpListener, PrintingListenerBase {
 public:
  explicit PrintingRdpListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlRdpListener", std::move(sink)) {}
  void ConnectRdp(const QString& connectInfo) override { report(__func__, connectInfo); }
  void DisConnectRdp() override { report(__func__); }
  void InjectSas() override { report(__func__); }
  void EnableFullScreen() override { report(__func__); }
  void OnConnectChannel(const QString& addr, bool result) override { report(__func__, addr, result); }
};

class PrintingAuxiliaryChannelListener final : public ControlAuxiliaryChannelListener,
                                               PrintingListenerBase {
 public:
  explicit PrintingAuxiliaryChannelListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlAuxiliaryChannelListener", std::move(sink)) {}
  void onPluginConnected() override { report(__func__); }
  void onPluginDisconnected() override { report(__func__); }
};

}  // namespace

void registerPrintingListeners(int index, ListenerCallSink sink) {
  ConnectorListenerManager::instance().addListener(index, std::make_shared<PrintingConnectorListener>(sink));
  ControlDesktopListenerManager::instance().addListener(index, makePrintingDesktopListener(sink));
  ControlFileListenerManager::instance().addListener(index, std::make_shared<PrintingFileListener>(sink));
  ControlSSHListenerManager::instance().addListener(index, std::make_shared<PrintingSSHListener>(sink));
  ControlCMDListenerManager::instance().addListener(index, std::make_shared<PrintingCMDListener>(sink));
  ControlUsbipListenerManager::instance().addListener(index, std::make_shared<PrintingUsbipListener>(sink));
  ControlCameraListenerManager::instance().addListener(index,
                                                       std::make_shared<PrintingCameraListener>(sink));
  ControlRdpListenerManager::instance().addListener(index, std::make_shared<PrintingRdpListener>(sink));
  ControlAuxiliaryChannelListenerManager::instance().addListener(
      index, std::make_shared<PrintingAuxiliaryChannelListener>(sink));
  ControlAudioListenerManager::instance().addListener(index, std::make_shared<ControlAudioListener>());
  ControlFolderShareListenerManager::instance().addListener(index,
                                                            std::make_shared<ControlFolderShareListener>());
  ControlPortForwardListenerManager::instance().addListener(index,
                                                            std::make_shared<ControlPortForwardListener>());
  ControlPowerListenerManager::instance().addListener(index, std::make_shared<ControlPowerListener>());
}

}  // namespace vn::core_link
