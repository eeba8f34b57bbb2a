// The account settings page through its real widgets: the information rows and their actions,
// sign-out with and without clearing, the international edition, the phone binding's two steps
// with its refusals and the take-over dialogs, the WeChat row's binding answers and unbinding,
// and the switch-account dialog; photographs of each state.

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "account_bind_phone_widget.h"
#include "account_bind_wechat_widget.h"
#include "account_detail_view_model.h"
#include "account_info_widget.h"
#include "account_setup_services.h"
#include "account_utils.h"
#include "app_localizations.h"
#include "auth_token.h"
#include "await_task.h"
#include "base_verification_form.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "get_verify_code_input.h"
#include "global.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "localization_scope.h"
#include "p_http_error.h"
#include "routed_kit_test.h"
#include "set_nick_name_dialog.h"
#include "setup_input.h"
#include "string_extensions.h"
#include "switch_account_dialog.h"
#include "text/pexa_link.h"
#include "verification_form_controller.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Builds an account from a token, a user map and a service map. refreshTtl is given as a point in
// time in epoch seconds: now plus 86400 makes a valid token, 1 one that ran out long ago.
std::shared_ptr<VNAccount> makeAccount(const QString& name, const QString& userId, const QCborMap& extra,
                                       qint64 refreshTtl) {
  AuthToken token = AuthToken::fromJson(QVariantMap{{u"access_token"_s, u"a"_s}, {u"refresh_token"_s, u"r"_s}});
  token.setRefreshTtl(QString::number(refreshTtl));
  std::shared_ptr<VNAccount> account = VNAccount::fromAuth(token, name);
  QCborMap user{{u"account"_s, name}, {u"nick"_s, u"Lin"_s}};
  // insert replaces an existing key, so extra can override the default account and nick as well as
  // add entries.
  for (auto it = extra.begin(); it != extra.end(); ++it) user.insert(it.key(), it.value());
  account->setUserMap(user);
  // The user id and the plan come from the service map, not the user map. The plan name exists in
  // English only, which matches the fixture's language.
  account->setServiceMap(QCborMap{{u"userid"_s, userId},
                                  {u"expiredate"_s, 1893456000},
                                  {u"extends"_s, QCborMap{{u"product_name"_s, QCborMap{{u"en"_s, u"Pro"_s}}}}}});
  return account;
}

// The code goes both into the exception and into the "error" field of the response body, so a
// reader of either finds it.
PHttpError httpError(int status, const QString& code) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = QCborMap{{u"error"_s, code}};
  return PHttpError(status, code, response);
}

