#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "l10n.h"
#include "manual_time_source.h"
#include "projection_services.h"
#include "projection_view_model.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class FakeProjectionServices final : public ProjectionServices {
 public:
  bool isServiceConnected() override { return connected; }
  std::pair<QString, QString> localFastcodeAndRemoteId() override { return {u"700800"_s, u"123"_s}; }
  QString localFastcode() override { return u"700800"_s; }
  QString localHostName() override { return u"Desk"_s; }
  QString accountName() override { return u"acct"_s; }
  QCoro::Task<bool> refreshProCodeRemoteAddr() override {
    ++addressRenewals;
    co_return true;
  }
  QCoro::Task<std::optional<MirrorCastCode>> getProjectionCode(QString fastcode, QString remoteId) override {
    codeAsks.append(fastcode + u'/' + remoteId);
    if (!codeAnswer) co_return std::nullopt;
    MirrorCastCode code;
    code.castCode = *codeAnswer;
    co_return code;
  }
  QCoro::Task<std::optional<MirrorCastCode>> triggerProjectionCode(QString account, QString castCode, QString fastcode,
                                                                   std::optional<QString> pwd, QString name) override {
    triggers.append({account, castCode, fastcode, pwd.value_or(u"<none>"_s), name});
    if (beforeTriggerAnswer) beforeTriggerAnswer();
    if (triggerExpired) throw MirrorCastCodeExpiredException();
    if (!triggerAnswers) co_return std::nullopt;
    co_return MirrorCastCode();
  }
  bool setClipboardText(const QString& text) override {
    clipboard = text;
    return true;
  }
  QString qrCodeFilePath() override { return qrPath; }

  bool connected = true;
  int addressRenewals = 0;
  QStringList codeAsks;
  std::optional<QString> codeAnswer = u"112233"_s;
  QList<QStringList> triggers;
  bool triggerExpired = false;
  bool triggerAnswers = true;
  std::function<void()> beforeTriggerAnswer;
  QString clipboard;
  QString qrPath;
};

class ProjectionViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services->qrPath = _dir.filePath(u"image/ScreenQRCode.bmp"_s);
    ProjectionServices::install(services);
  }
  void TearDown() override { ProjectionServices::install(nullptr); }
  void writeQr(const QByteArray& bytes) const {
    QDir().mkpath(_dir.filePath(u"image"_s));
    QFile file(services->qrPath);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }

  QTemporaryDir _dir;
  std::shared_ptr<FakeProjectionServices> services = std::make_shared<FakeProjectionServices>();
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource time{clock};
  ProjectionViewModel vm;
};

