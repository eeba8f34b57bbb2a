// The app arrangement's nickname and switch-account pages through their real widgets: the input
// rules and the fixed limit line, a refused save, a tap on the current account, a second switch
// while one runs, and removing the signed-in account from the history.

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <memory>

#include "app_account_mgr_widget.h"
#include "app_account_pages.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "auth_token.h"
#include "cell/pexa_cell.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "slidable_widget.h"
#include "vn_account.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VNAccount> savedAccount(const QString& name) {
  return VNAccount::fromAuth(AuthToken::fromJson(QVariantMap{{u"access_token"_s, u"a"_s}, {u"refresh_token"_s, u"r"_s}}),
                             name);
}

class AppAccountPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PexaIconFonts::ensureLoaded();
    LocaleSettingsController::instance();
    english = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
    AppAccountServices& services = AppAccountServices::current();
    services = AppAccountServices::defaults();
    services.account = [this] { return signedIn; };
    services.updateNick = [this](QString nick) -> QCoro::Task<bool> {
      nicks << nick;
      const bool answer = nickAccepted;
      co_return answer;
    };
    services.loadHistoryAccounts = [this]() -> QCoro::Task<QList<std::shared_ptr<VNAccount>>> {
      const QList<std::shared_ptr<VNAccount>> list = history;
      co_return list;
    };
    services.removeHistoryAccount = [this](std::shared_ptr<VNAccount> account) -> QCoro::Task<bool> {
      history.removeAll(account);
      co_return true;
    };
    services.confirmSwitch = [](QWidget*, std::function<void(bool)> onSure, std::function<void()>) { onSure(false); };
    services.switchAccount = [this](QWidget*, std::shared_ptr<VNAccount> account, bool) -> QCoro::Task<> {
      switches << account->name();
      co_await qCoro(&gate, &QTimer::timeout);
    };
    services.signOutToRoot = [this](QWidget*) { ++signOuts; };
    services.pop = [this](QWidget*) { ++pops; };
    services.toast = [this](QWidget*, const QString& message) { toasts << message; };
    services.track = [](const QString&, const QString&, const QString&) {};
    gate.setSingleShot(true);
    window = std::make_unique<QWidget>();
    window->resize(400, 700);
    layout = new QVBoxLayout(window.get());
  }
  void TearDown() override {
    window.reset();
    AppAccountServices::current() = AppAccountServices::defaults();
  }

  std::unique_ptr<LocalizationScope> english;
  std::shared_ptr<VNAccount> signedIn;
  QList<std::shared_ptr<VNAccount>> history;
  QStringList nicks;
  bool nickAccepted = false;
  QStringList switches;
  QStringList toasts;
  int signOuts = 0;
  int pops = 0;
  QTimer gate;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
};

TEST_F(AppAccountPagesTest, TheNicknameLosesItsSpacesStopsAt30CodePointsAndARefusalToastsAndStays) {
  auto* page = new AppModifyNickWidget;
  layout->addWidget(page);
  window->show();
  QLineEdit* edit = page->input()->lineEdit();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, u"a b"_s);
  EXPECT_EQ(page->input()->text(), u"ab"_s);
  edit->clear();
  QTest::keyClicks(edit, QString(31, u'x'));
  EXPECT_EQ(page->input()->text(), QString(30, u'x'));
  EXPECT_EQ(page->limitLine()->text(), u"* NicknameLimit 30 chars"_s);

  QSignalSpy saved(page, &AppModifyNickWidget::saved);
  QTest::mouseClick(page->saveLink(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return saved.size() == 1; }, 2000));
  EXPECT_EQ(toasts, QStringList{u"Failed to update nickname, may contain sensitive words"_s});
  EXPECT_EQ(pops, 0);
  EXPECT_EQ(page->input()->text(), QString(30, u'x')) << "the text is kept";
  nickAccepted = true;
  QTest::mouseClick(page->saveLink(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return saved.size() == 2; }, 2000));
  EXPECT_EQ(pops, 1);
}

TEST_F(AppAccountPagesTest, OneSwitchAtATimeTheCurrentAccountIsInertAndRemovingItSignsOut) {
  signedIn = savedAccount(u"alice"_s);
  history = {signedIn, savedAccount(u"bob"_s), savedAccount(u"carol"_s)};
  auto* page = new AppSwitchAccountWidget;
  layout->addWidget(page);
  window->show();
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->rows().size() == 3; }, 2000));
  EXPECT_NE(page->rows().at(0)->findChild<QLabel*>(u"appCurrentAccountMark"_s), nullptr);
  EXPECT_EQ(page->rows().at(1)->findChild<QLabel*>(u"appCurrentAccountMark"_s), nullptr);

  page->changeAccount(history.at(0));
  EXPECT_TRUE(switches.isEmpty()) << "the current account";
  page->changeAccount(history.at(1));
  EXPECT_TRUE(page->switching());
  page->changeAccount(history.at(2));
  EXPECT_EQ(switches, QStringList{u"bob"_s}) << "a second tap during a switch starts nothing";
  gate.start(0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->switching(); }, 2000));

  QSignalSpy loaded(page, &AppSwitchAccountWidget::loaded);
  QCoro::waitFor(page->deleteHistory(history.at(0)));
  EXPECT_EQ(signOuts, 1);
  EXPECT_EQ(page->rows().size(), 2);
  QCoro::waitFor(page->deleteHistory(history.at(0)));
  EXPECT_EQ(signOuts, 1) << "another account goes without signing out";
}

TEST_F(AppAccountPagesTest, WithoutTheWechatAppTheLinkRowLogsAndToastsAndTheIntlEditionHasNoSwitchButton) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  auto& services = AppSetupAccountMgrWidget::Services::current();
  services = AppSetupAccountMgrWidget::Services::defaults();
  int logins = 0;
  services.wechatInstalled = []() -> QCoro::Task<bool> { co_return false; };
  services.wechatLogin = [&logins]() -> QCoro::Task<> {
    ++logins;
    co_return;
  };
  services.international = [] { return false; };
  auto* page = new AppSetupAccountMgrWidget(nullptr, nullptr);
  layout->addWidget(page);
  window->show();
  EXPECT_NE(page->switchButton(), nullptr);
  QSignalSpy done(page, &AppSetupAccountMgrWidget::wechatTapDone);
  QTest::mouseClick(page->wechatCell(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return done.size() == 1; }, 2000));
  EXPECT_EQ(toasts, QStringList{u"Please Install Wechat"_s});
  EXPECT_TRUE(log.contains(u"error:[app_steup_account_mgr_widget] WeChat not installed"_s));
  EXPECT_EQ(logins, 0);
  VnLogger::setImpl(nullptr);
  delete page;
  services.international = [] { return true; };
  auto* abroad = new AppSetupAccountMgrWidget(nullptr, nullptr);
  EXPECT_EQ(abroad->switchButton(), nullptr);
  delete abroad;
  services = AppSetupAccountMgrWidget::Services::defaults();
}

}  // namespace