// Runs the real widgets over replaced services. The replacements write down their calls in the
// lists below, and a test steers the answers through the flags and queues before it acts.
class AccountPageTest : public vn::kit::test::RoutedKitTest {
 protected:
  void SetUp() override {
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    // Keeps a copy of the installed services, which TearDown puts back; the lambdas set next
    // capture this fixture and must not outlive it.
    saved = AccountSetupServices::installed();
    AccountSetupServices& s = AccountSetupServices::installed();
    account = makeAccount(u"lin@example.com"_s, u"300001"_s,
                          QCborMap{{u"bindmobile"_s, u"13800001234"_s}, {u"mobile"_s, u"13800001234"_s}},
                          QDateTime::currentSecsSinceEpoch() + 86400);
    // Both members are read at each call, so a test can sign out or exchange the account after
    // SetUp.
    s.currentAccount = [this] { return signedIn ? account : nullptr; };
    s.track = [this](const QString& page, const QString& action, const QString& value) {
      // An event without a value ends in a bare bar, as in "page|action|".
      tracked << page + u"|"_s + action + u"|"_s + value;
    };
    s.showToast = [this](QWidget*, const QString& message) { toasts << message; };
    s.copyText = [this](const QString& text) { copied << text; };
    s.openBrowser = [this](const QUrl& address) { opened << address; };
    // Answers at once without a dialog. cancelExit picks the cancel callback; otherwise
    // clearOnExit plays the ticked or unticked clear option.
    s.exitAccount = [this](QWidget*, bool isSwitch, std::function<void(bool)> onSure, std::function<void()> onCancel) {
      exits << isSwitch;
      if (cancelExit) {
        onCancel();
      } else {
        onSure(clearOnExit);
      }
    };
    // This and several later services write into the one list steps, so a test can check their
    // order across services as well as the calls.
    s.clearAccountControlInfo = [this](QString name) -> QCoro::Task<> {
      steps << u"clearControl:"_s + name;
      co_return;
    };
    s.clearQuickDesktop = [this](QString name) -> QCoro::Task<> {
      steps << u"clearDesktop:"_s + name;
      co_return;
    };
    s.clearCurrentSeamlessmark = [this]() -> QCoro::Task<> {
      steps << u"marks"_s;
      co_return;
    };
    s.requestLoginPage = [this](QWidget*) { steps << u"loginPage"_s; };
    s.showNickNameDialog = [this](QWidget* context, QString nick) {
      nickDialogs << nick;
      showSetNickNameDialog(context, nick);
    };
    // The real dialog is opened here, so its rows and callbacks are tested too.
    s.showSwitchAccountDialog = [](QWidget* context) { SwitchAccountDialog::showDialog(context); };
    s.buildVerificationForm = [this](VerificationFormController* controller, QWidget* parent) -> QWidget* {
      BaseVerificationForm::Options options;
      options.controller = controller;
      options.onSendCode = [](VerifyMethod) -> QCoro::Task<> { co_return; };
      // Accepts whatever code it gets and notes it, which shows whether the form passed a code on
      // at all.
      options.onCheckCode = [this](VerifyMethod, QString code) -> QCoro::Task<bool> {
        identityChecks << code;
        co_return true;
      };
      return new BaseVerificationForm(std::move(options), parent);
    };
    s.sendCode = [this](QString, QString method, QString target, QString) -> QCoro::Task<std::variant<QCborMap, VerifyError>> {
      codesSent << method + u":"_s + target;
      co_return QCborMap{{u"medium"_s, u"sms"_s}};
    };
    s.updateUserInfo = [this](UserInfoUpdateParams params) -> QCoro::Task<std::variant<bool, UserInfoUpdateError>> {
      updates << params.toJson();
      // Scripted answers are used up in order, and an empty queue means success: one queued error
      // makes the first update fail and the second succeed.
      if (updateAnswers.isEmpty()) co_return true;
      const std::variant<bool, UserInfoUpdateError> answer = updateAnswers.takeFirst();
      co_return answer;
    };
    s.reloadAccountDetail = [this]() -> QCoro::Task<> {
      ++reloads;
      co_return;
    };
    s.bindWechat = [this](QString app, bool exclusive, QString code) -> QCoro::Task<int> {
      EXPECT_EQ(app, u"vornicpc"_s);
      binds << code + (exclusive ? u":exclusive"_s : u":shared"_s);
      if (!bindErrors.isEmpty()) {
        const QString next = bindErrors.takeFirst();
        // An entry is a status, a space and the code: "400 other" throws status 400 with "other",
        // since mid(4) skips the first four characters. Anything not starting with 400 becomes a
        // 403, and an empty entry lets that call succeed.
        if (!next.isEmpty()) throw httpError(next.startsWith(u"400"_s) ? 400 : 403, next.mid(4));
      }
      co_return 204;
    };
    s.deleteAuthorize = [this](QString type) -> QCoro::Task<int> {
      deletes << type;
      co_return 200;
    };
    // Hands out a copy of history, which removeHistoryAccount shortens, so a reload after a
    // removal shows the shorter list.
    s.loadHistoryAccounts = [this]() -> QCoro::Task<QList<std::shared_ptr<VNAccount>>> {
      QList<std::shared_ptr<VNAccount>> list = history;
      co_return list;
    };
    s.removeHistoryAccount = [this](std::shared_ptr<VNAccount> removed) -> QCoro::Task<bool> {
      history.removeAll(removed);
      co_return true;
    };
    s.switchAccount = [this](QWidget*, std::shared_ptr<VNAccount> next, bool clearData, std::function<void()> onSuccess,
                             std::function<void()> onFailed) -> QCoro::Task<> {
      // The step is noted before the callback runs, so it stands ahead of whatever the callback
      // adds.
      steps << u"switch:"_s + next->name() + (clearData ? u":clear"_s : u""_s);
      if (switchSucceeds) {
        onSuccess();
      } else {
        onFailed();
      }
      co_return;
    };
    s.openWebLoginWindow = [this](bool attach) { steps << (attach ? u"web:attach"_s : u"web:login"_s); };
    s.setCreditBindAuto = [this] { steps << u"bindAuto"_s; };
    details = std::make_unique<AccountDetailViewModel>();
    // The view model does not follow the account by itself; tests that change the account's maps
    // repeat this call.
    details->accountMgrInfoModify(*account);
  }
  // The page goes before the view model, because its phone and WeChat widgets were given a plain
  // pointer to it. The edition is global and is reset so that it cannot leak into the next test.
  void TearDown() override {
    delete page;
    page = nullptr;
    details.reset();
    AccountSetupServices::installed() = saved;
    Global::setInternational(false);
    RoutedKitTest::TearDown();
  }

