#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <vector>

#include "await_task.h"
#include "integrat_login_dialog.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "plugin_connect_widget_tag.h"
#include "text/pexa_link.h"
#include "time_source.h"
#include "vn_host.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PluginExecuteResult answerWith(qint64 code) {
  const QString text = u"{\"error\":"_s + QString::number(code) + u"}"_s;
  const QflRpcResult record = QflRpcResult::fromJsonString(text);
  return PluginExecuteResult::success(record, text, record.success);
}

constexpr qint64 kCanceled = -2;

// The dialog on a manual clock; attempts answer from a queue of codes once `release` fires.
class IntegratLoginDialogTest : public ::testing::Test {
 protected:
  std::unique_ptr<IntegratLoginDialog> make(HostLoginType kind, QString error = {}) {
    IntegratLoginDialogRequest request;
    request.host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"r1"_s}, {u"name"_s, u"Office"_s}});
    request.loginType = kind;
    request.errorText = std::move(error);
    request.status = PersonalCreditControlStatus::personalCreditControlBefore;
    request.onRequest = [this](IntegratLoginResult attempt) -> QCoro::Task<PluginExecuteResult> {
      attempts.push_back(attempt);
      if (hold) {
        QTimer* timer = &release;
        co_await qCoro(timer, &QTimer::timeout);
      }
      const qint64 code = codes.empty() ? 0 : codes.front();
      if (!codes.empty()) codes.erase(codes.begin());
      if (code == kCanceled) co_return PluginExecuteResult::failure(true, u"user cancel"_s, u"Error: user cancel"_s);
      co_return answerWith(code);
    };
    request.onCancel = [this] { ++cancels; };
    request.onSaveAuth = [this](IntegratLoginResult attempt) -> QCoro::Task<> {
      saved.push_back(attempt);
      co_return;
    };
    IntegratLoginDialogServices services;
    services.logUploadApi = [this]() -> QCoro::Task<QString> {
      const QString api = uploadApi;
      co_return api;
    };
    services.uploadLogs = [this] { ++uploads; };
    services.isInternational = [] { return false; };
    services.clearRemainSeconds = [this](const QString& id) { clearedCountdowns.push_back(id); };
    services.close = [this](QWidget*, bool withResult) { closes.push_back(withResult); };
    auto dialog = std::make_unique<IntegratLoginDialog>(std::move(request), std::move(services));
    dialog->resize(560, 520);
    dialog->show();
    return dialog;
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  QTimer release;
  bool hold = false;
  std::vector<qint64> codes;
  std::vector<IntegratLoginResult> attempts;
  std::vector<IntegratLoginResult> saved;
  std::vector<bool> closes;
  std::vector<QString> clearedCountdowns;
  int cancels = 0;
  int uploads = 0;
  QString uploadApi = u"https://logs.example/upload"_s;
};

TEST_F(IntegratLoginDialogTest, OpensOnTheTabOfTheSavedKind) {
  auto password = make(HostLoginType::visitPwd, u"Incorrect access password"_s);
  EXPECT_EQ(password->selectedTab(), 1);
  EXPECT_EQ(password->passwordLoginType(), HostLoginType::visitPwd);
  EXPECT_EQ(password->passwordError(), u"Incorrect access password"_s);
  EXPECT_EQ(password->tabs()->labels(), (QStringList{u"Mobile authorization"_s, u"Password verification"_s}));
  auto mobile = make(HostLoginType::creditPwd);
  EXPECT_EQ(mobile->selectedTab(), 0);
  EXPECT_EQ(mobile->passwordLoginType(), HostLoginType::sysAccPwd);
  EXPECT_EQ(mobile->appAuthStatus(), PersonalCreditControlStatus::personalCreditControlBefore);
}

