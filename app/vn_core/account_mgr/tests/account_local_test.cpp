// The base file of an account: its keys, the enciphered token, the saved accounts and what a
// malformed or partial file gives.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <stdexcept>

#include "account_local_fixture.h"
#include "extension_history.h"
#include "store_damage_notice.h"
#include "vn_account_local_auth_codec.h"
#include "vn_core_link_base_interface.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;
using vn::test::awaitTask;
using vn::test::StandinHarness;

namespace {

// A map in the text's key order.
QCborMap ordered(const QByteArray& json) { return vn::tool::parseOrderedJson(json)->toMap(); }

std::shared_ptr<VNAccount> load(const QString& file, bool extra = true) {
  return awaitTask(VNAccount::_loadFromLocalFile(file, extra));
}

// An account with a token, the flags, a detail map and a local value.
std::shared_ptr<VNAccount> signedIn(const AuthToken& token) {
  auto account = VNAccount::fromAuth(token, u"a"_s);
  account->setAutoLogin(true);
  account->setLoginType(u"password"_s);
  account->setFinalLoginTime(1700000100);
  account->setDetailMap(ordered(R"({"z":1,"a":{"b":"c"}})"));
  account->setUserMap(cborObject(R"({"account":"a"})"));
  account->setLocalData(u"localHostName"_s, u"my-pc"_s);
  return account;
}

using AccountFileTest = AccountLocalTest;

TEST_F(AccountFileTest, SaveWritesTheKeysInOrderWithTheTokenEnciphered) {
  const AuthToken pair = token();
  auto account = signedIn(pair);
  EXPECT_TRUE(awaitTask(account->_saveToLocal()));

  const QCborMap saved = baseObject(u"a"_s);
  EXPECT_EQ(keysOf(saved), (QStringList{u"name"_s, u"isautologin"_s, u"logintype"_s, u"auth"_s,
                                        u"finallogintime"_s, u"detail"_s, u"user"_s, u"localHostName"_s}));
  EXPECT_EQ(saved.value(u"isautologin"_s).toString(), u"1"_s);
  EXPECT_EQ(saved.value(u"finallogintime"_s).toInteger(), 1700000100);
  // The detail map keeps the back end's order.
  EXPECT_EQ(keysOf(saved.value(u"detail"_s).toMap()), (QStringList{u"z"_s, u"a"_s}));

  const QCborMap auth = saved.value(u"auth"_s).toMap();
  EXPECT_EQ(keysOf(auth), (QStringList{u"format"_s, u"token"_s}));
  EXPECT_EQ(auth.value(u"format"_s).toString(), u"enc_v1"_s);
  const QString plain = QString::fromUtf8(vn::tool::orderedJson(QCborValue(pair.toJson())));
  // Sealed under this installation's key around the core's cipher: the core's built-in key
  // alone does not open it.
  const QString stored = auth.value(u"token"_s).toString();
  ASSERT_TRUE(SecretProtector::isProtected(stored));
  EXPECT_NE(ExtensionEncryptOnString::decrypt(stored), plain);
  EXPECT_EQ(SecretProtector::unprotect(stored), std::optional<QString>(ExtensionEncryptOnString::encrypt(plain)));

  // Neither token is anywhere in the folder.
  EXPECT_EQ(filesContaining(pair.accessToken().toUtf8()), QStringList{});
  EXPECT_EQ(filesContaining(pair.refreshToken().toUtf8()), QStringList{});
  EXPECT_EQ(observer->events, QStringList{u"save a login_success auth"_s});
  // Only this user can read it.
  EXPECT_EQ(QFileInfo(baseOf(u"a"_s)).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(AccountFileTest, WithoutACipherTextTheFileHasNoAuthAndNoTokenInClear) {
  ASSERT_TRUE(StandinHarness::instance().script(u"Encrypt"_s, QJsonArray{u""_s}));
  const AuthToken pair = token();
  EXPECT_TRUE(awaitTask(signedIn(pair)->_saveToLocal(u"token_refresh"_s)));
  const QCborMap saved = baseObject(u"a"_s);
  EXPECT_EQ(saved.value(u"name"_s).toString(), u"a"_s);
  EXPECT_FALSE(saved.contains(u"auth"_s));
  EXPECT_TRUE(log.contains(u"error:[vn_account_local_auth_codec] encode auth failed"_s));
  EXPECT_EQ(filesContaining(pair.refreshToken().toUtf8()), QStringList{});
  EXPECT_EQ(observer->events, QStringList{u"save a token_refresh noauth"_s});

  auto noToken = VNAccount::fromMd5Pwd(u""_s, u"b"_s);
  EXPECT_TRUE(awaitTask(noToken->_saveToLocal()));
  EXPECT_TRUE(log.contains(u"error:[vn_account_local_auth_codec] encode auth failed, authJson is null"_s));
}

TEST_F(AccountFileTest, ASavedAccountLoadsBackWithItsTokenFlagsAndMaps) {
  const AuthToken pair = token();
  awaitTask(signedIn(pair)->_saveToLocal());
  observer->events.clear();

  const auto loaded = load(baseOf(u"a"_s));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->type(), VNAccount::AccountType::auth);
  ASSERT_TRUE(loaded->token().has_value());
  EXPECT_EQ(loaded->token()->refreshToken(), pair.refreshToken());
  EXPECT_EQ(loaded->token()->refreshTtl(), pair.refreshTtl());
  EXPECT_TRUE(loaded->isAutoLogin());
  EXPECT_EQ(loaded->loginType(), u"password"_s);
  EXPECT_EQ(loaded->finalLoginTime(), 1700000100);
  EXPECT_EQ(loaded->detailMap(), ordered(R"({"z":1,"a":{"b":"c"}})"));
  EXPECT_EQ(loaded->serviceMap(), QCborMap());
  EXPECT_EQ(loaded->state(), LoginState::logout);
  EXPECT_EQ(observer->events, QStringList{u"load a auth_token haskey auto token"_s});

  // All five local values come back, null where the file had none, and the next save writes them.
  EXPECT_EQ(loaded->localHostName(), u"my-pc"_s);
  for (const QString& key : {u"fileFlashTransferRemoteId"_s, u"fileFlashTransferEnable"_s, u"localCreditSignature"_s,
                             u"localCreditPublicKey"_s}) {
    EXPECT_TRUE(loaded->localData().contains(key)) << key.toStdString();
  }
  awaitTask(loaded->_saveToLocal());
  const QCborMap again = baseObject(u"a"_s);
  EXPECT_EQ(keysOf(again).mid(keysOf(again).indexOf(u"utils"_s) + 1),
            (QStringList{u"fileFlashTransferRemoteId"_s, u"fileFlashTransferEnable"_s, u"localHostName"_s,
                         u"localCreditSignature"_s, u"localCreditPublicKey"_s}));
  EXPECT_TRUE(again.value(u"fileFlashTransferEnable"_s).isNull());
}

// A file written before the installation key was used holds the core's cipher alone: it still
// loads, and the next save seals it.
TEST_F(AccountFileTest, ATokenOfTheCoresCipherAloneStillLoads) {
  const AuthToken pair = token(u"1702592000"_s);
  const QString cipher =
      ExtensionEncryptOnString::encrypt(QString::fromUtf8(vn::tool::orderedJson(QCborValue(pair.toJson()))));
  writeBase(u"a"_s, R"({"name":"a","isautologin":"1","auth":{"format":"enc_v1","token":")" + cipher.toUtf8() + "\"}}");
  const auto loaded = load(baseOf(u"a"_s));
  ASSERT_TRUE(loaded && loaded->token());
  EXPECT_EQ(loaded->token()->accessToken(), pair.accessToken());
  awaitTask(loaded->_saveToLocal());
  EXPECT_TRUE(SecretProtector::isProtected(baseObject(u"a"_s).value(u"auth"_s).toMap().value(u"token"_s).toString()));
}

TEST_F(AccountFileTest, APlainTokenOfAnEarlierVersionLoadsAndIsEncipheredAtTheNextSave) {
  const AuthToken pair = token(u"1702592000"_s);
  const QByteArray plain = vn::tool::orderedJson(QCborValue(pair.toJson()));
  writeBase(u"a"_s, R"({"name":"a","isautologin":"1","auth":)" + plain + "}");
  const auto loaded = load(baseOf(u"a"_s));
  ASSERT_TRUE(loaded && loaded->token());
  EXPECT_EQ(loaded->type(), VNAccount::AccountType::auth);
  EXPECT_EQ(loaded->token()->accessToken(), pair.accessToken());

  awaitTask(loaded->_saveToLocal(u"auto_login_success"_s));
  EXPECT_EQ(baseObject(u"a"_s).value(u"auth"_s).toMap().value(u"format"_s).toString(), u"enc_v1"_s);
  EXPECT_EQ(filesContaining(pair.refreshToken().toUtf8()), QStringList{});
}

TEST_F(AccountFileTest, AnAuthThatGivesNoTokenLoadsAsAnAccountWithoutValidAuth) {
  const struct {
    const char* what;
    QByteArray auth;
    QString line;
    bool scriptDecryptFailure;
  } cases[] = {
      {"empty token", R"({"format":"enc_v1","token":""})",
       u"error:[vn_account_local_auth_codec] decode auth failed, empty token"_s, false},
      {"decrypt fails", R"({"format":"enc_v1","token":"abcd"})",
       u"error:[vn_account_local_auth_codec] decode auth failed, empty plain json"_s, true},
      {"plain text not JSON", R"({"format":"enc_v1","token":"6e6f"})",
       u"error:[vn_account_local_auth_codec] decode auth failed, invalid json"_s, false},
      {"another installation's key", R"({"format":"enc_v1","token":"vnsec1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})",
       u"error:[vn_account_local_auth_codec] decode auth failed, the installation key does not open it"_s, false},
      {"unknown form", R"({"format":"enc_v9","token":"x"})",
       u"error:[vn_account_local_auth_codec] decode auth failed, invalid format"_s, false},
      {"not a map", R"("text")", u"error:[vn_account_local_auth_codec] decode auth failed, invalid format"_s, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    log.clear();
    observer->events.clear();
    if (row.scriptDecryptFailure) {
      ASSERT_TRUE(StandinHarness::instance().script(u"Decrypt"_s, QJsonArray{QJsonValue()}));
    }
    writeBase(u"a"_s, R"({"name":"a","auth":)" + row.auth + "}");
    const auto loaded = load(baseOf(u"a"_s));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->type(), VNAccount::AccountType::accPwd);
    EXPECT_EQ(loaded->md5Password(), u""_s);
    EXPECT_FALSE(loaded->token().has_value());
    EXPECT_FALSE(loaded->isAutoLogin());
    EXPECT_TRUE(log.contains(row.line)) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(observer->events, QStringList{u"load a no_valid_auth haskey manual notoken"_s});
  }
}