  // Kept apart from SetUp so that a test can first set the edition or the sign-in state the
  // widgets are built with. A failed ASSERT here returns from build only, not from the test.
  void build() {
    page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 24, 32, 24);
    info = new AccountInfoWidget(nullptr, page);
    layout->addWidget(info);
    auto* methods = new QWidget(page);
    auto* rows = new QVBoxLayout(methods);
    phone = new AccountBindPhoneWidget(methods, details.get());
    rows->addWidget(phone);
    wechat = new AccountBindWechatWidget(u"300001"_s, methods, details.get());
    rows->addWidget(wechat);
    layout->addWidget(methods);
    layout->addStretch(1);
    router->bottomPage()->setLayout(new QVBoxLayout);
    router->bottomPage()->layout()->setContentsMargins(0, 0, 0, 0);
    router->bottomPage()->layout()->addWidget(page);
    root()->resize(900, 700);
    root()->show();
    router->resize(900, 700);
    // The pictures and mouse clicks need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    passLock();
    QCoreApplication::processEvents();
  }
  void settle() {
    advance(400);
    // Handling one event can queue another, so the queue is worked through several times.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
  }
  // Saves a picture of the whole root and checks roughly that something was drawn: it needs more
  // than eight different colours.
  void photograph(const QString& name) {
    settle();
    const QImage image = root()->grab().toImage();
    // The platform chooses the name's prefix, so a run under xcb does not overwrite the pictures
    // of another run.
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"AccountPageScreenTest."_s : u"AccountPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    // Every second pixel in both directions is enough, a quarter of the image.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << name.toStdString() << " looks blank";
  }
  // Looks for links unless told otherwise. A null parent gives null, so a missing dialog shows as
  // a failed expectation and not as a crash.
  template <class T = PexaLink>
  T* find(QWidget* in, const QString& name) const {
    return in != nullptr ? in->findChild<T*>(name) : nullptr;
  }
  // The router is asked for its top widget only when a route is open; the helpers below rely on
  // the null for "no dialog".
  QWidget* top() const { return router->routeCount() > 0 ? router->topWidget() : nullptr; }
  PexaAlertDialog* topAlert() const { return top() != nullptr ? top()->findChild<PexaAlertDialog*>() : nullptr; }
  // Empty both for no alert and for an alert without a title.
  QString topTitle() const { return topAlert() != nullptr ? topAlert()->options().title.value_or(QString()) : QString(); }
  QStringList topTexts() const {
    QStringList texts;
    if (top() == nullptr) return texts;
    for (QLabel* label : top()->findChildren<QLabel*>()) {
      // Visibility is judged relative to the route, so hidden labels are left out whatever the
      // state of the window around it.
      if (label->isVisibleTo(top())) texts << label->text();
    }
    return texts;
  }
  void tapLink(QWidget* link) {
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    settle();
  }
  // Calls the alert's callback directly in place of a click on its button, then settles so that a
  // dialog opened by it is in place for the next check.
  void tapSure() {
    ASSERT_NE(topAlert(), nullptr);
    ASSERT_TRUE(topAlert()->options().sureCallback);
    topAlert()->options().sureCallback();
    settle();
  }
  void tapCancel() {
    ASSERT_NE(topAlert(), nullptr);
    topAlert()->options().cancelCallback();
    settle();
  }
  // Null once the dialog has closed, which the binding test uses to prove exactly that.
  AccountBindPhoneFormWidget* form() const { return top() != nullptr ? top()->findChild<AccountBindPhoneFormWidget*>() : nullptr; }
  // Clears the field and types key by key, so that the field's input limits apply; setText would
  // pass by its validator.
  void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
  }
  // Past the identity step with an accepted code.
  void toPhoneStep() {
    // Leads from the row's action through the identity check to the number step. On the way it
    // proves that an empty code is refused and keeps the form where it is.
    tapLink(phone->row()->action());
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->identityStep());
    EXPECT_EQ(form()->description(), l10n().identityVerifyBeforeBindPhone());
    BaseVerificationForm* verification = form()->findChild<BaseVerificationForm*>();
    ASSERT_NE(verification, nullptr);
    awaitTask(form()->confirm());
    EXPECT_EQ(verification->errorText(), l10n().emptyVerificationCode());
    EXPECT_TRUE(form()->identityStep());
    photograph(u"identityStep"_s);
    type(verification->codeField()->lineEdit(), u"123456"_s);
    awaitTask(form()->confirm());
    settle();
    // Only the typed code arrived, so the form refused the empty one itself without asking the
    // check.
    EXPECT_EQ(identityChecks, QStringList{u"123456"_s});
    ASSERT_FALSE(form()->identityStep());
  }

  // Holds the English texts for the whole life of the fixture, so the literal expectations and
  // l10n() agree.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  AccountSetupServices saved;
  std::shared_ptr<VNAccount> account;
  std::unique_ptr<AccountDetailViewModel> details;
  // Empty unless a test fills it; the switch dialog lists exactly these accounts.
  QList<std::shared_ptr<VNAccount>> history;
  QWidget* page = nullptr;
  AccountInfoWidget* info = nullptr;
  AccountBindPhoneWidget* phone = nullptr;
  AccountBindWechatWidget* wechat = nullptr;
  bool signedIn = true;
  bool cancelExit = false;
  bool clearOnExit = false;
  bool switchSucceeds = true;
  int reloads = 0;
  // bindErrors is an input, the queue read by bindWechat; the others are records for the
  // expectations.
  QStringList identityChecks, tracked, toasts, copied, steps, nickDialogs, codesSent, binds, deletes, bindErrors;
  QList<QUrl> opened;
  QList<bool> exits;
  QList<QCborMap> updates;
  QList<std::variant<bool, UserInfoUpdateError>> updateAnswers;
};

