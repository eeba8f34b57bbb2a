#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "credit_enums.h"

class CreditAuthTracking;
class CreditQrOverlayController;
class CreditQrWidget;
class CreditVerificationMethodsWidget;
class CreditVerifyConfig;
class CreditVerifyDraftVM;
class CreditMethodSwitch;
class InMemoryVerifyConfig;
class PexaAlertDialog;
class PexaButton;
class PexaLink;
class QLabel;
class QStackedWidget;
class VNRcConfigModel;

namespace vn::toolkit {
class Timer;
}

// What the opener hands the first-authorisation dialog.
struct CreditFirstAuthInputs {
  // Sends the approval request to the authorised phones; the dialog always passes refuse = false.
  std::function<void(bool refuse, QWidget* context)> onApply;
  // Asks and turns password-free access off; true when it was turned off.
  std::function<QCoro::Task<bool>(QWidget* context)> onDisableAuth;
  // Unbinds this PC and applies the matching local settings; true on success.
  std::function<QCoro::Task<bool>(QWidget* context, bool identifierKept)> onCompleteUnbind;
  std::function<void(bool refresh)> onRefreshQr;
  CreditQrOverlayController* controller = nullptr;
  QString qrImagePath;
  bool showIdentifier = true;
  std::shared_ptr<CreditAuthTracking> tracking;

  // The identification-code switch of the home page: its value (none: no home view model) and
  // its setter (empty: no home view model).
  std::function<std::optional<bool>()> identifierValue;
  std::function<void(bool)> setIdentifier;
  // Whether settings may be written now (false while the service link is on but not connected);
  // empty: always.
  std::function<bool()> serviceWritable;
  // The no-method confirmation: true to go on, false or none to return. Empty: the router's
  // modal dialog.
  std::function<QCoro::Task<std::optional<bool>>(QWidget* context, bool identifierOn)> confirmNoVerification;
  // An ordinary toast; empty: the kit's toast.
  std::function<void(QWidget* context, const QString& message)> toast;
  // Closes the dialog page with its result; empty: the router pops it.
  std::function<void(QWidget* dialog, std::optional<bool> result)> close;
};

// The overlay's countdown: 60 one-second steps, restarted by a second start.
class CreditFirstAuthLogic final {
 public:
  static constexpr int kLengthSeconds = 60;

  ~CreditFirstAuthLogic();
  void start(std::function<void(int)> onTick, std::function<void()> onFinish);
  void stop();
  bool running() const { return _running; }
  int remainingSeconds() const { return _remainingSeconds; }

 private:
  void tick();

  int _remainingSeconds = kLengthSeconds;
  bool _running = false;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::function<void(int)> _onTick;
  std::function<void()> _onFinish;
};

// The right side of the QR body: the first-device steps without an authorised phone, else the
// scan hint and the request for access; the zoom control below both.
class CreditActionsWidget final : public QWidget {
  Q_OBJECT

 public:
  struct State {
    bool hasAppAuthDevice = false;
    bool counting = false;
    int countdown = CreditFirstAuthLogic::kLengthSeconds;
  };

  CreditActionsWidget(std::function<void()> onApply, std::function<void()> onZoom, QWidget* parent = nullptr);

  void setState(State state);
  const State& state() const { return _state; }
  PexaLink* applyLink() const { return _apply; }
  QWidget* zoomControl() const { return _zoom; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void activateApply();

  std::function<void()> _onApply;
  std::function<void()> _onZoom;
  State _state;
  bool _built = false;
  QWidget* _content = nullptr;
  PexaLink* _apply = nullptr;
  QWidget* _zoom = nullptr;
};

// The dialog itself: the password-free card, the methods card and the two ways out.
class CreditSelectFirstAuth final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 600;
  static constexpr int kCardWidth = 560;
  static constexpr int kCardHeight = 224;
  static constexpr const char* kPageName = "/creditFirstAuthDialog";

  CreditSelectFirstAuth(CreditFirstAuthInputs inputs, bool authorized, bool methodsInitiallyExpanded,
                        QWidget* parent = nullptr);
  ~CreditSelectFirstAuth() override;

  // Closes the dialog that owns `context` when that context is on screen and its page is the
  // topmost one; otherwise nothing.
  static void closeDialog(QWidget* context, std::optional<bool> result = std::nullopt);

