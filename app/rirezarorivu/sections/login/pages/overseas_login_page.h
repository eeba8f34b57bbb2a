#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class MultiL10nWidget;
class PexaCheckbox;
class QLabel;
class ShowGuideNotifier;

// The international edition's sign-in page: no form, a button that opens the account service's
// international sign-in page in the external browser (its answer comes back through the URL
// activation), the automatic sign-in choice, the error line and a way to copy the address.
class OverseasLoginPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnWidth = 360;
  static constexpr int kButtonHeight = 44;
  static constexpr int kErrorHeight = 48;
  static constexpr int kBottomGap = 32;

  explicit OverseasLoginPage(QWidget* parent = nullptr);
  ~OverseasLoginPage() override;

  bool autoLogin() const { return _autoLogin; }
  QWidget* loginButton() const { return _button; }
  QLabel* buttonLabel() const { return _buttonLabel; }
  QLabel* titleLabel() const { return _title; }
  QLabel* errorLabel() const { return _error; }
  PexaCheckbox* autoLoginBox() const { return _autoLoginBox; }
  MultiL10nWidget* copyLine() const { return _copyLine; }
  bool isLoggingIn() const;

  QCoro::Task<> login();
  QCoro::Task<> copyLink();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> readStoredChoice();
  void setAutoLogin(bool value);
  void applyButton();
  void applyError();

  bool _autoLogin = true;
  bool _hovered = false;
  QWidget* _button = nullptr;
  QLabel* _buttonLabel = nullptr;
  QLabel* _title = nullptr;
  QLabel* _error = nullptr;
  PexaCheckbox* _autoLoginBox = nullptr;
  MultiL10nWidget* _copyLine = nullptr;
  QPointer<ShowGuideNotifier> _guideNotifier;

  Q_DISABLE_COPY_MOVE(OverseasLoginPage)
};
