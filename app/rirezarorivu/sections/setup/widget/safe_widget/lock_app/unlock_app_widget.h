#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "safe_setup_view_model.h"

class GetVerifyCodeInput;
class GlyphIcon;
class PexaButton;
class PexaSelectInput;
class QLabel;
class QVBoxLayout;
class SetupInput;
class SetupInputState;

// The unlock page ("/unlockApp") over the whole main window while the app is locked. Password mode
// takes the lock password or the account's password; five wrong ones lock the page out for 20
// minutes, during which no check is made. Code mode sends a code to the account's phone or mail
// address and checks it; it has no count. The page leaves only by popping itself on success.
class UnlockAppWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxFailures = 5;
  static constexpr qint64 kLockoutMs = 1200 * 1000;
  static constexpr int kColumnWidth = 360;
  static constexpr int kModeMinHeight = 250;

  struct Options {
    // Closes the page; none: pops it from its router.
    std::function<void()> pop;
  };

  explicit UnlockAppWidget(Options options, QWidget* parent = nullptr);
  explicit UnlockAppWidget(QWidget* parent = nullptr);
  ~UnlockAppWidget() override;

  // The button and Enter: true when the page unlocked (and popped).
  QCoro::Task<bool> unlock();
  // The link under the button.
  QCoro::Task<> switchMode();
  // Get code of the code input.
  QCoro::Task<> sendCode();
  // A pick in the contact picker, by the contact's value.
  void chooseContact(const QString& value);

  bool codeMode() const { return _codeMode; }
  int failureCount() const { return _failures; }
  QString passwordError() const { return _passwordError; }
  QString codeError() const { return _codeError; }
  QString accountLabel() const;
  const QList<UnlockTypeModel>& contacts() const { return _contacts; }
  std::optional<UnlockTypeModel> selectedContact() const { return _selected; }
  UnlockType selectedType() const { return _selectedType; }
  // "mobile" for a selected phone, else "email"; the selected value, else "".
  QString requestMethod() const;
  QString requestTarget() const;

  SetupInput* passwordInput() const { return _passwordInput; }
  PexaSelectInput* picker() const { return _picker; }
  GlyphIcon* pickerPrefix() const { return _pickerPrefix; }
  GetVerifyCodeInput* codeInput() const { return _codeInput; }
  PexaButton* unlockButton() const { return _unlockButton; }
  QLabel* errorLabel() const { return _errorLabel; }
  QLabel* modeLink() const { return _link; }
  QLabel* titleLabel() const { return _title; }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildPage();
  void buildMode();
  void refreshButton();
  void setPasswordError(const QString& text);
  void setCodeError(const QString& text);
  void showLockoutMessage();
  bool lockedOut() const;
  QCoro::Task<bool> passwordUnlock();
  QCoro::Task<bool> codeUnlock();
  void succeeded();
  void takeContacts();

  Options _options;
  QString _lockedAccount;
  bool _codeMode = false;
  // Password mode.
  QString _password;
  QString _passwordError;
  int _failures = 0;
  std::optional<qint64> _lockoutEndMs;
  bool _longLockoutMessage = true;
  // Code mode.
  QList<UnlockTypeModel> _contacts;
  std::optional<UnlockTypeModel> _selected;
  UnlockType _selectedType = UnlockType::mobile;
  QString _code;
  QString _codeError;
  bool _busy = false;

  std::unique_ptr<SetupInputState> _passwordState;
  QVBoxLayout* _modeColumn = nullptr;
  QWidget* _modeBlock = nullptr;
  QLabel* _title = nullptr;
  QLabel* _errorLabel = nullptr;
  SetupInput* _passwordInput = nullptr;
  PexaSelectInput* _picker = nullptr;
  GlyphIcon* _pickerPrefix = nullptr;
  GetVerifyCodeInput* _codeInput = nullptr;
  PexaButton* _unlockButton = nullptr;
  QLabel* _link = nullptr;

  Q_DISABLE_COPY_MOVE(UnlockAppWidget)
};
