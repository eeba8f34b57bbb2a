// HostStore over real files: corrupt files, the personal key, the all-or-nothing key update, the
// account's host configuration and "config.ini".

#include <QtCore/QFileInfo>

#include "host_store_fixture.h"
#include "global.h"
#include "usbip_login_info.h"

using namespace Qt::Literals::StringLiterals;
using namespace host_store_test;
using vn::test::awaitTask;

namespace {

// Gives a record with the defaults of a new one and only the name set, so a test can recognise its
// own write by that name.
std::shared_ptr<HostStoreModel> named(const QString& sysName) {
  auto model = std::make_shared<HostStoreModel>(HostStoreModel::fromJson({}));
  model->setSysName(sysName);
  return model;
}

TEST_F(HostStoreTest, ARecordIsWrittenUnderTheSignedInAccountAndReadBack) {
  auto model = named(u"admin"_s);
  model->setVisitPwd(u"pw"_s);
  model->desktop().currentFps = 30;
  EXPECT_TRUE(awaitTask(HostStore::setHostDesktopInfo(model, u"123"_s)));
  const QCborMap stored = object(hostFile(u"123"_s));
  EXPECT_EQ(stored.value(u"sysName"_s).toString(), u"admin"_s);
  // The record in memory can hold a personal key, but saving it leaves the field out. That key has
  // its own update function.
  EXPECT_FALSE(stored.contains(u"personalCreditKey"_s));
  // The test never sets this field: the write fills it in, and in a form that does not show the
  // plain id.
  EXPECT_FALSE(stored.value(u"key"_s).toString().isEmpty());
  EXPECT_NE(stored.value(u"key"_s).toString(), u"123"_s);
  // The record is first written to a ".tmp" file next to the real one, and a completed write must
  // leave none behind.
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"123"_s) + u".tmp"_s));

  const HostStoreModel back = awaitTask(HostStore::getHostDesktopInfo(u"123"_s));
  EXPECT_EQ(back.visitPwd(), u"pw"_s);
  EXPECT_EQ(back.desktop().currentFps, 30);
}

TEST_F(HostStoreTest, WithoutAnAccountOrIdNothingIsReadOrCreated) {
  EXPECT_EQ(awaitTask(HostStore::getHostDesktopInfo(u""_s)).desktop().currentFps, 15);
  EXPECT_FALSE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u""_s)));
  // From here on the id is fine but there is no account. Reading gives defaults and writing
  // answers false, and the check at the end shows that not even the accounts folder was made.
  signedIn.reset();
  EXPECT_EQ(awaitTask(HostStore::getHostDesktopInfo(u"123"_s)).sysName(), u""_s);
  EXPECT_FALSE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u"123"_s)));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"D/Pexa/Tarvel/accounts"_s)));
}

TEST_F(HostStoreTest, TheAccountComesFromTheInstalledSourceAndTheHelperModesRecord) {
  HostStore::setAccountNameSource([]() -> QCoro::Task<QString> { co_return u"from-main"_s; });
  EXPECT_TRUE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u"1"_s)));
  EXPECT_TRUE(QFileInfo::exists(hostFile(u"1"_s, u"from-main"_s)));

  // The source installed above is still there, so the file under "helper" shows that the login
  // record goes first in helper mode. Both the mode and the record are global and have to be put
  // back afterwards.
  Global::setRemotePlugin(true);
  UsbIpLoginInfo::current().values.insert(u"accountName"_s, u"helper"_s);
  EXPECT_TRUE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u"1"_s)));
  UsbIpLoginInfo::current().values.remove(u"accountName"_s);
  Global::setRemotePlugin(false);
  EXPECT_TRUE(QFileInfo::exists(hostFile(u"1"_s, u"helper"_s)));
}