// A base file that cannot be read is damaged: no account, the file kept aside beside it (not left
// to fail every start the same way), an error logged, and the user told once. A readable file
// without a name is no damage and stays as it is.
TEST_F(AccountFileTest, DamagedFilesAreSetAsideAndToldOnceNamelessOnesStay) {
  StoreDamageNotice::resetForTest();
  int presentations = 0;
  StoreDamageNotice::setPresenter([&](const QStringList&) { ++presentations; });
  const struct {
    QByteArray content;
    QString line;
    bool damaged;
  } cases[] = {
      {"[1]", u"warning:[vn_account_local] [loadFromLocalFile] json is null，contentLength: 3"_s, true},
      {"abc", u"warning:[vn_account_local] [loadFromLocalFile] json is null，contentLength: 3"_s, true},
      {"", u"warning:[vn_account_local] [loadFromLocalFile] json is null，contentLength: 0"_s, true},
      {R"({"name":""})", u"warning:[vn_account_local] [loadFromLocalFile] name is empty"_s, false},
      {R"({"logintype":"x"})", u"warning:[vn_account_local] [loadFromLocalFile] name is empty"_s, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.content.toStdString());
    log.clear();
    const QDir folder(accountsDir() + u"/bad"_s);
    for (const QString& old : folder.entryList({u"base.broken-*"_s}, QDir::Files)) QFile::remove(folder.filePath(old));
    writeBase(u"bad"_s, row.content);
    EXPECT_FALSE(load(baseOf(u"bad"_s)));
    EXPECT_TRUE(log.contains(row.line)) << log.lines().join(u'\n').toStdString();
    const QStringList kept = folder.entryList({u"base.broken-*"_s}, QDir::Files);
    if (row.damaged) {
      EXPECT_FALSE(QFileInfo::exists(baseOf(u"bad"_s)));
      ASSERT_EQ(kept.size(), 1);
      QFile keptFile(folder.filePath(kept.at(0)));
      ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
      EXPECT_EQ(keptFile.readAll(), row.content);
      EXPECT_TRUE(log.contains(u"error:[vn_account_local] [loadFromLocalFile] the base file could not be read, kept it as "_s +
                               kept.at(0)))
          << log.lines().join(u'\n').toStdString();
    } else {
      EXPECT_EQ(readBase(u"bad"_s), row.content);
      EXPECT_TRUE(kept.isEmpty());
    }
  }
  EXPECT_EQ(presentations, 1) << "three damaged files, one notice";
  EXPECT_FALSE(load(baseOf(u"alice@example.com"_s)));
  EXPECT_TRUE(log.contains(u"[vn_account_local] [loadFromLocalFile] file not exist, path: "_s +
                           accountsDir() + u"/al***om/base"_s));
  EXPECT_EQ(observer->events, QStringList{});
  StoreDamageNotice::resetForTest();
}

