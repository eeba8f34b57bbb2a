#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "await_task.h"
#include "fastcode_record.h"
#include "home_fc_control_view_model.h"
#include "home_fc_history_view_model.h"
#include "home_view_model.h"
#include "local_mgr.h"
#include "manual_time_source.h"
#include "recording_home_services.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
namespace history = ExtensionHomeFcHistoryViewModel;

namespace {

class RecordingFcHistoryServices final : public HomeFcHistoryServices {
 public:
  bool connected = true;
  QString account = u"alice"_s;
  QHash<QString, QString> remarks;
  QStringList calls;

  bool rpcConnected() override { return connected; }
  QString accountName() override { return account; }
  QString fastcodeHostRemark(const QString& key) override { return remarks.value(key); }
  void setVisitCode(const QString& fastcode, const QString& code) override {
    calls << u"setVisitCode "_s + fastcode + u" "_s + code;
  }
  QCoro::Task<> updateCheckCode(const QString& fastcode, const QString& code) override {
    calls << u"updateCheckCode "_s + fastcode + u" "_s + code;
    co_return;
  }
};

// The service's configuration as a map; the view model over the provided home view model.
class HomeFcHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    HomeServices::install(homeServices);
    HomeFcHistoryServices::install(services);
    FastcodeRecord::setSources([this](const QString& key, const QString& section) {
      reads << section + u'/' + key;
      return config.value(section + u'/' + key);
    },
                               [](const QString& text) -> QString { return text.mid(4, text.size() - 5); });
    FastcodeRecord::setWriteSources(
        [this](const QString& key, const QString& section, const QString& value) {
          config.insert(section + u'/' + key, value);
          writes << section + u'/' + key;
          return true;
        },
        [](const QString& clear) -> QString { return u"enc("_s + clear + u")"_s; },
        [this] { return services->account; });
    vm = std::make_unique<HomeViewModel>();
    QObject::connect(vm.get(), &HomeViewModel::changed, [this] { ++notified; });
  }
  void TearDown() override {
    vm->dispose();
    vm.reset();
    FastcodeRecord::setSources({}, {});
    FastcodeRecord::setWriteSources({}, {}, {});
    HomeFcHistoryServices::install(nullptr);
    HomeServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }

  bool control(const QString& fastcode, std::optional<QString> code = std::nullopt, qint64 type = 0) {
    return awaitTask(history::setFastcodeCtrl(*vm, fastcode, type, std::move(code)));
  }
  QList<HistoryRecordInfo> stored() { return awaitTask(FastcodeRecord::getHistoryRecordList(false, false)); }
  QJsonObject codeRecord(const QString& fastcode) const {
    return QJsonDocument::fromJson(QByteArray::fromBase64(config.value(u"fastcode_info_record/"_s + fastcode).toLatin1()))
        .object();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'000);
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<RecordingFcHistoryServices> services = std::make_shared<RecordingFcHistoryServices>();
  std::unique_ptr<HomeViewModel> vm;
  QHash<QString, QString> config;
  QStringList reads;
  QStringList writes;
  int notified = 0;
};

}  // namespace