TEST_F(HostStoreTest, AFileThatIsNotAnObjectReadsAsDefaultsAndIsNeverOverwritten) {
  // Four ways for a file not to hold an object: another JSON kind, no JSON, a text that is cut
  // off, and a lone space. The last one counts as corrupt, whereas a file of zero bytes counts as
  // no record.
  for (const QByteArray& corrupt : {QByteArray("[1,2]"), QByteArray("abc"), QByteArray("{\"a\":"), QByteArray(" ")}) {
    SCOPED_TRACE(corrupt.toStdString());
    // Without this, a warning logged in an earlier pass would satisfy the checks of the later
    // ones.
    log.clear();
    write(hostFile(u"123456789"_s), corrupt);
    EXPECT_EQ(awaitTask(HostStore::getHostDesktopInfo(u"123456789"_s)).desktop().currentFps, 15);
    EXPECT_FALSE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u"123456789"_s)));
    EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"123456789"_s, u"k"_s)));
    // Both kinds of write were refused, and the bytes are compared to show that the damaged
    // contents are still there as they were.
    EXPECT_EQ(read(hostFile(u"123456789"_s)), corrupt);
    EXPECT_TRUE(log.contains(
        u"warning:[host_store][setHostDesktopInfo] skip write on corrupt host file: ***89(len=9)"_s));
    EXPECT_TRUE(log.contains(
        u"warning:[host_store][updatePersonalCreditKeys] skip corrupt host file: ***89(len=9)"_s));
  }
  EXPECT_TRUE(console.first().startsWith(u"get host1=***89(len=9)"_s)) << console.join(u'\n').toStdString();
  // An empty file is no record, and is written.
  write(hostFile(u"5"_s), "");
  EXPECT_TRUE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u"5"_s)));
}

TEST_F(HostStoreTest, ARecordWriteNeverChangesThePersonalKey) {
  ASSERT_TRUE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"7"_s, u"key-one"_s)));
  // The key is kept in its stored form, because the checks below are about the file's text staying
  // the same. It differs from "key-one", so it is not stored in plain.
  const QCborValue storedKey = object(hostFile(u"7"_s)).value(u"personalCreditKey"_s);
  ASSERT_TRUE(storedKey.isString());
  EXPECT_NE(storedKey.toString(), u"key-one"_s);
  // The record in memory holds another key, and none at all: the file's stays.
  auto model = std::make_shared<HostStoreModel>(HostStoreModel::fromJson(ordered(R"({"personalCreditKey":"other"})")));
  // The name changes with every pass, from "n0" to "n2". It proves that the writes really took
  // place, so an unchanged key is not merely the result of nothing being written.
  for (int i = 0; i < 3; ++i) {
    model->setSysName(u"n"_s + QString::number(i));
    ASSERT_TRUE(awaitTask(HostStore::setHostDesktopInfo(model, u"7"_s)));
    EXPECT_EQ(object(hostFile(u"7"_s)).value(u"personalCreditKey"_s), storedKey);
  }
  EXPECT_EQ(object(hostFile(u"7"_s)).value(u"sysName"_s).toString(), u"n2"_s);
  EXPECT_EQ(awaitTask(HostStore::getPersonalCreditKey(u"a"_s, u"7"_s)), u"key-one"_s);

  // A file without a key never gains one from a record.
  ASSERT_TRUE(awaitTask(HostStore::setHostDesktopInfo(model, u"8"_s)));
  EXPECT_FALSE(object(hostFile(u"8"_s)).contains(u"personalCreditKey"_s));
}

TEST_F(HostStoreTest, KeyUpdatesKeepEveryOtherFieldAndAnEmptyKeyRemoves) {
  // The record type has no field called "unknown". It survives only if the key update changes the
  // stored map itself; going through the model would drop it.
  write(hostFile(u"9"_s), R"({"sysName":"u","unknown":{"z":[1]},"visitType":2})");
  ASSERT_TRUE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"9"_s, u"k9"_s)));
  QCborMap stored = object(hostFile(u"9"_s));
  EXPECT_EQ(stored.value(u"unknown"_s), ordered(R"({"z":[1]})"));
  EXPECT_EQ(stored.value(u"visitType"_s).toInteger(), 2);
  // No value and an empty text both mean removal. The key is set again in each pass so that there
  // is something to remove, and the exact bytes show that the other fields also keep their order.
  for (const std::optional<QString>& removal : {std::optional<QString>(), std::optional<QString>(u""_s)}) {
    ASSERT_TRUE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"9"_s, u"k9"_s)));
    ASSERT_TRUE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"9"_s, removal)));
    EXPECT_EQ(read(hostFile(u"9"_s)), R"({"sysName":"u","unknown":{"z":[1]},"visitType":2})");
  }
  EXPECT_EQ(awaitTask(HostStore::getPersonalCreditKey(u"a"_s, u"9"_s)), std::nullopt);
}