TEST(AccountUtilsTest, MasksKeepTheEndsAndHideTheMiddle) {
  struct Case {
    QString in;
    QString phone;
    QString mail;
  };
  // The fourth to seventh digits become stars and what follows stays: seven digits leave no tail,
  // eleven leave their last four. Six digits are too few to mask.
  const QList<Case> phones{{u"123456"_s, u"123456"_s, {}}, {u"1234567"_s, u"123****"_s, {}},
                           {u"13800001234"_s, u"138****1234"_s, {}}};
  for (const Case& c : phones) EXPECT_EQ(AccountUtils::maskPhoneNumber(c.in), c.phone) << c.in.toStdString();
  // Three characters before the @ stay as they are, and of four the last is hidden. A text without
  // @ comes back unchanged.
  const QList<Case> mails{{u"abc@x.cn"_s, {}, u"abc@x.cn"_s}, {u"abcd@x.cn"_s, {}, u"abc*@x.cn"_s},
                          {u"nomail"_s, {}, u"nomail"_s}};
  for (const Case& c : mails) EXPECT_EQ(AccountUtils::maskEmail(c.in), c.mail) << c.in.toStdString();
}

TEST_F(AccountPageTest, TheInformationRowsShowTheAccountAndTheirLinksAct) {
  build();
  EXPECT_EQ(find<QLabel>(info, u"accountNameLabel"_s)->text(), u"Account Name: lin@example.com"_s);
  EXPECT_EQ(info->shownNick(), u"Lin"_s);
  EXPECT_EQ(find<QLabel>(info, u"serviceCodeLabel"_s)->text(), u"Service Code: 300001"_s);
  ASSERT_NE(find(info, u"switchAccount"_s), nullptr);
  ASSERT_NE(find(info, u"modifyNickName"_s), nullptr);
  EXPECT_EQ(phone->row()->label()->text(), u"Phone Number: 138****1234"_s);
  // A bound phone offers to modify it, while WeChat, absent from the user map, offers to bind.
  EXPECT_EQ(phone->row()->action()->options().title, l10n().modify());
  EXPECT_EQ(wechat->row()->label()->text(), l10n().wechatLink() + l10n().notBind());
  EXPECT_EQ(wechat->row()->action()->options().title, l10n().bind());
  photograph(u"accountPage"_s);

  info->copyAccountName();
  info->copyServiceCode();
  // The full values are copied, and each copy shows its own toast.
  EXPECT_EQ(copied, (QStringList{u"lin@example.com"_s, u"300001"_s}));
  EXPECT_EQ(toasts, (QStringList{l10n().copied(), l10n().copied()}));
  info->modifyPassword();
  EXPECT_EQ(opened, QList<QUrl>{QUrl(AccountInfoWidget::changePasswordAddress())});
  EXPECT_TRUE(tracked.contains(u"导航_设置|账号信息_退出账号|"_s));
  EXPECT_TRUE(tracked.contains(u"设置_账号管理|账号信息_修改密码|"_s));
}

