// The authorisation model's kept keys in a real account base file, its utilities, the link to
// the first-authorisation dialog and the tracking reporter.

#include <stdexcept>

#include "account_local_fixture.h"
#include "credit_app_auth_model.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

using vn::test::awaitTask;

namespace {

class CreditKeysTest : public account_test::AccountLocalTest {
 protected:
  void SetUp() override {
    AccountLocalTest::SetUp();
    account = VNAccount::fromAuth(token(), u"a"_s);
    CreditAppAuthServices services;
    services.currentAccount = [this] { return account; };
    services.savedAccount = [this](QString name) -> QCoro::Task<std::shared_ptr<VNAccount>> {
      co_return name == u"other"_s ? other : std::shared_ptr<VNAccount>();
    };
    model().setServices(std::move(services));
  }
  void TearDown() override {
    model().setServices({});
    AccountLocalTest::TearDown();
  }
  static CreditAppAuthModel& model() { return CreditAppAuthModel::_instance(); }
  void save(const QMap<QString, QString>& keys) { awaitTask(model().saveCreditPublicKey(keys)); }

  std::shared_ptr<VNAccount> account;
  std::shared_ptr<VNAccount> other;
};

TEST_F(CreditKeysTest, KeysMergePerHostAndAreSealedInTheFile) {
  save({{u"123"_s, u"key-one"_s}, {u"456"_s, u"key-two"_s}});
  save({{u"123"_s, u""_s}});
  EXPECT_EQ(model().getCreditPublicKey(u"456"_s), u"key-two"_s);
  EXPECT_EQ(model().getCreditPublicKey(u"123"_s), u""_s);
  EXPECT_EQ(model().getCreditPublicKey(u"789"_s), u""_s);
  save({});
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"456"_s, u"key-two"_s}}));

  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [saveCreditPublicKey] save public key: {\"123\":\"[HIDDEN]\",\"456\":\"[HIDDEN]\"}"_s))
      << log.lines().join(u'\n').toStdString();
  EXPECT_FALSE(log.contains(u"key-one"_s));
  EXPECT_FALSE(log.contains(u"key-two"_s));
  const QByteArray file = readBase(u"a"_s);
  ASSERT_FALSE(file.isEmpty());
  EXPECT_FALSE(file.contains("key-one"));
  EXPECT_FALSE(file.contains("key-two"));

  // The file read back by a later start keeps the key.
  const auto loaded = awaitTask(VNAccount::_loadFromLocalFile(baseOf(u"a"_s)));
  ASSERT_TRUE(loaded);
  account = loaded;
  EXPECT_EQ(model().getCreditPublicKey(u"456"_s), u"key-two"_s);
}

TEST_F(CreditKeysTest, DamagedKeptMapsReadAsEmpty) {
  account->setLocalData(u"localCreditPublicKey"_s, u"{not json"_s);
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [_jsonDecodeStrToMap] decode error: "_s));
  log.clear();
  account->setLocalData(u"localCreditPublicKey"_s, u"[\"123\"]"_s);
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_FALSE(log.contains(u"decode error"_s));
  // The next save replaces the damaged text.
  save({{u"9"_s, u"k9"_s}});
  EXPECT_EQ(model().getCreditAllPublicKey(), (QMap<QString, QString>{{u"9"_s, u"k9"_s}}));
  EXPECT_EQ(CreditAppAuthModel::_jsonDecodeStrToMap(u"{\"1\":null,\"2\":5}"_s),
            (QMap<QString, QString>{{u"1"_s, u""_s}, {u"2"_s, u"5"_s}}));
}

TEST_F(CreditKeysTest, WithoutAnAccountReadsAreEmptyAndWritesDoNothing) {
  account.reset();
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_FALSE(model().getCreditSignature().has_value());
  save({{u"1"_s, u"k"_s}});
  awaitTask(model().saveCreditSignature(u"s"_s));
  EXPECT_TRUE(readBase(u"a"_s).isEmpty());
}