TEST_F(AccountFileTest, AnMd5AccountTakesTheTokenOnlyWithExtra) {
  awaitTask(signedIn(token())->_saveToLocal());
  QCborMap saved = baseObject(u"a"_s);
  saved.insert(u"md5pwd"_s, u"900150983cd24fb0d6963f7d28e17f72"_s);
  writeBase(u"a"_s, vn::tool::orderedJson(QCborValue(saved)));

  const auto withExtra = load(baseOf(u"a"_s));
  ASSERT_TRUE(withExtra);
  EXPECT_EQ(withExtra->type(), VNAccount::AccountType::accPwd);
  EXPECT_EQ(withExtra->md5Password(), u"900150983cd24fb0d6963f7d28e17f72"_s);
  EXPECT_TRUE(withExtra->token().has_value());

  const auto forAutoLogin = awaitTask(VNAccount::loadFromLocal(u"a"_s));
  ASSERT_TRUE(forAutoLogin);
  EXPECT_EQ(forAutoLogin->md5Password(), u"900150983cd24fb0d6963f7d28e17f72"_s);
  EXPECT_FALSE(forAutoLogin->token().has_value());
  EXPECT_FALSE(forAutoLogin->detailMap().has_value());
  EXPECT_EQ(observer->events.mid(1), (QStringList{u"load a md5_pwd haskey auto notoken"_s,
                                                  u"load a md5_pwd haskey auto notoken"_s}));

  EXPECT_FALSE(awaitTask(VNAccount::loadFromLocal(u""_s)));
  EXPECT_TRUE(log.contains(u"[vn_account_local] [loadFromLocal] name is empty"_s));
  EXPECT_FALSE(awaitTask(VNAccount::loadFromLocal(u"../x"_s)));
  EXPECT_TRUE(log.contains(u"[vn_account_local] [loadFromLocal] file is null"_s));
}

