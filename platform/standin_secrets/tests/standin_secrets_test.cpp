// The masking rules every stand-in's call log follows.

#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <json/reader.h>

#include "standin_secrets.h"
#include "secret_scan.h"
#include "standin_secrets_qt.h"

using namespace Qt::Literals::StringLiterals;
namespace secrets = vn::standin_secrets;
namespace qsecrets = vn::standin_secrets::qt;

namespace {

// Works the expected digest out with Qt's own hash: "sha256:" followed by 64 lowercase hex digits.
// The argument is a QByteArray, so a value with a zero byte in it is hashed in full as long as the
// caller gives its length.
QString sha(const QByteArray& bytes) {
  return u"sha256:"_s +
         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(StandinSecretNames, SecretNamesByPatternAndLookalikesThatAreNot) {
  // Case and joining style don't matter ("PassWord", "refreshToken", "proxy-authorization"), and a
  // bare "key" is enough. "code" counts only beside certain words: "sms_code" is here, while
  // "code" and "country_code" are in the list below.
  for (const char* name :
       {"password", "proxy_password", "licensepwd", "encry_pwd", "fastcodepsw", "PassWord",
        "client_secret", "secret_pcclient", "access_token", "refreshToken", "Authorization",
        "proxy-authorization", "ex-client-auth", "authorization_code", "oauth", "credentials",
        "credit_key", "remote_keys", "apiKey", "key", "signing_key", "verify_code", "verifyCode",
        "sms_code", "identifycode", "checkcode", "login_code", "otp_seed"}) {
    EXPECT_TRUE(secrets::isSecretName(name)) << name;
  }
  // These hold a secret word's letters without being one: "author" begins with "auth",
  // "proxy_bypass" contains "pass", "keyCode" begins with "key". A pattern made wider for a new
  // name must still leave all of these readable. An empty name is no secret either.
  for (const char* name : {"user", "username", "host", "path", "value", "name", "code", "statusCode",
                           "country_code", "fastcode", "keyCode", "keyboardMap", "author",
                           "authority", "XAUTHORITY", "passport_apiserver", "proxy_bypass", "mode", "position_key", ""}) {
    EXPECT_FALSE(secrets::isSecretName(name)) << name;
  }
}

TEST(StandinSecretPairs, ValuesOfSecretPairsBecomeDigestsWhereverPairsAppear) {
  const std::string abc = secrets::digest("abc");
  // Ties digest() to a hash computed independently. The cases below use digest() for their
  // expected texts and would not notice a change of its format by themselves.
  EXPECT_EQ(abc, sha("abc").toStdString());
  // A value ends at "&", "#", ";", a comma or a space, and what follows is kept:
  // "a=1&token=abc#top" loses only "abc". A name may follow "?", "--" or a comma. In
  // "x=secretive=abc" the first "=" makes "x" the name, so the rest is its value and stays.
  const struct {
    std::string text;
    std::string logged;
  } cases[] = {
      {"a=1&token=abc#top", "a=1&token=" + abc + "#top"},
      {"/p?password=abc&next=/home", "/p?password=" + abc + "&next=/home"},
      {"--token=abc --user=u", "--token=" + abc + " --user=u"},
      {"code=x,auth_server=abc", "code=x,auth_server=" + abc},
      {"session_token=abc; Path=/", "session_token=" + abc + "; Path=/"},
      // Nothing to hide: an empty value, a name that is no secret, "=" inside a word.
      {"password=&a=b", "password=&a=b"},
      {"mytoken-free text a=b", "mytoken-free text a=b"},
      {"x=secretive=abc", "x=secretive=abc"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(secrets::maskPairs(c.text), c.logged) << c.text;
  }
}

TEST(StandinSecretValues, QtJsonMembersOfSecretNamesAreMaskedWholeAtAnyDepth) {
  const QJsonObject call{
      {u"user"_s, u"alice"_s},
      {u"proxy_password"_s, u"pw-1"_s},
      {u"pin_code"_s, 123456},
      {u"hasPassword"_s, true},
      {u"tokens"_s, QJsonArray{u"t1"_s, QJsonObject{{u"kind"_s, u"t2"_s}}}},
      {u"nested"_s, QJsonArray{QJsonObject{{u"licensepwd"_s, u"pw-2"_s}, {u"n"_s, 1.5}}}},
      {u"body"_s, u"{\"a\": 1, \"encry_pwd\": \"pw-3\"}"_s},
      {u"plain"_s, u"{ \"a\" : 1 }"_s},
      {u"query"_s, u"a=1&secret=pw-4"_s},
  };
  const QJsonObject masked = qsecrets::mask(call);
  EXPECT_EQ(masked.value(u"user"_s), QJsonValue(u"alice"_s));
  EXPECT_EQ(masked.value(u"proxy_password"_s), QJsonValue(sha("pw-1")));
  // A number is hashed as its decimal text, so 123456 gives the digest of "123456" and the member
  // turns from a number into a string.
  EXPECT_EQ(masked.value(u"pin_code"_s), QJsonValue(sha("123456")));
  // A boolean stays as it is, even under a name with "Password" in it.
  EXPECT_EQ(masked.value(u"hasPassword"_s), QJsonValue(true));
  // Below a secret name the array and the object keep their shape, and each text inside gets a
  // digest of its own.
  EXPECT_EQ(masked.value(u"tokens"_s),
            QJsonValue(QJsonArray{sha("t1"), QJsonObject{{u"kind"_s, sha("t2")}}}));
  EXPECT_EQ(masked.value(u"nested"_s),
            QJsonValue(QJsonArray{QJsonObject{{u"licensepwd"_s, sha("pw-2")}, {u"n"_s, 1.5}}}));
  // The masked text is written anew in compact form, so the spaces after the colons and the comma
  // are gone. Compare "plain" below, whose odd spacing survives because nothing in it was masked.
  EXPECT_EQ(masked.value(u"body"_s).toString(),
            u"{\"a\":1,\"encry_pwd\":\""_s + sha("pw-3") + u"\"}"_s);
  // A text with nothing to hide keeps its bytes.
  EXPECT_EQ(masked.value(u"plain"_s), call.value(u"plain"_s));
  // A string that is not JSON falls under the pair rules instead.
  EXPECT_EQ(masked.value(u"query"_s).toString(), u"a=1&secret="_s + sha("pw-4"));
  const QByteArray line = QJsonDocument(masked).toJson();
  // The quotes around t1 and t2 make the search look for the whole JSON string, not for two
  // characters inside a longer one.
  for (const char* secret : {"pw-1", "pw-2", "pw-3", "pw-4", "123456", "\"t1\"", "\"t2\""}) {
    EXPECT_FALSE(line.contains(secret)) << secret;
  }
}

TEST(StandinSecretValues, AMapNamingASecretHasItsValueMasked) {
  // Here the secret's name is itself a value, and the secret sits in a sibling member. valueMember
  // says which sibling to check, as the pairs come in several spellings: name/value,
  // shared_preferences_key/shared_preferences_value, and name/szValue.
  const struct {
    QJsonObject entry;
    QString valueMember;
    bool masked;
  } cases[] = {
      {{{u"name"_s, u"Authorization"_s}, {u"value"_s, u"Bearer t"_s}}, u"value"_s, true},
      {{{u"shared_preferences_key"_s, u"proxy_password"_s}, {u"shared_preferences_value"_s, u"s"_s}},
       u"shared_preferences_value"_s, true},
      {{{u"section"_s, u"Security"_s}, {u"name"_s, u"CustomPassword"_s}, {u"szValue"_s, u"s"_s}},
       u"szValue"_s, true},
      {{{u"name"_s, u"proxy_port"_s}, {u"value"_s, u"1080"_s}}, u"value"_s, false},
      // A secret-looking text elsewhere names nothing.
      {{{u"title"_s, u"password"_s}, {u"value"_s, u"v"_s}}, u"value"_s, false},
  };
  for (const auto& c : cases) {
    const QJsonValue original = c.entry.value(c.valueMember);
    const QJsonValue logged = qsecrets::mask(c.entry).value(c.valueMember);
    // The expected value comes from maskWhole, so this test settles only whether a value is
    // masked; the digest's form is checked elsewhere.
    EXPECT_EQ(logged, c.masked ? qsecrets::maskWhole(original) : original) << c.valueMember.toStdString();
    // The same entry as CBOR must give the same text, which keeps the JSON and CBOR rules from
    // drifting apart.
    const QCborMap cbor = QCborMap::fromJsonObject(c.entry);
    EXPECT_EQ(qsecrets::mask(QCborValue(cbor)).toMap().value(c.valueMember).toString(), logged.toString());
  }
  Json::Value pair(Json::objectValue);
  pair["name"] = "password";
  pair["value"] = "pw";
  EXPECT_EQ(secrets::mask(pair)["value"].asString(), secrets::digest("pw"));
}

TEST(StandinSecretValues, CborBytesAndTextsUnderSecretNamesAreMasked) {
  // The token's length of 5 is spelled out because its first byte is zero: without it the array
  // would end there and be empty. The integer key 7 can't be a secret name, so its text must pass
  // through.
  const QCborMap payload{{u"windowId"_s, 3},
                         {u"accessToken"_s, QByteArray("\x00\x01tok", 5)},
                         {u"password"_s, u"pw"_s},
                         {u"keyCode"_s, 13},
                         {u"args"_s, QCborArray{QCborMap{{u"secret"_s, QByteArray("raw")}}}},
                         {7, u"not a name"_s}};
  const QCborMap masked = qsecrets::mask(QCborValue(payload)).toMap();
  EXPECT_EQ(masked.value(u"windowId"_s), QCborValue(3));
  // Raw bytes are hashed as they are, but the result is a text, so the member's CBOR type changes
  // from byte string to string.
  EXPECT_EQ(masked.value(u"accessToken"_s), QCborValue(sha(QByteArray("\x00\x01tok", 5))));
  EXPECT_EQ(masked.value(u"password"_s), QCborValue(sha("pw")));
  EXPECT_EQ(masked.value(u"keyCode"_s), QCborValue(13));
  EXPECT_EQ(masked.value(u"args"_s), QCborValue(QCborArray{QCborMap{{u"secret"_s, sha("raw")}}}));
  EXPECT_EQ(masked.value(7), QCborValue(u"not a name"_s));
}

TEST(StandinSecretValues, JsonCppValuesFollowTheSameRules) {
  Json::Value call;
  std::string errors;
  // "ret" holds JSON inside a JSON string: once parsed, its value is the text {"key":"k1"}, which
  // has to be masked in its turn.
  const std::string text = R"({"args":{"Password":"pw","n":7,"q":"a=1&token=tk"},"ret":"{\"key\":\"k1\"}"})";
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &call, &errors));
  const Json::Value masked = secrets::mask(call);
  EXPECT_EQ(masked["args"]["Password"].asString(), secrets::digest("pw"));
  EXPECT_EQ(masked["args"]["n"].asInt(), 7);
  EXPECT_EQ(masked["args"]["q"].asString(), "a=1&token=" + secrets::digest("tk"));
  EXPECT_EQ(masked["ret"].asString(), "{\"key\":\"" + secrets::digest("k1") + "\"}");
  EXPECT_EQ(secrets::maskJsonText(R"({"status":1})"), R"({"status":1})");
  // Text that does not parse as JSON is masked by the pair rules, here with a name that follows a
  // comma and a space.
  EXPECT_EQ(secrets::maskJsonText("not json, secret=s"), "not json, secret=" + secrets::digest("s"));
  // The same value gets the same digest in either form.
  EXPECT_EQ(secrets::maskWhole(Json::Value(42)).asString(),
            qsecrets::maskWhole(QJsonValue(42)).toString().toStdString());
}

}  // namespace