// Ticked, the control data of the account is cleared; unticked, its quick desktop. The login page
// comes first and the marks last in both cases, and cancelling leaves no step at all.
TEST_F(AccountPageTest, SignOutClearsTheAccountsDataOnlyWhenTicked) {
  build();
  clearOnExit = true;
  info->exitAccount();
  settle();
  EXPECT_EQ(steps, (QStringList{u"loginPage"_s, u"clearControl:lin@example.com"_s, u"marks"_s}));
  EXPECT_TRUE(tracked.contains(u"设置_账号管理|账号信息_退出账号|确认退出_清除本机账号数据"_s));
  steps.clear();
  clearOnExit = false;
  info->exitAccount();
  settle();
  EXPECT_EQ(steps, (QStringList{u"loginPage"_s, u"clearDesktop:lin@example.com"_s, u"marks"_s}));
  steps.clear();
  cancelExit = true;
  info->exitAccount();
  settle();
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_TRUE(tracked.contains(u"设置_账号管理|账号信息_退出账号|取消"_s));
  // All three were plain sign-outs, not switches.
  EXPECT_EQ(exits, (QList<bool>{false, false, false}));
}

TEST_F(AccountPageTest, TheInternationalEditionHasNoNicknameSwitchOrSignInMethods) {
  // The edition has to be set before build, which creates the widgets.
  Global::setInternational(true);
  signedIn = false;
  build();
  EXPECT_EQ(find(info, u"switchAccount"_s), nullptr);
  EXPECT_EQ(find(info, u"modifyNickName"_s), nullptr);
  EXPECT_NE(find(info, u"exitAccount"_s), nullptr);
  // Signed out, the row keeps its label with nothing behind it.
  EXPECT_EQ(find<QLabel>(info, u"accountNameLabel"_s)->text(), u"Account Name: "_s);
  AccountBindLoginTypeWidget methods;
  EXPECT_TRUE(methods.findChildren<QWidget*>().isEmpty());
}

TEST_F(AccountPageTest, TheNicknameDialogKeepsItsErrorUntilClosed) {
  build();
  // The first dialog comes from the real link and shows that the current nickname is handed on.
  tapLink(find(info, u"modifyNickName"_s));
  EXPECT_EQ(nickDialogs, QStringList{u"Lin"_s});
  auto* dialog = top() != nullptr ? top()->findChild<SetNickNameDialog*>() : nullptr;
  ASSERT_NE(dialog, nullptr);
  // A refusing update: the kit's own seam is the dialog's; set through a fresh one.
  SetNickNameDialog::Options options;
  options.nickName = u"Lin"_s;
  options.updateNick = [](QString) -> QCoro::Task<bool> { co_return false; };
  // The field need not hold the name at once, so the test waits for it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->input()->text() == u"Lin"_s; }, 2000));
  EXPECT_EQ(dialog->setupInput()->width() > 0, true);
  // The first dialog has to go before the refusing one is shown, so that only one is on the
  // router.
  router->popTop();
  settle();
  auto* refusing = new SetNickNameDialog(std::move(options));
  show([refusing](QWidget* where) -> QWidget* {
    refusing->setParent(where);
    return refusing;
  });
  passLock();
  settle();
  // The update answers false, which has to bring up the error label while the dialog stays open.
  awaitTask(refusing->_checkSensitiveWords());
  settle();
  EXPECT_TRUE(refusing->errorLabel()->isVisible());
  photograph(u"nicknameError"_s);
}

