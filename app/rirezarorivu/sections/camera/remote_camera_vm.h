#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "base_remote_camera_vm.h"
#include "bubble_menu_data.h"
#include "model/camera/camera_property.h"
#include "plugin_enums.h"
#include "vn_plugin_mgr.h"

class CameraVM;
class QWidget;
class RemoteAudioVM;
class UIEventCompleter;
struct RemoteCameraControl;
struct VNUIEvent;

// The state of a camera session window: the texture the core renders into, the picture's turn
// and mirror, the current camera, its clarity, the local recording and the host's sound. It is
// the camera control's listener once the feature is connected, builds the toolbar's menus and
// answers the tool server's screenshot request.
//
// Clarity: a switch only asks the core; it counts once the core reports a new picture size.
// Recording: off -> on (folder writable) -> off with the saved toast; a clarity confirmed while
// recording ends the file without a toast and starts a new one.
class RemoteCameraVM final : public QObject,
                             public BaseRemoteCameraVM,
                             public IPluginMgrStateListener,
                             public std::enable_shared_from_this<RemoteCameraVM> {
  Q_OBJECT

 public:
  static constexpr double kQuarterTurn = 1.5707963267948966;
  static constexpr qint64 kScreenshotTimeoutMs = 60000;
  static constexpr double kTitleBarHeight = 32;
  static QString closeTargetId();  // "kRemoteCameraWindowCloseTargetIdTag"

  // Registers as the feature's state listener and camera listener and starts `_init`.
  static std::shared_ptr<RemoteCameraVM> create(QWidget* context, const QString& remoteId,
                                                const std::shared_ptr<CameraVM>& connectVM);
  ~RemoteCameraVM() override;

  std::shared_ptr<VNHost> host() const;
  qint64 pluginId() const;
  PluginType pluginType() const;

  const QString& remoteId() const { return _remoteId; }
  QWidget* context() const { return _context.data(); }
  bool isListening() const { return _listening; }
  qint64 textureId() const { return _textureId; }
  qint64 viewId() const { return _viewId; }
  double rotation() const { return _rotation; }
  bool isMirror() const { return _mirror; }
  qint64 currentCamera() const { return _currentCamera; }
  qint64 cameraCount() const { return _cameraCount; }
  const CameraProperty& brightness() const { return _brightness; }
  const CameraProperty& contrast() const { return _contrast; }
  qint64 formatCount() const { return _formatCount; }
  int clarity() const { return _clarity; }
  std::optional<int> pendingClarity() const { return _pendingClarity; }
  int imageWidth() const { return _imageWidth; }
  int imageHeight() const { return _imageHeight; }
  bool isRecording() const { return _recording; }
  qint64 recordStart() const { return _recordStart; }
  bool isSoundOn() const { return _soundOn; }
  const std::shared_ptr<RemoteAudioVM>& cameraSound() const { return _cameraSound; }
  const BubbleMenuData& menuData() const { return _menuData; }
  const std::shared_ptr<BubbleMenuItemKey>& recordingItemKey() const { return _recordingItemKey; }
  bool isInitDone() const { return _initDone; }
  bool isDisposed() const { return _disposed; }

  // The picture area the screenshot captures (the window attaches it).
  void setScreenshotArea(QWidget* area) { _screenshotArea = area; }
  QWidget* screenshotArea() const { return _screenshotArea.data(); }

  void bindView(const QString& viewId);
  void unbindView(const QString& viewId, quint32 flag);
  // Toggles the host's sound.
  void switchPlayOtherVoice();
  void dispose();

  // ControlCameraListener
  void onReceiveCameraList() override;
  void onOperation(int deviceId, int result) override;
  void onImageSize(int width, int height) override;
  void onRender() override;
  void onReceiveEncodeData(const QString& data, int size) override;
  void onReceiveConfig(const QString& configs) override;
  void onReceiveCameraParam(const QString& params) override;
  void onNoResolutionInfo() override;
  void onConnectCount(int uCurrentCount, int uAllCount) override;
  void onStatusChanged(int status) override;
  // IPluginMgrStateListener
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;

  // CameraRefreshRdvm: the texture, the menu data, screenshots and recordings.
  QCoro::Task<> refreshTexture();
  void releaseTexture();
  void refreshBubbleMenuData(const BubbleMenuData& data);
  // The saved PNG's path; the empty text when nothing was saved.
  QCoro::Task<QString> openScreenShot();
  // The picture area as shown, one device pixel per logical pixel; null without an area.
  QImage grabPicture() const;
  void openDirDialog(bool isRecording);
  QCoro::Task<> startRecord();
  void closeRecord(bool showSavedDialog = true);

  // RemoteCameraVMMenu
  void initMenuList();
  BubbleMenuItemList _buildPcMenuList();
  BubbleMenuItemList _buildExpandMenuIcon();

  // RemoteCameraVMMenuTapHandler
  void handlingTapEvents(const std::shared_ptr<BubbleMenuItemModel>& item);
  void _switchResolution(qint64 level);
  void showQuitDialog(QWidget* context);
  void menuActionQuit();
  void menuQuit();

  // ExtensionHttpRequestOnCameraVM
  QCoro::Task<> handleRequest(VNUIEvent event, std::shared_ptr<UIEventCompleter> completer);
  QCoro::Task<> handleRequest(VNUIEventType type, QCborValue payload, std::shared_ptr<UIEventCompleter> completer);
  // Throws vn::toolcmd::CommandTimeout ("remote_screenshot timeout") after 60 s.
  QCoro::Task<QString> screenShot();

 Q_SIGNALS:
  void changed();

 private:
  RemoteCameraVM(QWidget* context, QString remoteId, std::shared_ptr<CameraVM> connectVM);

  std::shared_ptr<RemoteCameraControl> _control() const;
  QCoro::Task<> _init();
  // Gives 1 with a sound view model, -1 without host, else 0 while the connection runs.
  qint64 _openSound(qint64 mute);
  QString _fileStem() const;
  void _notify();

  QString _remoteId;
  std::shared_ptr<CameraVM> _connectVM;
  QPointer<QWidget> _context;
  QPointer<QWidget> _screenshotArea;
  bool _listening = false;
  BubbleMenuData _menuData;
  qint64 _textureId = -1;
  qint64 _viewId = 0;
  double _rotation = 0;
  bool _mirror = false;
  qint64 _currentCamera = 0;
  qint64 _cameraCount = 0;
  CameraProperty _brightness;
  CameraProperty _contrast;
  qint64 _formatCount = 0;
  int _clarity = 1;
  std::optional<int> _pendingClarity;
  int _imageWidth = -1;
  int _imageHeight = -1;
  bool _recording = false;
  qint64 _recordStart = 0;
  std::shared_ptr<BubbleMenuItemKey> _recordingItemKey = std::make_shared<BubbleMenuItemKey>();
  bool _soundOn = false;
  std::shared_ptr<RemoteAudioVM> _cameraSound;
  bool _initDone = false;
  bool _disposed = false;

  Q_DISABLE_COPY_MOVE(RemoteCameraVM)
};