TEST_F(AccountFileTest, AClearKeepsNameFlagsAndMapsAndDropsOnlyTheAuthorisation) {
  auto account = signedIn(token());
  awaitTask(account->_saveToLocal());
  account->setMd5Password(u"abc"_s);
  awaitTask(account->_clearLocalAuthData(u"logout_clear_auth"_s));
  EXPECT_FALSE(account->token().has_value());
  EXPECT_EQ(account->md5Password(), u""_s);
  const QCborMap saved = baseObject(u"a"_s);
  EXPECT_EQ(keysOf(saved), (QStringList{u"name"_s, u"isautologin"_s, u"logintype"_s, u"finallogintime"_s,
                                        u"detail"_s, u"user"_s, u"localHostName"_s}));
  EXPECT_EQ(observer->events, (QStringList{u"save a login_success auth"_s, u"clear a logout_clear_auth"_s,
                                           u"save a clear_local_auth_rewrite noauth"_s}));
}

TEST_F(AccountFileTest, LocalValueSettersRewriteTheFileAndNoneRemovesTheKey) {
  auto account = signedIn(token());
  awaitTask(account->setLocalCreditSignature(u"sig"_s));
  awaitTask(account->setLocalCreditPublic(u"{\"k\":1}"_s));
  QCborMap saved = baseObject(u"a"_s);
  // Credentials: sealed in the file, opened again on load.
  EXPECT_EQ(saved.value(u"localCreditSignature"_s).toMap().value(u"format"_s).toString(), u"enc_v1"_s);
  EXPECT_FALSE(readBase(u"a"_s).contains("\"sig\""));
  EXPECT_EQ(VnAccountLocalAuthCodec::decodeText(saved.value(u"localCreditSignature"_s)), u"sig"_s);
  EXPECT_EQ(VnAccountLocalAuthCodec::decodeText(saved.value(u"localCreditPublicKey"_s)), u"{\"k\":1}"_s);
  awaitTask(account->setLocalHostName(std::nullopt));
  saved = baseObject(u"a"_s);
  EXPECT_FALSE(saved.contains(u"localHostName"_s));
  EXPECT_FALSE(account->localData().contains(u"localHostName"_s));
  EXPECT_EQ(observer->events, (QStringList{u"save a set_local_credit_signature auth"_s,
                                           u"save a set_local_credit_public auth"_s,
                                           u"save a set_local_host_name auth"_s}));
}