TEST_F(AccountPageTest, PhoneBindingChecksTheNumberAndBindsWithTheCode) {
  build();
  toPhoneStep();
  EXPECT_EQ(form()->description(), l10n().loginByNewPhoneAfterModify());
  photograph(u"phoneNumberStep"_s);
  QLineEdit* number = form()->phoneField()->lineEdit();
  type(number, u"138000012345"_s);
  EXPECT_EQ(number->text(), u"13800001234"_s);  // a twelfth digit is not taken
  type(number, u"1380a"_s);
  EXPECT_EQ(number->text(), u"1380"_s);  // nor a letter
  // The number already bound is refused before any code is sent.
  type(number, u"13800001234"_s);
  awaitTask(form()->sendCode());
  EXPECT_EQ(form()->errorText(), l10n().sameAsCurrentPhone());
  EXPECT_TRUE(codesSent.isEmpty());
  // This number is refused at binding time. The later count of two updates shows that it never
  // reached the service.
  type(number, u"12012345678"_s);
  type(form()->codeField()->field()->lineEdit(), u"123456"_s);
  awaitTask(form()->bind(false));
  EXPECT_EQ(form()->errorText(), l10n().mobileParameterError());
  type(number, u"13912345678"_s);
  awaitTask(form()->sendCode());
  EXPECT_EQ(codesSent, QStringList{u"mobile:13912345678"_s});
  UserInfoUpdateError wrong;
  wrong.statusCode = 400;
  wrong.error = u"verify/code_error"_s;
  // One error is queued: the first bind uses it up, and the second finds the queue empty and
  // succeeds.
  updateAnswers << wrong;
  awaitTask(form()->bind(false));
  EXPECT_EQ(form()->errorText(), l10n().wrongVerifyCode());
  awaitTask(form()->bind(false));
  settle();
  ASSERT_EQ(updates.size(), 2);
  EXPECT_EQ(updates.last().value(u"type"_s).toString(), u"bindmobile"_s);
  EXPECT_EQ(updates.last().value(u"bindmobile"_s).toString(), u"13912345678"_s);
  EXPECT_EQ(updates.last().value(u"code"_s).toString(), u"123456"_s);
  // An ordinary binding carries no take-over proof.
  EXPECT_FALSE(updates.last().contains(u"isforcible"_s));
  EXPECT_EQ(toasts.last(), l10n().homeModifySuccess());
  // Only the successful update reloads the account.
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(form(), nullptr);  // the dialog closed
}

TEST_F(AccountPageTest, ANumberOfAnotherAccountCanBeTakenOverUnlessItIsItsOnlyWayIn) {
  build();
  toPhoneStep();
  type(form()->phoneField()->lineEdit(), u"13700002222"_s);
  type(form()->codeField()->field()->lineEdit(), u"123456"_s);
  UserInfoUpdateError taken;
  taken.statusCode = 403;
  taken.error = u"parameter/illegal"_s;
  UserInfoUpdateError only;
  only.statusCode = 403;
  only.error = u"user/forbid_operation"_s;
  // The first answer says that the number belongs to another account; the second refuses the
  // take-over confirmed after it.
  updateAnswers << taken << only;
  awaitTask(form()->bind(false));
  settle();
  EXPECT_EQ(topTitle(), l10n().bindPhone());
  EXPECT_TRUE(topTexts().contains(l10n().linkMethodExisted(l10n().phoneMethod())));
  photograph(u"numberTaken"_s);
  // Confirming repeats the update, now with the proof derived from the user id.
  tapSure();
  ASSERT_EQ(updates.size(), 2);
  EXPECT_EQ(updates.last().value(u"isforcible"_s).toString(), AccountBindPhoneFormWidget::forcibleProof(u"300001"_s));
  EXPECT_EQ(AccountBindPhoneFormWidget::forcibleProof(u"300001"_s).size(), 32);
  EXPECT_EQ(topTitle(), l10n().bindFailed());
  EXPECT_TRUE(topTexts().contains(l10n().methodLinkedToOtherAccountUnlinkFailed(l10n().phoneMethod())));
  photograph(u"bindingFailed"_s);
  tapSure();
  EXPECT_EQ(router->routeCount(), 0);  // both dialogs closed
}