namespace {

// A text that looks like JSON but does not parse still has the values of its secret members
// masked; the rest stays as it is.
TEST(StandinSecretValues, AJsonTextCutShortHasItsSecretMembersMasked) {
  // The text ends inside the token's value, with no closing quote or brace, so no JSON parser
  // accepts it. The spaces around the colon after "password" check that the search allows for them
  // and leaves them in place.
  const QString cut = uR"({"open":1, "password" : "cloud-pw", "user":"u", "token":"tk-1)"_s;
  const QString masked = qsecrets::maskText(cut);
  EXPECT_EQ(masked, uR"({"open":1, "password" : ")"_s + sha("cloud-pw") + uR"(", "user":"u", "token":")"_s +
                        sha("tk-1"));  // cut short in the value: masked to the end
  // A string inside an array gets the same treatment as one passed to maskText directly.
  EXPECT_EQ(qsecrets::mask(QJsonArray{u"3"_s, cut}).at(1).toString(), masked);
  EXPECT_EQ(qsecrets::maskText(uR"({"user":"u")"_s), uR"({"user":"u")"_s);
}

// What an answer hands out: texts under secret names at any depth and inside JSON texts; numbers,
// other members and lookalike names are no secrets.
TEST(StandinIssuedSecrets, AnAnswersSecretsAreItsTextsUnderSecretNames) {
  // "expires_token" has a secret name but holds a number, which is not collected here, although
  // masking does hash numbers. "client_auth" is an object, so its text is listed under the nearest
  // name, "auth".
  const QJsonObject answer{
      {u"access_token"_s, u"tok-AAAA"_s},
      {u"expires_token"_s, 7200},
      {u"keyboard"_s, u"qwerty-layout"_s},
      {u"user"_s, QJsonObject{{u"name"_s, u"demo-user"_s}, {u"refresh_token"_s, u"ref-BBBB"_s}}},
      {u"client_auth"_s, QJsonObject{{u"auth"_s, u"cred-CCCC"_s}}},
      {u"list"_s, QJsonArray{QJsonObject{{u"skey"_s, u"skey-DDDD"_s}}}},
      {u"payload"_s, uR"({"password":"pw-EEEE"})"_s},
  };
  const QList<qsecrets::NamedSecret> found = qsecrets::secretsIn(answer);
  QStringList values;
  for (const qsecrets::NamedSecret& secret : found) values << secret.name + u'=' + secret.value;
  // Sorted so that the order in which the members are visited does not matter.
  values.sort();
  EXPECT_EQ(values, (QStringList{u"access_token=tok-AAAA"_s, u"auth=cred-CCCC"_s, u"password=pw-EEEE"_s,
                                 u"refresh_token=ref-BBBB"_s, u"skey=skey-DDDD"_s}));
}