TEST_F(IntegratLoginDialogTest, BusyLayerBlocksFurtherSubmitsAndCancelStays) {
  auto dialog = make(HostLoginType::visitPwd);
  hold = true;
  release.setSingleShot(true);
  dialog->_submitLogin(QString(), u"pw"_s);
  EXPECT_TRUE(dialog->isBusy());
  EXPECT_TRUE(dialog->busyLayer()->isVisible());
  EXPECT_EQ(dialog->cancelLink()->options().title, u"Cancel Connection"_s);
  dialog->_submitLogin(QString(), u"again"_s);
  dialog->_submitAppAuth(false);
  EXPECT_EQ(attempts.size(), 1u);
  dialog->cancelLink()->options().onTap();
  EXPECT_EQ(cancels, 1);
  codes = {kCanceled};
  release.start(0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !dialog->isBusy(); }));
  EXPECT_FALSE(dialog->busyLayer()->isVisible());
  EXPECT_TRUE(closes.empty());
  EXPECT_TRUE(saved.empty());
}

TEST_F(IntegratLoginDialogTest, WrongPasswordStaysOpenWithTheErrorAndSuccessCloses) {
  auto dialog = make(HostLoginType::visitPwd);
  codes = {134340641, 0};
  dialog->_submitLogin(QString(), u"bad"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return attempts.size() == 1u && !dialog->isBusy(); }));
  EXPECT_EQ(dialog->passwordError(), u"Incorrect access password"_s);
  EXPECT_TRUE(closes.empty());
  dialog->_switchLoginType();
  EXPECT_EQ(dialog->passwordLoginType(), HostLoginType::sysAccPwd);
  EXPECT_EQ(dialog->passwordError(), u""_s);
  dialog->_submitLogin(u"root"_s, u"good"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !closes.empty(); }));
  EXPECT_TRUE(closes[0]);
  ASSERT_TRUE(dialog->closedResult().has_value());
  EXPECT_TRUE(dialog->closedResult()->isSuccess);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].loginType, HostLoginType::sysAccPwd);
  EXPECT_EQ(saved[0].username, u"root"_s);
}

TEST_F(IntegratLoginDialogTest, AuthorisationRequestShowsNoLayerAndARefusalSetsTheStatus) {
  auto dialog = make(HostLoginType::visitPwd);
  codes = {150724621};
  dialog->_submitAppAuth(true);
  EXPECT_FALSE(dialog->isBusy());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->selectedTab() == 0; }));
  EXPECT_EQ(dialog->appAuthStatus(), PersonalCreditControlStatus::personalCreditControlReject);
  EXPECT_EQ(clearedCountdowns, std::vector<QString>{u"r1"_s});
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_TRUE(attempts[0].creditApply);
}

TEST_F(IntegratLoginDialogTest, CloseButtonCancelsAndClosesWithoutAResult) {
  auto dialog = make(HostLoginType::visitPwd);
  dialog->_closeByButton();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(clearedCountdowns, std::vector<QString>{u"r1"_s});
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_FALSE(dialog->closedResult().has_value());
}

TEST_F(IntegratLoginDialogTest, UploadHintComesFiveSecondsAfterOpening) {
  auto dialog = make(HostLoginType::visitPwd);
  clock->advance(4'999);
  QApplication::processEvents();
  EXPECT_FALSE(dialog->uploadHint()->isVisible());
  clock->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->uploadHint()->isVisible(); }));
  EXPECT_EQ(dialog->uploadLink()->options().title, u"Upload Log"_s);
  dialog->uploadLink()->options().onTap();
  EXPECT_TRUE(dialog->logUploaded());
  EXPECT_EQ(dialog->uploadLink()->options().title, u"Uploaded"_s);
  EXPECT_TRUE(dialog->uploadLink()->options().disabled);
  dialog->_uploadLog();
  EXPECT_EQ(uploads, 1);

  uploadApi.clear();
  auto noEndpoint = make(HostLoginType::visitPwd);
  clock->advance(5'000);
  QApplication::processEvents();
  EXPECT_FALSE(noEndpoint->uploadHint()->isVisible());
}

}  // namespace