TEST_F(HomeFcHistoryTest, ARemoteControlIsRecordedWithItsCodeAndCountedAgain) {
  services->remarks.insert(u"k123456789"_s, u"office"_s);
  EXPECT_TRUE(control(u"123456789"_s, u"ab12"_s, 0));
  ASSERT_EQ(vm->fcHistoryList.size(), 1);
  const HistoryRecordInfo& entry = vm->fcHistoryList.first();
  EXPECT_EQ(entry.sFastCode, u"123456789"_s);
  EXPECT_EQ(entry.sRemark, u"office"_s);
  EXPECT_EQ(entry.nControlCount, 1);
  EXPECT_EQ(entry.sortTimestamp, 1'000);
  EXPECT_EQ(entry.visitCode, u"ab12"_s);
  EXPECT_EQ(codeRecord(u"123456789"_s).value(u"sVerifyCode"_s).toString(), u"enc(ab12)"_s);
  EXPECT_EQ(services->calls, QStringList{u"updateCheckCode 123456789 ab12"_s});
  EXPECT_GE(notified, 1);

  clock->advance(5);
  EXPECT_TRUE(control(u"123456789"_s, u"ab12"_s));
  ASSERT_EQ(stored().size(), 1);
  EXPECT_EQ(vm->fcHistoryList.first().nControlCount, 2);
  EXPECT_EQ(vm->fcHistoryList.first().sortTimestamp, 1'005);

  // The feature index becomes the control kind of that feature.
  EXPECT_TRUE(control(u"222222222"_s, std::nullopt, 5));
  EXPECT_EQ(vm->fcHistoryList.first().sFastCode, u"222222222"_s);
}

TEST_F(HomeFcHistoryTest, WithoutACodeOrAnIdLessIsTouched) {
  EXPECT_TRUE(control(u"123456789"_s));
  EXPECT_FALSE(config.contains(u"fastcode_info_record/123456789"_s));
  EXPECT_TRUE(services->calls.isEmpty());
  writes.clear();
  EXPECT_FALSE(control(QString(), u"ab12"_s));
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(HomeFcHistoryTest, DeletingHidesTheEntryAndForgetsBothCodes) {
  ASSERT_TRUE(control(u"123456789"_s, u"ab12"_s));
  ASSERT_TRUE(control(u"555555555"_s));
  services->calls.clear();
  awaitTask(history::removeFastcodeHistroy(*vm, vm->fcHistoryList.last()));
  ASSERT_EQ(vm->fcHistoryList.size(), 1);
  EXPECT_EQ(vm->fcHistoryList.first().sFastCode, u"555555555"_s);
  EXPECT_EQ(stored().size(), 2);
  const QJsonObject code = codeRecord(u"123456789"_s);
  EXPECT_EQ(code.value(u"sAccount"_s).toString(), QString());
  EXPECT_EQ(code.value(u"sVerifyCode"_s).toString(), QString());
  EXPECT_FALSE(code.contains(u"extend"_s));
  EXPECT_EQ(services->calls, QStringList{u"setVisitCode k123456789 "_s});

  // A later remote control shows it again with the old count and one more.
  ASSERT_TRUE(control(u"123456789"_s));
  EXPECT_EQ(vm->fcHistoryList.first().sFastCode, u"123456789"_s);
  EXPECT_EQ(vm->fcHistoryList.first().nControlCount, 2);
}

TEST_F(HomeFcHistoryTest, ACodeTypedWhenAddingADeviceGoesUnderTheBareIdWithoutTakingAnotherAccountsPlace) {
  history::setVerifyCode(u" k123 456 789 "_s, u" c1 "_s);
  EXPECT_EQ(codeRecord(u"123456789"_s).value(u"sVerifyCode"_s).toString(), u"enc(c1)"_s);
  EXPECT_EQ(services->calls, QStringList{u"setVisitCode 123456789 c1"_s});

  // bob holds the partner's top-level code; alice's goes under "extend" and reads back as hers.
  services->calls.clear();
  awaitTask(FastcodeRecord::setVerifyCode(u"bob"_s, u"777777777"_s, u"b1"_s, true));
  history::setVerifyCode(u"777777777"_s, u"a1"_s);
  const QJsonObject record = codeRecord(u"777777777"_s);
  EXPECT_EQ(record.value(u"sAccount"_s).toString(), u"bob"_s);
  EXPECT_TRUE(record.value(u"extend"_s).toObject().contains(u"alice"_s));
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"777777777"_s), u"a1"_s);

  writes.clear();
  history::setVerifyCode(u"k"_s, u"c"_s);
  history::setVerifyCode(u"123"_s, u"  "_s);
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(HomeFcHistoryTest, TwoControlsInTheSameTurnKeepBothEntries) {
  QCoro::Task<bool> first = history::setFastcodeCtrl(*vm, u"111111111"_s, 0, std::nullopt);
  QCoro::Task<bool> second = history::setFastcodeCtrl(*vm, u"222222222"_s, 0, std::nullopt);
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_TRUE(awaitTask(std::move(second)));
  EXPECT_EQ(stored().size(), 2);
}

TEST_F(HomeFcHistoryTest, ARemarkRefreshKeepsHiddenEntriesAndWritesNothingWithoutAChange) {
  ASSERT_TRUE(control(u"111111111"_s));
  ASSERT_TRUE(control(u"222222222"_s));
  ASSERT_TRUE(control(u"222222222"_s));
  awaitTask(history::removeFastcodeHistroy(*vm, vm->fcHistoryList.first()));
  ASSERT_EQ(vm->fcHistoryList.size(), 1);

  writes.clear();
  history::refreshHistoryRemark(*vm, vm->fcHistoryList);
  EXPECT_TRUE(writes.isEmpty());

  services->remarks.insert(u"k111111111"_s, u"office"_s);
  history::refreshHistoryRemark(*vm, vm->fcHistoryList);
  EXPECT_EQ(writes, QStringList{u"history_record_info/alice"_s});
  EXPECT_EQ(vm->fcHistoryList.first().sRemark, u"office"_s);
  const QList<HistoryRecordInfo> all = stored();
  ASSERT_EQ(all.size(), 2);
  const auto hidden = std::find_if(all.begin(), all.end(), [](const auto& r) { return r.sFastCode == u"222222222"_s; });
  ASSERT_NE(hidden, all.end());
  EXPECT_FALSE(hidden->bShow);
  EXPECT_EQ(hidden->nControlCount, 2);

  // A partner's remark change reaches only its own stored entry; an unknown partner gets none.
  services->remarks.insert(u"k222222222"_s, u"lab"_s);
  auto host = VNHost::fromRecentFastCodeJson(u"222222222"_s, QCborMap());
  awaitTask(history::setFastcodeHistroyRemark(*vm, host));
  EXPECT_EQ(stored().first().sFastCode, u"222222222"_s);
  EXPECT_EQ(stored().first().sRemark, u"lab"_s);
  writes.clear();
  awaitTask(history::setFastcodeHistroyRemark(*vm, VNHost::fromRecentFastCodeJson(u"999999999"_s, QCborMap())));
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(HomeFcHistoryTest, LoadsOncePerSignInAndOnlyWithTheLinkUp) {
  ASSERT_TRUE(control(u"111111111"_s));
  vm->resetFcHistory();
  services->connected = false;
  reads.clear();
  history::loadHistoryByLogin(*vm);
  EXPECT_FALSE(vm->fcHistoryLoaded);
  EXPECT_TRUE(reads.isEmpty());

  // The link's "connected" status loads through the home services' hook.
  HomeServices::install(nullptr);
  HomeServices::instance().loadFcHistory(*vm);
  EXPECT_TRUE(vm->fcHistoryLoaded);
  EXPECT_EQ(vm->fcHistoryList.size(), 1);

  services->connected = true;
  reads.clear();
  history::loadHistoryByLogin(*vm);
  EXPECT_TRUE(reads.isEmpty());

  vm->resetFcHistory();
  EXPECT_TRUE(vm->fcHistoryList.isEmpty());
  history::loadHistoryByLogin(*vm);
  EXPECT_TRUE(vm->fcHistoryLoaded);
  EXPECT_EQ(vm->fcHistoryList.size(), 1);
}

TEST_F(HomeFcHistoryTest, TappingAnEntryFillsThePartnerFields) {
  HistoryRecordInfo entry;
  entry.sFastCode = u"123456789"_s;
  entry.visitCode = u"c9"_s;
  const int before = notified;
  history::onTapHistoryRecord(*vm, entry);
  EXPECT_EQ(vm->inputFastcode, u"123456789"_s);
  EXPECT_EQ(vm->inputFastcodeShow, u"123 456 789"_s);
  EXPECT_EQ(vm->inputViCode, u"c9"_s);
  ASSERT_TRUE(vm->tappedHistoryRecord);
  EXPECT_EQ(notified, before + 1);
  history::onTapHistoryRecord(*vm, std::nullopt);
  EXPECT_FALSE(vm->tappedHistoryRecord);
  EXPECT_EQ(notified, before + 1);
}

TEST(HomeFcControl, TypedIdsAreCleanedAndGrouped) {
  HomeViewModel& vm = HomeViewModel::share();
  const QList<std::tuple<QString, QString, QString>> cases{
      {u"1234"_s, u"1234"_s, u"123 4"_s},
      {u"12a3"_s, u"123"_s, u"123"_s},
      {u"12345678901"_s, u"12345678901"_s, u"123 456 7890"_s},
      {u" 123 456 789 "_s, u"123456789"_s, u"123 456 789"_s},
      {QString(), QString(), QString()},
  };
  for (const auto& [typed, digits, shown] : cases) {
    ExtensionHomeFcControllViewModel::changeInputFastcodeNotNotify(vm, typed);
    EXPECT_EQ(vm.inputFastcode, digits) << typed.toStdString();
    EXPECT_EQ(vm.inputFastcodeShow, shown) << typed.toStdString();
  }
}
