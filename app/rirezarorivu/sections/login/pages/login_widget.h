#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "inapp_web_login.h"
#include "login_common.h"

class LoginTypeWidget;
class PexaCheckbox;
class QLabel;
class QScrollArea;
class VNEventSubscription;
class WebViewController;
class WechatNativeLogin;

// The sign-in window of the main window: "/loginRoute" shows it signing in, the settings'
// add-account page adds an account with it under the title "Add Account". It holds no form of
// its own: it hosts the web sign-in page (every ordinary sign-in kind) or the phone maker's quick
// sign-in panel, keeps the chosen kind and the agreement and automatic sign-in flags in step with
// the page, and places the illustration and the contact link by the window's width.
class LoginWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool isAddAccount = false;
    std::optional<QString> title;
  };

  // The layout's rules.
  static constexpr int kIllustrationWidth = 328;
  static constexpr int kNarrowIllustrationWidth = 288;
  static constexpr int kIllustrationBreak = 920;
  static constexpr int kContactBreak = 500;
  static constexpr int kTitleHeight = 56;
  static constexpr int kPageMinHeight = 550;
  static constexpr int kPageMaxHeight = 1000;
  static constexpr int kPanelMaxWidth = 380;
  static constexpr int kPanelMaxHeight = 420;
  static constexpr int kPanelTop = 70;

  explicit LoginWidget(Options options, QWidget* parent = nullptr);
  ~LoginWidget() override;

  // The web page's code of a kind ("2" for mobile); none for the phone maker.
  static std::optional<QString> codeOf(LoginType type);
  // "https://<account web host>/auth.html#/" and the registration-success page.
  static QString baseUrl();
  static QString registerSuccessUrl();

  const Options& options() const { return _options; }
  LoginType loginType() const { return _loginType; }
  bool isAgreed() const { return _agree; }
  bool autoLogin() const { return _autoLogin; }
  std::optional<QString> pageUrl() const { return _pageUrl; }
  double layoutWidth() const { return _layoutWidth; }
  double windowHeight() const { return _windowHeight; }
  int illustrationWidth() const { return _illustrationWidth; }
  bool isBusy() const;

  QWidget* titleBar() const { return _titleBar; }
  QLabel* titleLabel() const { return _titleLabel; }
  QWidget* illustration() const { return _illustration; }
  QWidget* rightArea() const { return _rightArea; }
  // The web sign-in page, and the phone-maker panel with its parts.
  QWidget* webPage() const { return _webPage; }
  // The address the web page shows (empty before it built one).
  QString webPageUrl() const;
  QWidget* huaweiPanel() const { return _huaweiPanel; }
  LoginTypeWidget* switcher() const { return _switcher; }
  PexaCheckbox* agreeBox() const { return _agreeBox; }
  PexaCheckbox* autoLoginBox() const { return _autoLoginBox; }
  QLabel* contactLink() const { return _contact; }
  QWidget* busyCover() const { return _cover; }

  void _switchType(LoginType type);
  QCoro::Task<bool> _checkAgree();
  // True or false from the buttons; none when dismissed.
  QCoro::Task<std::optional<bool>> showPolicyDialog();
  QCoro::Task<> _updateInappUrlWithCommandManager(std::optional<QString> code);
  bool _onWillPop() const { return true; }
  // The web page finished loading: it hears both flags.
  void _onPageLoaded(const std::shared_ptr<WebViewController>& controller);
  // The web page asked for the phone maker's sign-in with its two flags.
  void _onHuaweiLogin(bool agree, bool autoLogin);
  QCoro::Task<> openContact();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // login_widget_layout.cpp
  void _updateLayoutSize();
  void placeChildren();
  void buildTitleBar();
  void buildIllustration();
  void applyIllustration();
  // login_widget_bodies.cpp
  void buildBodies();
  InappWebLogin::Params webParams();
  void applyBody();

  void setLoginType(LoginType type);
  void setAgree(bool agree);
  void setAutoLoginFlag(bool value);
  QCoro::Task<bool> gate(LoginType type);
  void publishHuaweiSwitch();
  void onExternalSwitch(LoginType type);
  QCoro::Task<> onRegisterSuccess(QString accessToken);
  void applyBusy();
  void back();

  Options _options;
  LoginType _loginType = LoginType::mobile;
  bool _autoLogin = true;
  bool _agree = false;
  double _layoutWidth = 880.0;
  double _windowHeight = 0;
  int _illustrationWidth = kIllustrationWidth;
  int _pageWidth = 552;
  int _panelWidthLimit = kPanelMaxWidth;
  std::optional<QString> _pageUrl;
  bool _kindSettled = false;
  bool _firstLayout = true;

  QWidget* _titleBar = nullptr;
  QLabel* _titleLabel = nullptr;
  QWidget* _illustration = nullptr;
  QWidget* _illustrationPicture = nullptr;
  QWidget* _rightArea = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _pageBox = nullptr;
  QWidget* _webPage = nullptr;
  QWidget* _huaweiPanel = nullptr;
  QWidget* _huaweiWidget = nullptr;
  LoginTypeWidget* _switcher = nullptr;
  PexaCheckbox* _agreeBox = nullptr;
  PexaCheckbox* _autoLoginBox = nullptr;
  QLabel* _contact = nullptr;
  QWidget* _cover = nullptr;
  WechatNativeLogin* _wechat = nullptr;
  std::shared_ptr<VNEventSubscription> _typeSubscription;
  std::shared_ptr<VNEventSubscription> _registerSubscription;

  Q_DISABLE_COPY_MOVE(LoginWidget)
};