TEST(StandinIssuedSecrets, IssuedSecretsGoToTheTestsFileOneALineLongEnoughOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(u"issued.txt"_s);
  qputenv("VN_TEST_ISSUED_SECRETS", QFile::encodeName(file));
  qsecrets::reportIssued(u"access_token"_s, u"tok-123456"_s);
  qsecrets::reportIssued(u"code"_s, u"12345"_s);  // too short to look for
  // A digest is what a masked log is meant to hold, so it must not be reported as a secret to
  // search for.
  qsecrets::reportIssued(u"token"_s, qsecrets::digest("x"));
  // A line break in the value would split the entry over two lines of a file that holds one entry
  // a line.
  qsecrets::reportIssued(u"token"_s, u"two\nlines"_s);
  qunsetenv("VN_TEST_ISSUED_SECRETS");
  // The variable is looked up at each call: with it unset, this adds nothing to the file written
  // above.
  qsecrets::reportIssued(u"access_token"_s, u"not-reported"_s);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "access_token tok-123456\n");
  // Qt also reports what the current user may do, which repeats the owner's bits here, so those
  // flags are taken out first. What is left must be exactly owner read and write; a group or other
  // bit fails the test.
  QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  EXPECT_EQ(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner);
}

// The scan names the file and the kind of what it found, reads every file below, and leaves out
// the private folders and links.
TEST(StandinIssuedSecrets, TheScanFindsEachSecretInAnyFileBelowButNotInPrivateFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Creates the parent folders first, as QFile does not. The file closes when the call returns, so
  // its bytes are on disk before the scan starts.
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  write(u"run/app-console.log"_s, "line\nBearer tok-123456 sent\n");
  write(u"run/backend/calls.jsonl"_s, "{\"token\":\"sha256:00\"}\n");
  // Hidden folder and leading zero byte together: the scan must neither skip dot names nor stop at
  // binary content.
  write(u"run/.hidden/blob"_s, QByteArray("\x00\x01", 2) + "pw-abcdef");
  write(u"data/private/account-passwords.json"_s, "pw-abcdef tok-123456");
  // The link lies outside the private folder but points into it; following it would add findings
  // for both secrets.
  ASSERT_TRUE(QFile::link(dir.filePath(u"data/private/account-passwords.json"_s), dir.filePath(u"run/link"_s)));
  // Each line is a kind, a space and the value. The third has no space and is dropped, which
  // leaves two.
  const QList<vn::test::IssuedSecret> secrets =
      vn::test::parseSecretLines("issued-access_token tok-123456\npassword pw-abcdef\nnot-a-line\n");
  ASSERT_EQ(secrets.size(), 2);
  QStringList findings = vn::test::findSecretsInFiles({dir.path()}, secrets, {dir.filePath(u"data/private"_s)});
  findings.sort();
  // A finding gives the path and the kind but never the value. The log that holds only a digest is
  // absent.
  EXPECT_EQ(findings, (QStringList{QDir::cleanPath(dir.filePath(u"run/.hidden/blob"_s)) + u": password"_s,
                                   QDir::cleanPath(dir.filePath(u"run/app-console.log"_s)) +
                                       u": issued-access_token"_s}));
}

}  // namespace