TEST_F(AccountPageTest, UserInfoUpdateErrorsReadAsTheirTexts) {
  struct Case {
    int status;
    QString error;
    QString message;
    QString text;
  };
  // A known code gets its own text even without a message. An unknown one shows the server's
  // message, and with neither the general text remains.
  const QList<Case> cases{
      {400, u"parameter/missing_required"_s, {}, l10n().parameterError()},
      {400, u"verify/invalid_code"_s, {}, l10n().verifyInvalidCode()},
      {403, u"parameter/error"_s, {}, l10n().verifyFail()},
      {403, u"user/invalid_account"_s, {}, l10n().userInvalidAccount()},
      {500, u"x"_s, u"busy"_s, u"busy"_s},
      {-1, {}, {}, l10n().host_connect_plugin_unknown_error()},
  };
  for (const Case& c : cases) {
    UserInfoUpdateError error{c.status, c.error, c.message};
    EXPECT_EQ(error.getErrorText(), c.text) << c.error.toStdString();
  }
  EXPECT_EQ((UserInfoUpdateError{403, u"e"_s, u"m"_s}.toString()),
            u"UserInfoUpdateError(statusCode: 403, error: e, message: m)"_s);
}

TEST_F(AccountPageTest, WechatBindingAnswersAndUnbinding) {
  build();
  wechat->onCode(u"code-1"_s);
  settle();
  // The first try for a code is exclusive; the shared one follows only after a confirmation.
  EXPECT_EQ(binds, QStringList{u"code-1:exclusive"_s});
  EXPECT_EQ(toasts.last(), l10n().bindSuccess());

  // The exclusive try fails, and the empty entry lets the shared one after the confirmation
  // succeed.
  bindErrors << u"403 authorize/external_binding_exists"_s << QString();
  wechat->onCode(u"code-2"_s);
  settle();
  EXPECT_EQ(topTitle(), l10n().unlinkWeChat());
  tapSure();
  // mid(1) leaves out the binding of code-1 above.
  EXPECT_EQ(binds.mid(1), (QStringList{u"code-2:exclusive"_s, u"code-2:shared"_s}));

  bindErrors << u"403 user/wechat_bind_exist"_s;
  wechat->onCode(u"code-3"_s);
  settle();
  EXPECT_EQ(topTitle(), l10n().bindFailed());
  EXPECT_TRUE(topTexts().contains(l10n().methodLinkedToOtherAccountUnlinkFailed(l10n().wechatMethod())));
  tapSure();
  // Two answers for two separate codes: a forbidden operation and an unknown error each end in a
  // toast of their own.
  bindErrors << u"400 user/forbid_operation"_s << u"400 other"_s;
  wechat->onCode(u"code-4"_s);
  settle();
  EXPECT_EQ(toasts.last(), l10n().operateFail());
  wechat->onCode(u"code-5"_s);
  settle();
  EXPECT_EQ(toasts.last(), l10n().bindFailed());

  // Bound: the action unbinds after the confirmation.
  account->setUserMap(QCborMap{{u"account"_s, u"lin@example.com"_s}, {u"isauthorizeweixin"_s, 1},
                               {u"bindmobile"_s, u"13800001234"_s}});
  // The new user map shows in the row only after the view model has been told.
  details->accountMgrInfoModify(*account);
  EXPECT_EQ(wechat->row()->action()->options().title, l10n().unBind());
  wechat->tapAction();
  settle();
  EXPECT_EQ(topTitle(), l10n().unlinkWeChat());
  EXPECT_TRUE(topTexts().contains(l10n().unbindWeChatTips()));
  tapSure();
  EXPECT_EQ(deletes, QStringList{u"wechat"_s});
  EXPECT_EQ(toasts.last(), l10n().unbindSuccess());

  // WeChat as the only way in: an empty, inert action.
  account->setUserMap(QCborMap{{u"account"_s, u"lin@example.com"_s}, {u"isauthorizeweixin"_s, 1}, {u"isinitpw"_s, 1}});
  // Compared with the map before, the phone number is gone and isinitpw is set, which takes the
  // unbind action away.
  details->accountMgrInfoModify(*account);
  EXPECT_TRUE(wechat->row()->action()->options().title.isEmpty());
  // Counted before the tap, so the comparison proves that no dialog opened.
  const int routes = router->routeCount();
  wechat->tapAction();
  settle();
  EXPECT_EQ(router->routeCount(), routes);
}