TEST_F(AccountFileTest, AnAccountWithoutANameWritesNothing) {
  auto nameless = VNAccount::fromAuth(token(), u""_s);
  EXPECT_FALSE(awaitTask(nameless->_saveToLocal()));
  EXPECT_FALSE(awaitTask(nameless->_removeLocalBaseData()));
  EXPECT_FALSE(awaitTask(nameless->_removeLocalData()));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"D"_s)));
  EXPECT_EQ(observer->events, QStringList{});
}

TEST_F(AccountFileTest, EveryOperationNeedsThePathProvider) {
  VnPathProvider::reset();
  auto account = signedIn(token());
  EXPECT_THROW(awaitTask(account->_saveToLocal()), std::logic_error);
  EXPECT_THROW(awaitTask(VNAccount::loadFromLocal(u"a"_s)), std::logic_error);
  EXPECT_THROW(awaitTask(ExtensionHistory::loadHistoryAccounts()), std::logic_error);
}

TEST_F(AccountFileTest, SavedAccountsListEachNameOnceByTheLongerRefreshLifetime) {
  const auto saveAs = [this](const QString& folder, const QCborValue& auth) {
    QCborMap object;
    object.insert(u"name"_s, u"a"_s);
    object.insert(u"logintype"_s, folder);
    if (!auth.isUndefined()) object.insert(u"auth"_s, auth);
    writeBase(folder, vn::tool::orderedJson(QCborValue(object)));
  };
  const auto plain = [](const QString& ttl) { return QCborValue(token(ttl).toJson()); };
  const auto listed = [] {
    QStringList folders;
    for (const auto& account : awaitTask(ExtensionHistory::loadHistoryAccounts())) {
      folders << account->name() + u'=' + account->loginType();
    }
    return folders;
  };

  saveAs(u"1-short"_s, plain(u"1701000000"_s));
  saveAs(u"2-long"_s, plain(u"1709000000"_s));
  saveAs(u"3-longest-but-b"_s, plain(u"1709900000"_s));
  writeBase(u"4-other"_s, R"({"name":"b","logintype":"4-other"})");
  QDir().mkpath(accountsDir() + u"/5-no-base"_s);
  EXPECT_EQ(listed(), (QStringList{u"a=3-longest-but-b"_s, u"b=4-other"_s}));

  // When either has no token, the first one listed stays.
  QDir(accountsDir() + u"/3-longest-but-b"_s).removeRecursively();
  saveAs(u"0-no-token"_s, QCborValue());
  EXPECT_EQ(listed(), (QStringList{u"a=0-no-token"_s, u"b=4-other"_s}));

  auto first = awaitTask(ExtensionHistory::loadHistoryAccounts()).first();
  first->setStoredName(u"a"_s);
  EXPECT_TRUE(awaitTask(ExtensionHistory::removeHistoryAccount(first)));
  EXPECT_FALSE(QFileInfo::exists(accountsDir() + u"/a"_s));
  EXPECT_FALSE(awaitTask(ExtensionHistory::removeHistoryAccount(nullptr)));
}

