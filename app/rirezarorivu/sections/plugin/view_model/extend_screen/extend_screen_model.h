#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "extend_screen_api_info.h"
#include "i_vn_rpc_listeners.h"
#include "time_source.h"

class VNHost;

// The kinds of screen that show the extended screen and keep one refresh callback with the model.
enum class ExtendScreenStateType { void_, appScan, deviceList, singleDevice };

// The seed values registered last from a QR code.
struct _OtpParams {
  QString seed;
  qint64 nowTime = 0;
  qint32 seedTtl = 0;
  qint64 lastTime = 0;

  // The same values with no validity left: registering it expires the seed.
  _OtpParams copyWith() const { return {seed, nowTime, 0, lastTime}; }
};

// What the model reaches outside itself. Each empty hook falls back to the program's own owner
// (the service link, the back-end check, the host manager, the core, the QR writer, the account);
// tests point them at recorders.
struct ExtendScreenModelServices {
  std::function<bool()> linkConnected;
  std::function<int()> isSupportExtendscreen;
  std::function<void(const QString& seed, qint32 seedTtl, qint64 lastTime, qint64 nowTime)> registerOtpParams;
  std::function<qint64()> rpcClientIndex;
  std::function<QCoro::Task<std::optional<ExtendScreenApiInfo>>(QString controlClientId, QString selfFastCode)>
      checkExtendScreenForApi;
  std::function<void(const std::shared_ptr<VNHost>& host, bool value)> setExtendScreenNow;
  // Hangs up the incoming connection of a plug-in.
  std::function<void(qint64 pluginIndex)> hangUpDisconnectAction;
  std::function<void()> openResolutionWnd;
  std::function<void(QWidget* context, const QString& text)> toast;
  std::function<QCoro::Task<QString>(QString text, QString path)> writeQrImage;
  std::function<QCoro::Task<QString>()> qrImageFolder;
  std::function<QString()> generateSeed;
  std::function<QCoro::Task<QString>()> deviceName;
  std::function<QString()> userId;
  std::function<QString()> clientId;
  // This device's ID as the home page shows it; throws when the home page has none.
  std::function<QString()> fastcode;
};

// The single model of the extended screen on this PC: local support, the hosts' tips, the start
// flow for a host, the service's plug-in reports, the stop with its guard and the phone QR code
// with its seed renewal. Lives on the main window engine's event loop.
class ExtendScreenModel final : public IVNRPCMsgListener, public std::enable_shared_from_this<ExtendScreenModel> {
 public:
  // A screen's refresh: runs the action (when given) inside its state change, then rebuilds.
  using Action = std::function<void()>;
  using StateCallback = std::function<void(Action action)>;

  static constexpr qint64 kLoadingSeconds = 15;
  static constexpr qint64 kCloseMs = 10000;
  static constexpr qint64 kQrRenewMs = 60000;
  static inline const QString kQrFileName = QStringLiteral("ExtendScreenQrCode.png");
  static inline const QString kNoFastcode = QStringLiteral("••• ••• •••");

  static ExtendScreenModel& share();
  static std::shared_ptr<ExtendScreenModel> shared();

  void setServices(ExtendScreenModelServices services) { _services = std::move(services); }
  ExtendScreenModelServices& services() { return _services; }
  // The ordinary generator of the QR's validity and time offset.
  void seedRandom(quint32 seed) { _random.seed(seed); }

  void init();
  void unInit();