TEST_F(AccountPageTest, TheSwitchDialogListsAccountsAndSwitchesWithTheClearOption) {
  // The refresh time of 1 makes this the account whose token has run out.
  std::shared_ptr<VNAccount> other =
      makeAccount(u"bo@example.com"_s, u"300002"_s, {}, 1);
  std::shared_ptr<VNAccount> third =
      makeAccount(u"cy@example.com"_s, u"300003"_s, {}, QDateTime::currentSecsSinceEpoch() + 3600);
  history = {account, other, third};
  build();
  tapLink(find(info, u"switchAccount"_s));
  auto* dialog = top() != nullptr ? top()->findChild<SwitchAccountDialog*>() : nullptr;
  ASSERT_NE(dialog, nullptr);
  // The rows appear after the list has loaded, so their number is waited for.
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->rows().size() == 3; }, 2000));
  EXPECT_EQ(topTitle(), l10n().switchAccount());
  const QList<QWidget*> rows = dialog->rows();
  EXPECT_NE(rows[0]->findChild<QLabel*>(u"currentAccountMark"_s), nullptr);
  EXPECT_EQ(rows[0]->findChild<QLabel*>(u"currentAccountMark"_s)->text(), l10n().currentAccount());
  EXPECT_EQ(rows[1]->findChild<QLabel*>(u"accountRowDetail"_s)->text(), l10n().switchAuthCodeInvalid());
  // The expected date goes through the same local conversion as the dialog's, so the test holds in
  // any time zone.
  EXPECT_EQ(rows[2]->findChild<QLabel*>(u"accountRowDetail"_s)->text(),
            u"Pro "_s + QDateTime::fromSecsSinceEpoch(1893456000).toString(u"yyyy-MM-dd"_s));
  photograph(u"switchDialog"_s);

  dialog->tapRow(0);
  EXPECT_TRUE(exits.isEmpty());  // the current account: nothing more
  clearOnExit = true;
  dialog->tapRow(2);
  settle();
  // Clearing is passed on to the switch itself, so no separate clearing of the quick desktop
  // follows.
  EXPECT_EQ(steps, (QStringList{u"switch:cy@example.com:clear"_s, u"bindAuto"_s, u"marks"_s}));
  steps.clear();
  switchSucceeds = false;
  clearOnExit = false;
  dialog->tapRow(2);
  settle();
  // A failed switch does none of the clean-up, and the sign-in window is not there yet.
  EXPECT_EQ(steps, QStringList{u"switch:cy@example.com"_s});
  // One second after the failed switch, the web sign-in window.
  ASSERT_TRUE(vn::test::waitUntil([&] { return steps.last() == u"web:login"_s; }, 3000));

  dialog->removeAccount(1);
  // The removal ends in a reload, so the dialog is expected to settle at two rows.
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->rows().size() == 2; }, 2000));
  dialog->addAccount();
  // Adding opens the same window as a failed switch but in its attach form, after a short timer,
  // hence the wait.
  ASSERT_TRUE(vn::test::waitUntil([&] { return steps.last() == u"web:attach"_s; }, 3000));
  EXPECT_TRUE(tracked.contains(u"设置_账号管理|账号信息_切换账号_确认弹窗|添加账号"_s));
}

}  // namespace