TEST(AccountAuthObserverHubTest, ObserversRunInRegistrationOrderAndOnce) {
  VNAccountAuthObserverHub::clearObservers();
  QStringList order;
  auto first = std::make_shared<RecordingAuthObserver>(u"first"_s);
  auto second = std::make_shared<RecordingAuthObserver>(u"second"_s);
  first->order = &order;
  second->order = &order;
  VNAccountAuthObserverHub::addObserver(first);
  VNAccountAuthObserverHub::addObserver(second);
  VNAccountAuthObserverHub::addObserver(first);
  VNAccountAuthObserverHub::notifyClearAuth({u"a"_s, u"logout_clear_auth"_s});
  VNAccountAuthObserverHub::notifyLogout({u"a"_s, u"logout"_s, true});
  EXPECT_EQ(order, (QStringList{u"first"_s, u"second"_s, u"first"_s, u"second"_s}));
  VNAccountAuthObserverHub::clearObservers();
}

}  // namespace

// An earlier version kept the authorisation keys and signature in clear: they still load, and the
// next save seals them.
TEST_F(AccountFileTest, ClearCreditValuesOfAnEarlierVersionLoadAndAreSealedOnSave) {
  auto account = signedIn(token());
  awaitTask(account->_saveToLocal());
  QCborMap object = baseObject(u"a"_s);
  object.insert(u"localCreditSignature"_s, u"old-sig"_s);
  object.insert(u"localCreditPublicKey"_s, u"{\"123\":\"key-one\"}"_s);
  writeBase(u"a"_s, vn::tool::orderedJson(QCborValue(object)));
  const auto loaded = load(baseOf(u"a"_s));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->localCreditSignature(), u"old-sig"_s);
  EXPECT_EQ(loaded->localCreditPublic(), u"{\"123\":\"key-one\"}"_s);
  awaitTask(loaded->_saveToLocal());
  const QByteArray text = readBase(u"a"_s);
  EXPECT_FALSE(text.contains("old-sig"));
  EXPECT_FALSE(text.contains("key-one"));
  const auto again = load(baseOf(u"a"_s));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->localCreditSignature(), u"old-sig"_s);
  EXPECT_EQ(again->localCreditPublic(), u"{\"123\":\"key-one\"}"_s);

  // A sealed value that does not open reads as none, not as its cipher.
  QCborMap damaged = baseObject(u"a"_s);
  damaged.insert(u"localCreditSignature"_s, QCborMap{{u"format"_s, u"enc_v1"_s}, {u"value"_s, u"garbage"_s}});
  writeBase(u"a"_s, vn::tool::orderedJson(QCborValue(damaged)));
  const auto third = load(baseOf(u"a"_s));
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->localCreditSignature().has_value());
}
