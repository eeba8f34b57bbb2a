// The home view model's presenter of the apply-open notices, on the real root router: a notice
// opens "/creditQrResult" over everything with its decoded map, the next one waits until that page
// is closed, and a reset (sign-out, account switch) closes the open page.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "app_page_config.h"
#include "credit_apply_open_notify_coordinator.h"
#include "home_services.h"
#include "home_view_model.h"
#include "pexa_router.h"
#include "recording_home_services.h"
#include "root_dialog_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

CreditSettingDispatchInfo notice(const QString& remoteId) {
  CreditSettingDispatchInfo info;
  info.action = u"credit"_s;
  const QJsonObject payload{{u"user_id"_s, u"7"_s}, {u"remote_id"_s, remoteId}};
  // The params as a form decoder leaves them: every "+" of the Base64 a blank.
  info.params = QString::fromLatin1(QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64()).replace(u'+', u' ');
  return info;
}

class HomeCreditNoticeTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    // The app's route table builds the page; here a plain page stands for it.
    PexaRoutersList::setRouters(
        {router::createPage(u"/creditQrResult"_s, [](QWidget* parent) -> QWidget* { return new QWidget(parent); })});
    RootDialogFixture::SetUp();
    HomeServices::install(services);
    coordinator().reset();
    coordinator().didChangeAppLifecycleState(u"resumed"_s);
    coordinator().setCurrentUserId([] { return u"7"_s; });
    vm = std::make_unique<HomeViewModel>();
  }
  void TearDown() override {
    coordinator().reset();
    passLock();
    vm->dispose();
    vm.reset();
    coordinator().setOpenCallback({});
    coordinator().setCloseCallback({});
    coordinator().setCurrentUserId({});
    HomeServices::install(nullptr);
    RootDialogFixture::TearDown();
    PexaRoutersList::setRouters({});
  }
  static CreditApplyOpenNotifyCoordinator& coordinator() { return CreditApplyOpenNotifyCoordinator::share(); }
  QStringList pageNames() const {
    QStringList names;
    for (const PexaPagePtr& page : delegate->getPages()) names << page->name();
    return names;
  }

  std::shared_ptr<RecordingHomeServices> services = std::make_shared<RecordingHomeServices>();
  std::unique_ptr<HomeViewModel> vm;
};

TEST_F(HomeCreditNoticeTest, ANoticeOpensTheQrResultPageOverEverythingAndTheNextWaitsForItsClose) {
  coordinator().handle(notice(u"100000001"_s));
  coordinator().handle(notice(u"100000002"_s));
  passLock();
  ASSERT_EQ(pageNames(), (QStringList{u"/root"_s, u"/creditQrResult"_s}));
  const QVariantMap shown = delegate->getPages().last()->arguments().toMap();
  EXPECT_EQ(shown.value(u"user_id"_s).toString(), u"7"_s);
  EXPECT_EQ(shown.value(u"remote_id"_s).toString(), u"100000001"_s);
  EXPECT_TRUE(coordinator().presenting());
  EXPECT_EQ(coordinator().pendingCount(), 2);

  // The owner closes the page: the second notice takes its place.
  PexaRouter::pop(delegate->context(), true);
  passLock();
  ASSERT_EQ(pageNames(), (QStringList{u"/root"_s, u"/creditQrResult"_s}));
  EXPECT_EQ(delegate->getPages().last()->arguments().toMap().value(u"remote_id"_s).toString(), u"100000002"_s);
  EXPECT_EQ(coordinator().pendingCount(), 1);
}

TEST_F(HomeCreditNoticeTest, AResetClosesTheOpenPageAndLeavesOtherPagesAlone) {
  coordinator().handle(notice(u"100000001"_s));
  coordinator().handle(notice(u"100000002"_s));
  passLock();
  ASSERT_EQ(pageNames(), (QStringList{u"/root"_s, u"/creditQrResult"_s}));
  coordinator().reset();
  passLock();
  EXPECT_EQ(pageNames(), QStringList{u"/root"_s});
  EXPECT_EQ(coordinator().pendingCount(), 0);
  EXPECT_FALSE(coordinator().presenting());

  // With no notice page on top, a reset pops nothing.
  coordinator().reset();
  passLock();
  EXPECT_EQ(pageNames(), QStringList{u"/root"_s});
}

TEST_F(HomeCreditNoticeTest, InTheBackgroundANoticeWaitsUntilTheAppIsResumed) {
  coordinator().didChangeAppLifecycleState(u"hidden"_s);
  coordinator().handle(notice(u"100000001"_s));
  passLock();
  EXPECT_EQ(pageNames(), QStringList{u"/root"_s});
  coordinator().didChangeAppLifecycleState(u"resumed"_s);
  passLock();
  EXPECT_EQ(pageNames(), (QStringList{u"/root"_s, u"/creditQrResult"_s}));
}

}  // namespace
