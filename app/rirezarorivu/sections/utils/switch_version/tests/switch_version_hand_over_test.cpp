#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include "await_task.h"
#include "switch_version_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SwitchVersionHandOverTest : public SwitchVersionFixture {
 protected:
  void SetUp() override {
    SwitchVersionFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    hostsDir = dir.path();
  }
  void writeHost(const QString& name, const QJsonObject& host) {
    QDir().mkpath(QFileInfo(dir.filePath(name)).path());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(host).toJson());
  }
  static QJsonObject host(const QString& key, const QString& visitPwd, const QString& sysName, const QString& sysPwd,
                          const QJsonValue& visitType = 3) {
    const auto controlled = [](const QString& text) { return text.isEmpty() ? QString() : QString(u"C("_s + text + u")"_s); };
    return QJsonObject{{u"key"_s, controlled(key)},
                       {u"visitPwd"_s, controlled(visitPwd)},
                       {u"visitType"_s, visitType},
                       {u"isRememberPwd"_s, true},
                       {u"sysName"_s, sysName},
                       {u"sysPwd"_s, controlled(sysPwd)}};
  }
  // The decoded record written for `key`; empty when none was written.
  QJsonObject recordOf(const QString& key) const {
    for (const QString& write : writes) {
      const QString prefix = u"host_info_record/"_s + key + u"="_s;
      if (write.startsWith(prefix)) {
        return QJsonDocument::fromJson(QByteArray::fromBase64(write.mid(prefix.size()).toLatin1())).object();
      }
    }
    return {};
  }
  bool handOver() { return vn::test::awaitTask(SwitchVersion::instance().startSwitchVersion()); }

  QTemporaryDir dir;
};

TEST_F(SwitchVersionHandOverTest, TheAccountGoesIntoTheBaseSectionInOrder) {
  EXPECT_TRUE(handOver());
  EXPECT_EQ(steps, QStringList{u"cloud disk off"_s});
  EXPECT_EQ(writes, (QStringList{u"base/login_type=1"_s, u"base/access_token=E(at)"_s, u"base/refresh_token=E(rt)"_s,
                                 u"base/expire_time=2592000"_s, u"base/last_account=alice"_s,
                                 u"base/auto_account=alice"_s, u"base/autologin=1"_s}));
}

TEST_F(SwitchVersionHandOverTest, MissingValuesAreHandedOverEmpty) {
  const QList<std::pair<QString, QString>> types{
      {u"admin-wechat"_s, u"3"_s}, {u"admin-mobile"_s, u"2"_s}, {u"admin-code"_s, u"1"_s}, {u"password"_s, u"0"_s}};
  for (const auto& [type, value] : types) {
    writes.clear();
    loginType = type;
    handOver();
    EXPECT_EQ(writes.first(), u"base/login_type="_s + value);
  }
  writes.clear();
  tokens.clear();
  finalName.reset();
  autoLogin = false;
  handOver();
  EXPECT_EQ(writes.mid(1), (QStringList{u"base/access_token="_s, u"base/refresh_token="_s, u"base/expire_time="_s,
                                        u"base/last_account="_s, u"base/auto_account="_s, u"base/autologin=0"_s}));
}

TEST_F(SwitchVersionHandOverTest, HostFilesBecomeClassicRecords) {
  writeHost(u"h1/host"_s, host(u"k1"_s, u"visit"_s, u"winuser"_s, u"winpass"_s));
  writeHost(u"h2/host"_s, host(u"k2"_s, u"visit2"_s, QString(), QString()));
  writeHost(u"h3/host"_s, host(u"k3"_s, QString(), u"winuser"_s, QString(), u"2"_s));
  writeHost(u"h4/host"_s, host(u"k4"_s, QString(), QString(), QString()));  // nothing to hand over
  QJsonObject incomplete = host(u"k5"_s, u"v"_s, QString(), QString());
  incomplete.remove(u"isRememberPwd"_s);
  writeHost(u"h5/host"_s, incomplete);
  writeHost(u"h6/broken"_s, {});
  QFile broken(dir.filePath(u"h6/broken"_s));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("{not json");
  broken.close();

  EXPECT_TRUE(handOver());
  EXPECT_EQ(recordOf(u"k1"_s), (QJsonObject{{u"sVerifyCode"_s, u"E(winpass)"_s}, {u"sWindowsAcount"_s, u"E(winuser)"_s},
                                            {u"bUsePwd"_s, true}, {u"LoginType"_s, 0}}));
  EXPECT_EQ(recordOf(u"k2"_s), (QJsonObject{{u"sVerifyCode"_s, u"E(visit2)"_s}, {u"bUsePwd"_s, true}, {u"LoginType"_s, 1}}));
  EXPECT_EQ(recordOf(u"k3"_s), (QJsonObject{{u"bUsePwd"_s, true}, {u"LoginType"_s, 2}}));
  EXPECT_TRUE(recordOf(u"k4"_s).isEmpty());
  EXPECT_TRUE(recordOf(u"k5"_s).isEmpty());
  EXPECT_EQ(SwitchVersion::instance().hostRecords().size(), 3);
  EXPECT_EQ(log.matching(u"error:[switch_version] [getFileContent] skip broken: "_s).size(), 1);
  // The host records come after the base section.
  EXPECT_TRUE(writes.at(7).startsWith(u"host_info_record/"_s));
}

TEST_F(SwitchVersionHandOverTest, TheLastFileWithAKeyWinsAndVisitTypesAreRead) {
  writeHost(u"a/host"_s, host(u"same"_s, QString(), u"u"_s, QString(), 4.7));
  writeHost(u"b/host"_s, host(u"same"_s, QString(), u"u"_s, QString(), u"x"_s));
  handOver();
  EXPECT_EQ(recordOf(u"same"_s).value(u"LoginType"_s).toInt(), 0) << "the text \"x\" counts as 0";
  EXPECT_EQ(SwitchVersion::instance().hostRecords().size(), 1);
  EXPECT_EQ(SwitchVersion::classicHostRecord(host(u"k"_s, QString(), u"u"_s, QString(), 4.7))->value(u"LoginType"_s).toInt(), 4);
}

TEST_F(SwitchVersionHandOverTest, ADroppedValueMakesTheHandOverFail) {
  configLanded = false;
  EXPECT_FALSE(handOver());
  EXPECT_EQ(log.matching(u"warning:[switch_version] [startSwitchVersion] not handed over: base/access_token"_s).size(), 1);
  // No value or secret reaches the log.
  EXPECT_TRUE(log.matching(u"E(at)"_s).isEmpty());
}

}  // namespace