TEST_F(HostStoreTest, AFailedSecondWriteLeavesTheFirstFileAsItWas) {
  write(hostFile(u"1"_s), R"({"sysName":"first"})");
  const QByteArray before = read(hostFile(u"1"_s));
  // A folder in the place of the second host's temporary file makes that write fail, while the
  // first host's file can be written as usual.
  QDir().mkpath(hostFile(u"2"_s) + u".tmp"_s);
  // One failure makes the whole update fail, and the first host's file has to be as it was before,
  // without the new key.
  EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKeys(u"a"_s, {{u"1"_s, u"k1"_s}, {u"2"_s, u"k2"_s}})));
  EXPECT_EQ(read(hostFile(u"1"_s)), before);
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"2"_s)));

  // A file the failed update created is removed again.
  QFile::remove(hostFile(u"1"_s));
  EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKeys(u"a"_s, {{u"1"_s, u"k1"_s}, {u"2"_s, u"k2"_s}})));
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"1"_s)));
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"1"_s) + u".tmp"_s));

  // Only the obstacle is removed. The same update now succeeds, so the two failures above came
  // from the folder and not from the ids or keys.
  QDir(hostFile(u"2"_s) + u".tmp"_s).removeRecursively();
  EXPECT_TRUE(awaitTask(HostStore::updatePersonalCreditKeys(u"a"_s, {{u"1"_s, u"k1"_s}, {u"2"_s, u"k2"_s}})));
  EXPECT_EQ(awaitTask(HostStore::getPersonalCreditKey(u"a"_s, u"2"_s)), u"k2"_s);
}

TEST_F(HostStoreTest, KeyOperationsRefuseNamesThatAreNoFolderName) {
  // The text is made of plain digits, so its length is the only thing that can get it refused.
  const QString tooLong(129, u'1');
  // Account and id both become part of a path, so each bad name is tried in both places. With
  // names such as ".." or "a/b", the path would lead out of the intended folder.
  for (const QString& bad : {u""_s, u"."_s, u".."_s, u"a/b"_s, u"a\\b"_s, tooLong}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, bad, u"k"_s)));
    EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKey(bad, u"1"_s, u"k"_s)));
    EXPECT_EQ(awaitTask(HostStore::getPersonalCreditKey(u"a"_s, bad)), std::nullopt);
    EXPECT_EQ(awaitTask(HostStore::getPersonalCreditKey(bad, u"1"_s)), std::nullopt);
  }
  EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKeys(u"a"_s, {})));
  // One bad id refuses the whole update before any file is touched.
  EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKeys(u"a"_s, {{u"1"_s, u"k"_s}, {u".."_s, u"k"_s}})));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"D"_s)));
}

TEST_F(HostStoreTest, KeysThatCannotBeEncipheredOrDecipheredAreRefused) {
  // An empty answer from the core counts as a failed encryption. No file may be made from it,
  // because an empty key would look like a removed one.
  ASSERT_TRUE(scriptCore(u"Encrypt"_s, QJsonArray{u""_s}));
  EXPECT_FALSE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"12345"_s, u"k"_s)));
  EXPECT_TRUE(log.contains(u"warning:[host_store][updatePersonalCreditKeys] encrypt failed: ***45(len=5)"_s));
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"12345"_s)));

  ASSERT_TRUE(awaitTask(HostStore::updatePersonalCreditKey(u"a"_s, u"12345"_s, u"k"_s)));
  // Only this one answer is scripted as null. The stored key is there, but the caller gets the
  // same std::nullopt as for a missing one; the warning in the log is what tells the two apart.
  ASSERT_TRUE(scriptCore(u"Decrypt"_s, QJsonArray{QJsonValue()}));
  EXPECT_EQ(awaitTask(HostStore::getPersonalCreditKey(u"a"_s, u"12345"_s)), std::nullopt);
  EXPECT_TRUE(log.contains(u"warning:[host_store] personal credit key decrypt failed: ***45(len=5)"_s));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"12345"_s)) << line.toStdString();
}

TEST_F(HostStoreTest, TheMaskShowsTheLastTwoCharactersAndTheLength) {
  EXPECT_EQ(HostStore::_maskRemoteId(u"12345"_s), u"***45(len=5)"_s);
  // Two characters are the whole id, so showing the last two would hide nothing. Such a short id
  // gives its length alone.
  EXPECT_EQ(HostStore::_maskRemoteId(u"12"_s), u"***(len=2)"_s);
  EXPECT_EQ(HostStore::_maskRemoteId(u""_s), u"***(len=0)"_s);
}