TEST_F(CreditKeysTest, DeletingKeysOfTheCurrentOrANamedAccount) {
  awaitTask(model().saveCreditSignature(u"signature-x"_s));
  save({{u"1"_s, u"k"_s}});
  EXPECT_EQ(model().getCreditSignature(), u"signature-x"_s);
  awaitTask(model().deleteCreditLocalKeys());
  EXPECT_FALSE(model().getCreditSignature().has_value());
  EXPECT_TRUE(model().getCreditAllPublicKey().isEmpty());
  EXPECT_FALSE(baseObject(u"a"_s).contains(u"localCreditPublicKey"_s));

  other = VNAccount::fromAuth(token(), u"other"_s);
  other->setLocalData(u"localCreditSignature"_s, u"s2"_s);
  awaitTask(model().deleteCreditLocalKeys(u"other"_s));
  EXPECT_FALSE(other->localCreditSignature().has_value());
  awaitTask(model().deleteCreditLocalKeys(u"nobody"_s));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [deleteCreditLocalKeys] account not found: nobody"_s));
}

TEST(CreditUtilsTest, ControlledDesktopFromTheSessionList) {
  struct Row {
    const char* name;
    std::optional<QString> sessions;
    bool controlled;
  };
  const QList<Row> rows{
      {"rdp session", u"[{\"plugin\":\"rdp\"}]"_s, true},
      {"desktop session", u"[{\"plugin\":\"file\"},{\"plugin\":\"desktop\"}]"_s, true},
      {"file and camera only", u"[{\"plugin\":\"file\"},{\"plugin\":\"camera\"}]"_s, false},
      {"null", u"null"_s, false},
      {"empty", u""_s, false},
      {"not a list", u"{\"plugin\":\"rdp\"}"_s, false},
      {"not json", u"rdp, desktop"_s, false},
      {"link down", std::nullopt, false},
      {"elements not objects", u"[\"rdp\", 5]"_s, false},
  };
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CreditAppAuthServices services;
    services.controlledSessions = [&row] { return row.sessions; };
    model.setServices(std::move(services));
    EXPECT_EQ(model.isControlledDesktop(), row.controlled);
  }
  model.setServices({});
  EXPECT_THROW(CreditAppAuthModel::_listsDesktopSession(u"rdp"_s), std::invalid_argument);
}

TEST(CreditOverlayTest, AttachReplaysTheKeptStatusUntilCleared) {
  CreditQrOverlayController controller;
  QStringList seen;
  const auto attach = [&] {
    controller.attach([&](const QString& name) { seen << u"name "_s + name; },
                      [&](DeviceCode code, bool ok, const QString& message) {
                        seen << u"status "_s + QString::number(static_cast<int>(code)) + (ok ? u" ok "_s : u" no "_s) + message;
                      },
                      [&] { seen << u"overlay"_s; });
  };
  controller.setAuthorizedDeviceName(u"x"_s);  // nobody attached: dropped
  controller.setHasAppAuthDevice(DeviceCode::noAppAuthDevice, false, u"m"_s);
  attach();
  EXPECT_EQ(seen, QStringList{u"status 1 no m"_s});
  controller.setAuthorizedDeviceName(u"phone"_s);
  controller.showOverlay();
  controller.detach();
  controller.showOverlay();
  attach();
  EXPECT_EQ(seen, (QStringList{u"status 1 no m"_s, u"name phone"_s, u"overlay"_s, u"status 1 no m"_s}));
  controller.detach();
  controller.clearDeviceStatus();
  seen.clear();
  attach();
  EXPECT_TRUE(seen.isEmpty());
}

TEST(CreditTrackingTest, PagesFollowTheActionAndTheBindAction) {
  QStringList sent;
  CreditAuthTracking tracking([&](const QString& page, const QString& action, const QString& value) {
    sent << page + u'|' + action + u'|' + value;
  });
  tracking.setBindAction(PersonalCreditBindAction::personalCreditBindSetting);
  tracking.send(u"修改验证方式"_s, u"v"_s);
  tracking.toggle(u"免密"_s, true);
  tracking.setBindAction(PersonalCreditBindAction::personalCreditBindAuto);
  tracking.toggle(u"免密"_s, false);
  EXPECT_EQ(sent, (QStringList{u"设置_安全|修改验证方式|v"_s, u"设置_安全_修改验证方式|免密|开启"_s, u"主界面|免密|关闭"_s}));

  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  CreditAuthTracking failing([](const QString&, const QString&, const QString&) { throw std::runtime_error("down"); });
  failing.send(u"a"_s, u"b"_s);
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(log.contains(u"[credit_auth_tracking] reporting failed: down"_s));
}

}  // namespace
