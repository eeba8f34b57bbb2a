#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "verify_method.h"

class GetCodeControl;
class PexaButton;
class PexaInput;
class QLabel;
class VerifyMethodSelector;

// The second-factor page ("/authverify") pushed when the account switches remote use between
// several devices: it sends a code to the account's phone or mail address and closes with true
// only when the back end accepts the code typed; the close icon and Cancel close it with false.
// It reaches the client id and the account through the sub-window store, so it works in the main
// window and in sub-window engines alike.
class AuthVerificationPage final : public QWidget {
  Q_OBJECT

 public:
  // Where the page reads this client and the account; by default the sub-window store.
  struct Services {
    std::function<QCoro::Task<QString>()> clientId;
    std::function<QCoro::Task<QString>()> accountName;
    std::function<QCoro::Task<bool>()> isPersonAccount;
    // The overseas edition prefers the mail address.
    std::function<bool()> isOverseas;
  };
  // Empty members put the defaults back.
  static void installServices(Services services);

  static constexpr int kCardWidth = 400;
  static constexpr int kCardMinHeight = 314;
  static constexpr int kCardMaxHeight = 400;
  static constexpr int kButtonWidth = 92;
  static constexpr int kButtonHeight = 44;

  explicit AuthVerificationPage(QWidget* parent = nullptr);
  ~AuthVerificationPage() override;

  VerifyMethod selectedMethod() const { return _selectedMethod; }
  bool isCounting() const;
  int countdown() const;

  QWidget* card() const { return _card; }
  QWidget* closeIcon() const { return _closeIcon; }
  VerifyMethodSelector* selector() const { return _selector; }
  PexaInput* codeField() const { return _codeField; }
  GetCodeControl* getCodeControl() const { return _getCode; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* confirmButton() const { return _confirm; }

  QCoro::Task<bool> _codeUnlockApp();

 Q_SIGNALS:
  // The page closed with its result (also handed to the router that pushed it).
  void closed(bool result);

 protected:
  // QWidget
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> start();
  QCoro::Task<> _verifyContactSendCode();
  QCoro::Task<> confirm();
  void showMenu();
  void selectFromMenu(VerifyMethod method);
  void showSelected();
  void finish(bool result);

  QWidget* _card = nullptr;
  QWidget* _closeIcon = nullptr;
  VerifyMethodSelector* _selector = nullptr;
  PexaInput* _codeField = nullptr;
  GetCodeControl* _getCode = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _confirm = nullptr;
  VerifyMethod _selectedMethod = VerifyMethod::phone;
  bool _started = false;
  bool _finished = false;

  Q_DISABLE_COPY_MOVE(AuthVerificationPage)
};

// The page's title bar: "身份验证" in bold and the close icon, which runs `onClose`.
QWidget* buildTitleWidget(QWidget* context, std::function<void()> onClose);
