#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AccountBindLoginTypeItemWidget;
class AccountDetailViewModel;
class GetVerifyCodeInput;
class PexaButton;
class PexaInput;
class QLabel;
class QStackedWidget;
class VerificationFormController;

enum class AccountBindPhoneType { add, modify };

// The two steps of binding a phone number: the identity check with a code sent to one of the
// account's contacts, then the new number with its own code. The back end may answer that
// another account holds the number; the user may then take it over.
class AccountBindPhoneFormWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPhoneMaxLength = 11;

  AccountBindPhoneFormWidget(VerificationFormController* controller, AccountBindPhoneType kind, QWidget* bottom,
                             std::function<void(bool)> onResult, QWidget* parent = nullptr);
  ~AccountBindPhoneFormWidget() override;

  bool identityStep() const { return _identityStep; }
  AccountBindPhoneType kind() const { return _kind; }
  QString description() const;
  QString errorText() const;
  PexaInput* phoneField() const { return _phone; }
  GetVerifyCodeInput* codeField() const { return _code; }
  PexaButton* confirmButton() const { return _confirm; }
  QWidget* verificationForm() const { return _verification; }
  // The owner's new kind; the wording follows.
  void setKind(AccountBindPhoneType kind);

  // The confirming button: the identity check in step 1, the binding in step 2.
  QCoro::Task<> confirm();
  // The code field's link.
  QCoro::Task<> sendCode();
  // Enter in either field of step 2.
  void submitFromKeyboard();
  // The bind step; `isForce` adds the take-over proof.
  QCoro::Task<> bind(bool isForce);

  // MD5 of the user id followed by the installation's force-bind text ([account] force_bind_key).
  static QString forcibleProof(const QString& userId);

 private:
  void setError(const QString& text);
  void applyTexts();
  void showNumberTakenDialog();

  VerificationFormController* _controller;
  AccountBindPhoneType _kind;
  std::function<void(bool)> _onResult;
  bool _identityStep = true;
  bool _inFlight = false;
  QLabel* _description = nullptr;
  QStackedWidget* _steps = nullptr;
  QWidget* _verification = nullptr;
  QLabel* _error = nullptr;
  PexaInput* _phone = nullptr;
  GetVerifyCodeInput* _code = nullptr;
  PexaButton* _confirm = nullptr;
};

// The phone row of the sign-in methods: the masked bound number (or "Not Bound") with "Edit" or
// "Bind", which opens the binding dialog.
class AccountBindPhoneWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AccountBindPhoneWidget(QWidget* parent = nullptr, AccountDetailViewModel* details = nullptr);
  ~AccountBindPhoneWidget() override;

  AccountBindLoginTypeItemWidget* row() const { return _row; }
  void openBindDialog();

 private:
  void rebuild();

  QPointer<AccountDetailViewModel> _details;
  std::unique_ptr<VerificationFormController> _controller;
  AccountBindLoginTypeItemWidget* _row = nullptr;
  QString _shownNumber;
};

// A sign-in method that cannot be taken over because the other account has no other way in.
class AccountForceBindFailedDialog final {
 public:
  AccountForceBindFailedDialog() = delete;

  static void show(QWidget* context, const QString& methodName, std::function<void()> onSure = {});
};