  // The configuration's password-free flag changed.
  void setAuthorized(bool authorized);

  bool isAuthorized() const { return _isAuthorized; }
  bool hasAppAuthDevice() const { return _hasAppAuthDevice; }
  bool overlayShown() const { return _overlayShown; }
  bool completing() const { return _completing; }
  bool isClosed() const { return _closed; }
  int countdownValue() const { return _countdown; }
  const QString& authorizedDeviceName() const { return _authorizedDeviceName; }
  const QString& qrImageId() const { return _qrImageId; }
  CreditVerifyDraftVM& draft() const { return *_draft; }
  CreditVerificationMethodsWidget* methods() const { return _methods; }
  CreditActionsWidget* actions() const { return _actions; }
  CreditQrWidget* qrWidget() const { return _qr; }
  CreditMethodSwitch* disableSwitch() const { return _disableSwitch; }
  PexaButton* disallowButton() const { return _disallow; }
  PexaButton* doneButton() const { return _done; }
  QWidget* body() const { return _body; }

  // The footer's actions, also reached by the buttons.
  QCoro::Task<> onClose();
  QCoro::Task<> onDone();
  QCoro::Task<> onDisableAuthPressed();
  void onSendApplyPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void refreshCard();
  void refreshQr();
  void showQrOverlayAndStartCountdown();
  void hideQrOverlay();
  void handleQrRefresh();
  void handleSetHasAppAuthDevice(DeviceCode code, bool ok, const QString& message);
  void handleSetAuthorizedDeviceName(const QString& name);
  void handleShowQrOverlay();
  void handleAuthorized(QString message);
  void attachController();
  void detachController();
  void finish(std::optional<bool> result);
  void setCompleting(bool completing);
  void toast(const QString& message);
  // Whether the footer may act: open, not busy and no other dialog above it.
  bool canAct() const;
  QCoro::Task<std::optional<bool>> confirmNoVerification();
  std::optional<bool> submitDraft(bool passwordClearedByUnbind);

  CreditFirstAuthInputs _inputs;
  bool _hasAppAuthDevice = false;
  bool _isAuthorized;
  const bool _initialAuthorized;
  bool _methodsInitiallyExpanded;
  QString _authorizedDeviceName;
  CreditFirstAuthLogic _logic;
  bool _overlayShown = false;
  bool _disabling = false;
  bool _completing = false;
  bool _closed = false;
  int _countdown = CreditFirstAuthLogic::kLengthSeconds;
  QString _qrImageId;
  std::unique_ptr<CreditVerifyConfig> _reachableConfig;
  std::unique_ptr<InMemoryVerifyConfig> _ownConfig;
  std::unique_ptr<CreditVerifyDraftVM> _draft;
  CreditQrOverlayController* _attached = nullptr;

  QWidget* _body = nullptr;
  QWidget* _cardHeaderRight = nullptr;
  CreditMethodSwitch* _disableSwitch = nullptr;
  QWidget* _disabledCapsule = nullptr;
  QStackedWidget* _cardBody = nullptr;
  QWidget* _qrBody = nullptr;
  QWidget* _authorizedBody = nullptr;
  QLabel* _authorizedPicture = nullptr;
  QLabel* _authorizedHint = nullptr;
  CreditQrWidget* _qr = nullptr;
  CreditActionsWidget* _actions = nullptr;
  CreditVerificationMethodsWidget* _methods = nullptr;
  PexaButton* _disallow = nullptr;
  PexaButton* _done = nullptr;
};

// The entry the opener builds: the dialog inside the kit's dialog frame, following the
// configuration's password-free flag while it is open.
class CreditFirstAuthDialog final : public QWidget {
  Q_OBJECT

 public:
  explicit CreditFirstAuthDialog(CreditFirstAuthInputs inputs, QWidget* parent = nullptr);
  ~CreditFirstAuthDialog() override;

  CreditSelectFirstAuth* dialog() const { return _dialog; }
  PexaAlertDialog* frame() const { return _frame; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onConfigChanged();

  QPointer<VNRcConfigModel> _config;
  PexaAlertDialog* _frame = nullptr;
  CreditSelectFirstAuth* _dialog = nullptr;
};