TEST_F(HostStoreTest, TheAccountHostConfigurationReadsDefaultsUntilWritten) {
  // Reading a configuration that was never written gives defaults and logs the missing file, with
  // the account masked to its first and last two letters.
  const AccountHostConfigModel none = awaitTask(HostStore::getAccountHostConfig(u"alice"_s));
  EXPECT_EQ(none.serverLineByRemoteId(u"1"_s), 0);
  EXPECT_TRUE(log.contains(
      u"error:[host_store][_getAccountHostConfigMap] get al***ce host config file error: file does not exist"_s));
  AccountHostConfigModel config = none;
  config.setServerLineByRemoteId(u"1"_s, 3);
  EXPECT_TRUE(awaitTask(HostStore::setAccountHostConfig(config, u"alice"_s)));
  EXPECT_EQ(awaitTask(HostStore::getAccountHostConfig(u"alice"_s)).serverLineByRemoteId(u"1"_s), 3);
  EXPECT_FALSE(awaitTask(HostStore::setAccountHostConfig(config, u""_s)));
  EXPECT_EQ(awaitTask(HostStore::getAccountHostConfig(u""_s)).serverLineByRemoteId(u"1"_s), 0);
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"alice"_s)) << line.toStdString();

  // The rule for host files holds here too: contents that are not an object read as defaults, and
  // the reading leaves the file as it is.
  write(hostConfigFile(u"alice"_s), "[1]");
  EXPECT_EQ(awaitTask(HostStore::getAccountHostConfig(u"alice"_s)).serverLineByRemoteId(u"1"_s), 0);
  EXPECT_EQ(read(hostConfigFile(u"alice"_s)), "[1]");
}

TEST_F(HostStoreTest, LeavingAnAccountDeletesItsHostFilesOnly) {
  ASSERT_TRUE(awaitTask(HostStore::setHostDesktopInfo(named(u"x"_s), u"1"_s)));
  ASSERT_TRUE(awaitTask(HostStore::setAccountHostConfig(AccountHostConfigModel::fromJson({}), u"a"_s)));
  HostStore::deleteControlInfoWithAccount(u"a"_s);
  // The call gives nothing to await, so the queue has to run dry before the folder can be expected
  // to be gone.
  StoreIoQueue::share().waitForIdle();
  EXPECT_FALSE(QFileInfo::exists(hostsDir()));
  EXPECT_TRUE(QFileInfo::exists(hostConfigFile()));
  HostStore::deleteControlInfoWithAccount(u""_s);
}

TEST(HostStoreInstallConfigTest, TheKeyIsTakenFromTheBaseSectionOnly) {
  vn::test::RecordingLogger log;
  QTemporaryDir dir;
  const QString path = dir.filePath(u"config.ini"_s);
  // Every call replaces the whole file, so each case stands alone and nothing from a longer
  // earlier text is left at the end.
  const auto valueOf = [&](const QByteArray& content, const QString& key) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    return HostStore::readInstallConfigValue(path, key);
  };
  // The value under [Other] is passed over, the section name matches in any case, and the spaces
  // around the name and the value are dropped.
  EXPECT_EQ(valueOf("[Other]\naccount=x\n[BASE]\n; c\naccount = y\n", u"account"_s), u"y"_s);
  // The first line with the key decides. Its value is empty, so the answer is nothing, and the "z"
  // further down is not looked at.
  EXPECT_EQ(valueOf("[base]\r\naccount=\r\naccount=z\r\n", u"account"_s), std::nullopt);
  EXPECT_EQ(valueOf("[base]\nmacaddress=00-11\n", u"account"_s), std::nullopt);
  // A line before the first section belongs to none and does not count. The commented line and the
  // one without a name are skipped, and the key matches in any case.
  EXPECT_EQ(valueOf("account=top\n[base]\n#account=hash\n=nokey\nACCOUNT=Upper\n", u"account"_s), u"Upper"_s);
  // Only the first equals sign separates the name from the value, so the second one stays part of
  // the value.
  EXPECT_EQ(valueOf("[base]\naccount=a=b\n", u"account"_s), u"a=b"_s);
  EXPECT_EQ(HostStore::readInstallConfigValue(dir.filePath(u"missing.ini"_s), u"account"_s), std::nullopt);
}

}  // namespace
