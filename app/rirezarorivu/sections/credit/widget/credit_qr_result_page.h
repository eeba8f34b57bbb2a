#pragma once

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "credit_qr_api.h"

class QLabel;
class QStackedLayout;
class PexaButton;
class PexaAlertDialog;
class PexaPopScope;
class LoadingWidget;

namespace vn::toolkit {
class Timer;
}

// The page's state; the first two show the request body.
enum class CreditQrResultState { waiting = 0, processing = 1, timeout = 2, success = 3, failed = 4 };

// What the page needs of the signed-in account, the native side, the back end and the key store.
// Each member left empty takes the product's owner.
struct CreditQrResultServices {
  std::function<QString()> userId;
  std::function<QString()> accountName;
  std::function<QString()> clientId;
  std::function<QCoro::Task<QMap<QString, QString>>()> externalSystemInfo;
  std::function<QCoro::Task<bool>(QString clientId, QString deviceToken, std::optional<QString> fastcode,
                                  std::optional<qint64> remoteId, std::optional<QString> temporyPwd)>
      notifyQrCodeStatus;
  std::function<QCoro::Task<CreditQrCheckResult>(QString clientId, QString deviceToken, QVariantMap params)>
      performCheckAndBind;
  std::function<QCoro::Task<bool>(QString accountName, QString remoteId, QString key)> putForAccount;
  // Shows a message in the middle of the window.
  std::function<void(QWidget* context, const QString& text)> toast;
  // Closes the page (pops its route).
  std::function<void(QWidget* page)> close;

  // Every empty member filled with the product's owner.
  CreditQrResultServices withDefaults() const;
};

// The owner's approval page of a password-free remote-control request ("/creditQrResult"): it
// tells the back end that the request was seen, waits up to 60 s for the owner and, on agreement,
// checks and binds the request and keeps the issued key for the host under the signed-in account.
// `params` is the request's map (user_id, remote_id, host_name, fastcode, tempory_pwd, ...).
class CreditQrResultPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCountdownSeconds = 60;

  explicit CreditQrResultPage(QVariantMap params, CreditQrResultServices services = {}, QWidget* parent = nullptr);
  ~CreditQrResultPage() override;

  CreditQrResultState state() const { return _state; }
  int secondsLeft() const { return _secondsLeft; }
  QString errorText() const { return _errorText; }
  // Whether a back request may close the page now (never while the request runs).
  bool mayClose() const { return _state != CreditQrResultState::processing; }
  // Whether the page showed the account-mismatch dialog instead of the request.
  bool showsMismatch() const { return _mismatch != nullptr; }

  // The agree button's action; a second call does nothing.
  void agree();

 Q_SIGNALS:
  void stateChanged(CreditQrResultState state);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> _prepareDeviceToken(QPointer<CreditQrResultPage> self);
  static QCoro::Task<> _runAgree(QPointer<CreditQrResultPage> self);
  static QCoro::Task<bool> _saveCreditKey(QPointer<CreditQrResultPage> self, QString key);

  void _buildScreens();
  void _showMismatch();
  void _startCountdown();
  void _stopCountdown();
  void _tick();
  void _setState(CreditQrResultState state, QString error = {});
  void _applyColours();
  void _updateTexts();
  void _close();
  bool _accountUnchanged() const;
  QString _hostName() const;
  std::optional<qint64> _remoteId() const;
  std::optional<QString> _param(const QString& name) const;

  QVariantMap _params;
  CreditQrResultServices _services;
  CreditQrResultState _state = CreditQrResultState::waiting;
  int _secondsLeft = kCountdownSeconds;
  bool _agreeing = false;
  QString _errorText;
  QString _userId;
  QString _accountName;
  QString _deviceToken;
  // The device-token step; agreeing waits for it.
  std::optional<QCoro::Task<>> _startup;
  std::unique_ptr<vn::toolkit::Timer> _countdown;

  PexaPopScope* _scope = nullptr;
  QWidget* _content = nullptr;
  QWidget* _column = nullptr;
  QLabel* _title = nullptr;
  QStackedLayout* _bodies = nullptr;
  QWidget* _requestBody = nullptr;
  QWidget* _timeoutBody = nullptr;
  QWidget* _successBody = nullptr;
  QWidget* _failedBody = nullptr;
  QLabel* _hostLabel = nullptr;
  QLabel* _timeoutDevice = nullptr;
  QLabel* _errorLabel = nullptr;
  QWidget* _buttons = nullptr;
  PexaButton* _agreeButton = nullptr;
  PexaButton* _rejectButton = nullptr;
  LoadingWidget* _progress = nullptr;
  QWidget* _backButton = nullptr;
  PexaAlertDialog* _mismatch = nullptr;
  QWidget* _barrier = nullptr;
};