TEST_F(ProjectionViewModelTest, AFourthRefreshWithinThirtySecondsLocksRefreshForFiveMinutes) {
  writeQr("picture");
  awaitTask(vm.initialize());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(awaitTask(vm.manualRefresh()), ManualRefreshResult::success);
    clock->advance(5'000);
  }
  EXPECT_EQ(vm.castCode(), u"112233"_s);
  EXPECT_EQ(services->codeAsks.size(), 3);
  EXPECT_EQ(services->codeAsks.first(), u"700800/123"_s);
  EXPECT_EQ(awaitTask(vm.manualRefresh()), ManualRefreshResult::rateLimited);
  clock->advance(200'000);
  EXPECT_EQ(awaitTask(vm.manualRefresh()), ManualRefreshResult::rateLimited);
  EXPECT_EQ(services->codeAsks.size(), 3);
  clock->advance(101'000);
  EXPECT_EQ(awaitTask(vm.manualRefresh()), ManualRefreshResult::success);
  // A failed fetch keeps the old code.
  services->codeAnswer.reset();
  EXPECT_EQ(awaitTask(vm.manualRefresh()), ManualRefreshResult::failure);
  EXPECT_EQ(vm.castCode(), u"112233"_s);
}

TEST_F(ProjectionViewModelTest, APictureWrittenLateIsReadByTheRetries) {
  awaitTask(vm.initialize());
  auto fetching = vm.fetchProjectionCode();
  // A second fetch meanwhile joins the first.
  auto joining = vm.fetchProjectionCode();
  EXPECT_FALSE(vm.qrCodeExists());
  clock->advance(300);
  writeQr("late picture");
  clock->advance(300);
  EXPECT_TRUE(awaitTask(std::move(fetching)));
  EXPECT_TRUE(awaitTask(std::move(joining)));
  EXPECT_EQ(services->codeAsks.size(), 1);
  EXPECT_TRUE(vm.qrCodeExists());
  EXPECT_EQ(vm.qrImageBytes(), QByteArray("late picture"));
  // An unchanged picture notifies nothing.
  int changes = 0;
  QObject::connect(&vm, &ProjectionViewModel::changed, [&changes] { ++changes; });
  const int version = vm.qrImageVersion();
  services->codeAnswer.reset();
  awaitTask(vm.fetchProjectionCode());
  EXPECT_EQ(vm.qrImageVersion(), version);
}

TEST_F(ProjectionViewModelTest, ConnectingFailsClearlyAndASessionThatStartsMeanwhileWins) {
  writeQr("picture");
  awaitTask(vm.initialize());
  vm.setProjectionConnectInfo({});
  services->codeAnswer = u"999999"_s;
  awaitTask(vm.fetchProjectionCode());
  using Reason = ProjectionConnectFailReason;
  EXPECT_EQ(awaitTask(vm.connectToRemote(QString(), u"pw"_s)).failReason, Reason::emptyCastCode);
  EXPECT_EQ(awaitTask(vm.connectToRemote(u"999999"_s, u"pw"_s)).failReason, Reason::sameAsLocalCastCode);
  EXPECT_TRUE(services->triggers.isEmpty());
  EXPECT_EQ(vm.status(), ProjectionStatus::idle);

  services->triggerExpired = true;
  EXPECT_EQ(awaitTask(vm.connectToRemote(u"123456"_s, u"pw"_s)).failReason, Reason::castCodeExpired);
  EXPECT_EQ(vm.status(), ProjectionStatus::error);
  services->triggerExpired = false;
  services->triggerAnswers = false;
  EXPECT_EQ(awaitTask(vm.connectToRemote(u"123456"_s, u"pw"_s)).failReason, Reason::connectFailed);
  ASSERT_EQ(services->triggers.size(), 2);
  EXPECT_EQ(services->triggers.last(),
            (QStringList{u"acct"_s, u"123456"_s, u"700800"_s, u"pw"_s, u"Desk"_s}));

  // The service reports the casting before the answer: success, and the status stays projecting.
  services->beforeTriggerAnswer = [this] {
    vm.setProjectionConnectInfo({{u"cppItemMap"_s, QVariantMap{{u"index"_s, 3}}}});
    vm.setProjectionConnecting();
  };
  EXPECT_TRUE(awaitTask(vm.connectToRemote(u"123456"_s, u"pw"_s)).isSuccess);
  EXPECT_EQ(vm.status(), ProjectionStatus::projecting);
  EXPECT_EQ(vm.cppItemMap().value(u"index"_s), 3);
  services->beforeTriggerAnswer = nullptr;

  // With the link down no partner ID goes out and the verification code is empty.
  services->connected = false;
  services->triggerAnswers = true;
  vm.resetProjectionStatus();
  EXPECT_TRUE(awaitTask(vm.connectToRemote(u"123456"_s, std::nullopt)).isSuccess);
  EXPECT_EQ(vm.status(), ProjectionStatus::connecting);
  EXPECT_EQ(services->triggers.last(), (QStringList{u"acct"_s, u"123456"_s, QString(), QString(), QString()}));
}

TEST_F(ProjectionViewModelTest, OpeningThePageRefreshesAndRenewsEveryFiveMinutesWhileItShows) {
  writeQr("picture");
  awaitTask(vm.initialize());
  vm.setIsProjectionRoute(true);
  EXPECT_EQ(services->codeAsks.size(), 1);
  clock->advance(ProjectionViewModel::kAutoRefreshMs);
  EXPECT_EQ(services->codeAsks.size(), 2);
  clock->advance(ProjectionViewModel::kAutoRefreshMs);
  EXPECT_EQ(services->codeAsks.size(), 3);
  vm.setIsProjectionRoute(false);
  clock->advance(3 * ProjectionViewModel::kAutoRefreshMs);
  EXPECT_EQ(services->codeAsks.size(), 3);
  // Three entries within 30 seconds use up the manual allowance.
  for (int entry = 0; entry < 3; ++entry) {
    vm.setIsProjectionRoute(true);
    vm.setIsProjectionRoute(false);
  }
  EXPECT_EQ(awaitTask(vm.manualRefresh()), ManualRefreshResult::rateLimited);
}

TEST_F(ProjectionViewModelTest, AResetForgetsTheAccountsCastingState) {
  writeQr("picture");
  awaitTask(vm.initialize());
  awaitTask(vm.fetchProjectionCode());
  vm.setProjectionConnecting();
  vm.resetProjection();
  EXPECT_TRUE(vm.castCode().isEmpty());
  EXPECT_EQ(vm.status(), ProjectionStatus::idle);
  EXPECT_TRUE(vm.takeClearRemoteCodeInputPending());
  EXPECT_FALSE(vm.takeClearRemoteCodeInputPending());
  services->codeAnswer = u"445566"_s;
  awaitTask(vm.fetchProjectionCode());
  EXPECT_TRUE(awaitTask(vm.copyCastCodeToClipboard()));
  EXPECT_TRUE(services->clipboard.startsWith(l10n().homeMyProjectCodeCopy(u"445566"_s) + u'\n'))
      << services->clipboard.toStdString();
  EXPECT_EQ(services->clipboard.count(u'\n'), 2);
}

TEST(ProjectionFileEventTest, OnlyThePicturesOwnEventsCount) {
  const QString picture = u"/data/Pexa/Tarvel/image/ScreenQRCode.bmp"_s;
  EXPECT_TRUE(ProjectionViewModel::_isQrCodeFileEvent(picture, picture));
  EXPECT_TRUE(ProjectionViewModel::_isQrCodeFileEvent(u"\\data\\Pexa\\Tarvel\\image\\ScreenQRCode.bmp"_s, picture));
  EXPECT_TRUE(ProjectionViewModel::_isQrCodeFileEvent(u"/elsewhere/ScreenQRCode.bmp"_s, picture));
  EXPECT_FALSE(ProjectionViewModel::_isQrCodeFileEvent(u"/data/Pexa/Tarvel/image/other.bmp"_s, picture));
  EXPECT_FALSE(ProjectionViewModel::_isQrCodeFileEvent(u"/data/Pexa/Tarvel/image/"_s, picture));
}

}  // namespace