  // IVNRPCMsgListener
  void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                              const vn::core_link::VNMsgHeaderView& header) override;
  void extendScreenChanged(int type, const QVariant& message);
  void setExtendScreenShowPlugin(qint64 index, int type);

  void setStateForExtendScreen(ExtendScreenStateType type, StateCallback callback);
  void clearSetStateForExtendScreen(ExtendScreenStateType type);
  void callSetStateForExtendScreen(Action action = {});

  bool supportLocalEScreen();
  QString getExtendScreenTips(const VNHost& host);
  bool isExtendScreenNow() const;
  bool isExtendScreenNowByRemoteId(const VNHost& host) const;
  bool isExtendScreenFlowByRemoteId(const VNHost& host) const;
  QString getExtendScreenHostName() const;
  void openResolutionWnd();

  bool prepareExtendScreen(QWidget* context, std::shared_ptr<VNHost> host);
  QCoro::Task<> checkExtendScreenForApi(QWidget* context, std::shared_ptr<VNHost> host, QString selfFastCode);
  void extendScreenStop();
  void cancelLoadingTimer();
  void cancelCloseTimer();

  QCoro::Task<> generateExtendScreenQrCode();
  QCoro::Task<QString> getExtendScreenQrCodeImagePath();
  QString getExtendScreenSeed();
  void setServerOptParams(qint64 lastTime, qint64 nowTime, const QString& seed, qint32 seedTtl);
  // "<short link>/tcWtWr?action=extendscreen&params=" + Base64 of the map's compact JSON.
  static QString qrText(const QList<std::pair<QString, QString>>& map);
  static QString shortLinkHost();

  // State the screens read.
  bool isClosingLast() const { return _isClosingLast; }
  bool isStopping() const { return _isStopping; }
  bool isInFlow() const { return _isInFlow; }
  bool isPluginShowing() const { return _isPluginShowing; }
  bool isLoading() const { return _loadingTimer && _loadingTimer->isActive(); }
  bool hasQrCodeTimer() const { return _qrCodeTimer != nullptr; }
  bool hasCloseTimer() const { return _closeTimer && _closeTimer->isActive(); }
  int requestId() const { return _requestId; }
  std::optional<QString> qrCodeImagePath() const { return _qrCodeImagePath; }
  std::optional<_OtpParams> otpParams() const { return _otpParams; }
  std::shared_ptr<VNHost> currentHost() const { return _currentHost; }
  bool hasStateCallback(ExtendScreenStateType type) const;

  // Puts the model back as it was created (tests).
  void resetForTest();

 private:
  ExtendScreenModel() = default;
  friend struct ExtendScreenModelFactory;

  int _enterExtendScreenFlow(std::shared_ptr<VNHost> host = nullptr, bool notifyUi = true);
  void _exitExtendScreenFlow(std::optional<int> requestId = std::nullopt, bool notifyUi = true,
                             bool cancelLoading = false, bool clearHost = false);
  void _finishExtendScreenRequest(const std::shared_ptr<VNHost>& host, int id, QPointer<QWidget> context = {},
                                  const QString& errorMessage = {}, bool withContext = false);
  void _addExtendScreenLoadingTimer(QPointer<QWidget> context, std::shared_ptr<VNHost> host, qint64 seconds,
                                    std::optional<int> requestId = std::nullopt);
  QCoro::Task<> _generateExtendScreenQrCodeOnce();
  void _cancelExtendScreenQrCodeGenerateTimer();
  void _invalidateOldOtpSeed();
  void _toast(QWidget* context, const QString& text);
  void _setHostNow(bool value);

  ExtendScreenModelServices _services;
  QList<std::pair<ExtendScreenStateType, StateCallback>> _stateCallbacks;
  bool _isClosingLast = false;
  std::unique_ptr<vn::toolkit::Timer> _loadingTimer;
  std::optional<QString> _loadingRemoteId;
  std::optional<int> _loadingRequestId;
  std::unique_ptr<vn::toolkit::Timer> _closeTimer;
  std::unique_ptr<vn::toolkit::Timer> _qrCodeTimer;
  bool _isGeneratingQrCode = false;
  std::optional<_OtpParams> _otpParams;
  bool _isStopping = false;
  bool _isInFlow = false;
  int _requestId = 0;
  bool _isPluginShowing = false;
  std::optional<QString> _qrCodeImagePath;
  std::shared_ptr<VNHost> _currentHost;
  bool _supportLocal = false;
  bool _supportLocalKnown = false;
  bool _listening = false;
  // Each timer's identity: a firing timer acts only while it is still the one kept.
  quint64 _timerSerial = 0;
  quint64 _loadingTimerSerial = 0;
  QRandomGenerator _random{QRandomGenerator::securelySeeded()};
};
