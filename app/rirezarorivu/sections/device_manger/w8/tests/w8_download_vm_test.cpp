// The firmware download of the box's upgrade against the stand-in back end over HTTPS.
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "await_task.h"
#include "backend_standin_process.h"
#include "http_test_support.h"
#include "qstring_print.h"
#include "w8_download_vm.h"
#include "w8_upgrade_mgr.h"
#include "p_http_response.h"
#include "http_connection_client.h"

#include <QtCore/QCborValue>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <qcoro/qcoronetworkreply.h>
#include <chrono>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Runs the firmware download against a back end process over HTTPS and checks which files are
// handed out and what stays on disk. The fixture first publishes a release that passes, so a case
// alters one thing: the content, the statement, its signature, the address, the offered version or
// the folder. A package goes from publish() to the back end, and download() fetches it through a
// fresh W8DownloadVM into a folder under a temporary directory. The result is the file's path, or
// an empty string for a refusal. The sign check records the paths it is asked about, so a case can
// tell a refusal made before the check from one made with it.
const QByteArray kFirmware(":020000040800F2\r\n:04000000A0B0C0D0F0\r\n:00000001FF\r\n");
const QString kOffered = u"1.1.0"_s;

// Stands in for the publisher's key: its "signature" of a statement names the statement's digest.
QByteArray publisherSignature(const QByteArray& statement) {
  // The digest covers the statement's exact bytes, so one changed byte gives another signature.
  // signCheck() computes the same value from the downloaded statement, which is how the two sides
  // agree without a key pair.
  return "publisher:" + QCryptographicHash::hash(statement, QCryptographicHash::Sha256).toHex();
}

// The publisher's statement of a package: its kind, the box model, the version and the file's digest.
QByteArray statementOf(const QByteArray& content, const QString& kind = u"firmware"_s,
                       const QString& model = u"VN_KVM_W0D8"_s, const QString& version = kOffered) {
  // The defaults describe a statement that passes for the given content, and a case overrides one
  // field to break it. QJsonObject keeps its keys sorted, so equal fields give equal bytes and
  // therefore an equal signature.
  const QJsonObject fields{{u"kind"_s, kind}, {u"model"_s, model}, {u"version"_s, version},
                           {u"sha256"_s, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())}};
  return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

class W8DownloadVMTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The folder itself is not created here: the download has to make it, and a case can put
    // something else in its place first.
    folder = dir.filePath(u"app/w8_upgrade"_s);
    publish(kFirmware, statementOf(kFirmware));
  }
  // The release's file, the statement served beside it (none when empty) and the statement's
  // signature (by default the publisher's).
  void publish(const QByteArray& content, const QByteArray& statement, std::optional<QByteArray> signature = {}) {
    // An empty statement leaves out both the statement and its signature, so a signature passed
    // with it is ignored. An unset signature means the publisher's own, while a given one such as
    // "forged" is sent as it is, in Base64.
    QJsonObject command{{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_KVM_W0D8"_s}, {u"content"_s, QString::fromLatin1(content)}};
    if (!statement.isEmpty()) {
      command.insert(u"statement"_s, QString::fromUtf8(statement));
      command.insert(u"statementSignature"_s,
                     QString::fromLatin1(signature.value_or(publisherSignature(statement)).toBase64()));
    }
    // A refused command has to fail here. Otherwise it would show up later as an empty download
    // path, which many cases expect.
    const QJsonObject answer = standin().command(command);
    ASSERT_TRUE(answer.value(u"ok"_s).toBool()) << QJsonDocument(answer).toJson().toStdString();
  }
  // Stands in for the installation's key, read from beside the file as the shell helper reads it.
  W8DownloadVM::SignCheck signCheck() {
    // The path is noted before anything is opened, so a check that fails for lack of a signature
    // file still counts as asked. The task takes the path by value because a coroutine's
    // parameters live in its own frame.
    return [this](QString path) -> QCoro::Task<bool> {
      checked << path;
      QFile file(path);
      QFile signature(path + u".sig"_s);
      // Both files have to open before either is read; a missing statement or ".sig" file gives
      // false through the short circuit.
      const bool valid = file.open(QIODevice::ReadOnly) && signature.open(QIODevice::ReadOnly) &&
                         signature.readAll() == publisherSignature(file.readAll());
      co_return valid;
    };
  }
  QString url(const QString& path = u"/downloads/softwares/VN_KVM_W0D8"_s) const {
    return u"https://"_s + standin().authority(u"api"_s) + path;
  }
  QString download(const QString& md5 = {}, int timeoutMs = W8DownloadVM::kTimeoutMs, QString source = {},
                   const QString& version = kOffered) {
    // A new W8DownloadVM serves each call, so only the files in the folder carry over from one
    // download to the next. An empty source means the default address, so an empty address cannot
    // be tried through this helper.
    W8DownloadVM vm(folder, trustingClient(), timeoutMs, signCheck());
    return awaitTask(vm.downloadFile(source.isEmpty() ? url() : source, md5, version));
  }
  static QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  // The name on disk is fixed and does not follow the address or the version. Its statement, and
  // that statement's ".sig", are looked for beside it.
  QString target() const { return QDir(folder).filePath(u"w8_upgrade_temp.hex"_s); }
  QString statementPath() const { return target() + u".statement"_s; }

  QTemporaryDir dir;
  QString folder;
  // The paths in the order the sign check got them. A case clears the list before it counts, since
  // each download may add to it.
  QStringList checked;
};

TEST_F(W8DownloadVMTest, TheFirmwareLandsInAFolderOnlyThisUserMayEnter) {
  // A folder left open by an earlier version is closed again.
  ASSERT_TRUE(QDir().mkpath(folder));
  // The mode is set outright because the one mkpath gives depends on the process's umask: owner
  // everything, group and others may read and enter.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // The digest goes in upper case while md5Of() gives lower case, so the comparison has to ignore
  // case.
  const QString path = download(md5Of(kFirmware).toUpper());
  EXPECT_EQ(path, target());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), kFirmware);
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther;
  const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  // Masks are used because permissions() can also report the current user's flags next to the
  // owner's. The owner needs all three bits: without the execute bit the folder could not be
  // entered.
  EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions());
  EXPECT_EQ(QFileInfo(folder).permissions() & owner, owner);
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  // Without a digest in the release the file is taken as it is.
  EXPECT_EQ(download(), target());
}

TEST_F(W8DownloadVMTest, EveryFailureGivesNoPathAndAMismatchKeepsNoFile) {
  // A wrong digest has to leave neither the finished file nor the ".downloading" one under which
  // it arrives.
  EXPECT_EQ(download(md5Of("other firmware")), QString());
  EXPECT_FALSE(QFileInfo::exists(target()));
  EXPECT_FALSE(QFileInfo::exists(target() + u".downloading"_s));
  // An unknown package, a port that refuses the connection and a text that is no address. No
  // digest is passed, so the empty path cannot come from a digest mismatch.
  EXPECT_EQ(download({}, W8DownloadVM::kTimeoutMs, url(u"/downloads/softwares/NO_SUCH_PACKAGE"_s)), QString());
  EXPECT_EQ(download({}, W8DownloadVM::kTimeoutMs, u"http://127.0.0.1:1/fw.hex"_s), QString());
  EXPECT_EQ(download({}, W8DownloadVM::kTimeoutMs, u"not an address"_s), QString());
  // A download held past the limit is given up.
  standin().script({{u"path"_s, u"/downloads/softwares/VN_KVM_W0D8"_s}, {u"delayMs"_s, 2000}, {u"times"_s, 1}});
  // The answer is held for 2000 ms and the limit is 300 ms, so the download has to end well before
  // the data comes.
  EXPECT_EQ(download({}, 300), QString());
  // No data is no firmware.
  standin().script({{u"path"_s, u"/downloads/softwares/VN_KVM_W0D8"_s}, {u"body"_s, u""_s}, {u"times"_s, 1}});
  EXPECT_EQ(download(), QString());
  EXPECT_FALSE(QFileInfo::exists(target()));
}

// The box flashes what it is handed: a file without the publisher's signed statement that it is
// the offered firmware of this box, or with one that does not pass or names another package, is
// given out to nobody and does not stay, whatever digest the release names.
TEST_F(W8DownloadVMTest, OnlyTheOfferedFirmwareOfThisBoxTheSignedStatementNamesIsGivenOut) {
  const QByteArray agent("the agent's package, signed by the same publisher");
  struct Case {
    const char* what;
    QByteArray content;
    QByteArray statement;
    std::optional<QByteArray> signature;
    QString md5;
    // Whether the sign check has to be asked. It is false just for the rows without a statement,
    // which are refused before there is anything to check.
    bool checked;
  };
  // A row's digest is right wherever one is given, so it cannot be the reason for the refusal. The
  // agent's package, for example, has a matching MD5 and a valid signature and fails on its kind
  // alone.
  const QList<Case> cases{
      {"unsigned", kFirmware, {}, {}, {}, false},
      {"unsigned with its digest", kFirmware, {}, {}, md5Of(kFirmware), false},
      {"a statement under another signature", kFirmware, statementOf(kFirmware), QByteArray("forged"), {}, true},
      {"another file under the statement", "other firmware", statementOf(kFirmware), {}, md5Of("other firmware"), true},
      {"a signed package of another kind", agent, statementOf(agent, u"agent"_s), {}, md5Of(agent), true},
      {"signed firmware of another box", kFirmware, statementOf(kFirmware, u"firmware"_s, u"VN_KVM_OTHER"_s), {}, {}, true},
      {"an older signed firmware", kFirmware, statementOf(kFirmware, u"firmware"_s, u"VN_KVM_W0D8"_s, u"1.0.1"_s), {},
       md5Of(kFirmware), true},
      {"a statement that is no object", kFirmware, "[\"firmware\"]", {}, {}, true},
  };
  for (const Case& c : cases) {
    publish(c.content, c.statement, c.signature);
    checked.clear();
    EXPECT_EQ(download(c.md5), QString()) << c.what;
    // The count is exact: a second check of the same statement would fail the row too.
    EXPECT_EQ(checked.size(), c.checked ? 1 : 0) << c.what;
    EXPECT_FALSE(QFileInfo::exists(target())) << c.what;
    EXPECT_FALSE(QFileInfo::exists(statementPath())) << c.what;
    EXPECT_FALSE(QFileInfo::exists(statementPath() + u".sig"_s)) << c.what;
  }
  // The release's own firmware, but the about page offers another version.
  publish(kFirmware, statementOf(kFirmware));
  // The statement is signed for 1.1.0 while 1.2.0 is offered. An empty offered version, next, is
  // refused as well: not knowing the version does not switch the comparison off.
  EXPECT_EQ(download({}, W8DownloadVM::kTimeoutMs, {}, u"1.2.0"_s), QString());
  EXPECT_EQ(download({}, W8DownloadVM::kTimeoutMs, {}, QString()), QString());
  checked.clear();
  EXPECT_EQ(download(md5Of(kFirmware)), target());
  // The check gets the statement's path, not the firmware's, and finds the signature by adding
  // ".sig" to it.
  EXPECT_EQ(checked, QStringList{statementPath()});
  EXPECT_FALSE(QFileInfo::exists(statementPath())) << "the statement is not kept beside the firmware";
  EXPECT_FALSE(QFileInfo::exists(statementPath() + u".sig"_s));
}

TEST(W8DownloadStatement, EachMismatchIsNamed) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"fw.hex"_s);
  const QString statement = dir.filePath(u"fw.hex.statement"_s);
  // ASSERT_TRUE returns without a value, so the lambda has to return void. WriteOnly truncates, so
  // nothing of a longer earlier statement stays behind a shorter one.
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  };
  write(file, kFirmware);
  // An empty text means that the statement fits. The last row is 70 * 1024 = 71680 spaces; it is
  // reported as unreadable and not as bad JSON, so the size is judged before the content is
  // parsed.
  const QList<std::pair<QByteArray, QString>> cases{
      {statementOf(kFirmware), QString()},
      {statementOf(kFirmware, u"agent"_s), u"the signed package is no firmware but \"agent\""_s},
      {statementOf(kFirmware, u"firmware"_s, u"VN_KVM_OTHER"_s), u"the firmware is for another box: \"VN_KVM_OTHER\""_s},
      {statementOf(kFirmware, u"firmware"_s, u"VN_KVM_W0D8"_s, u"1.0.1"_s),
       u"the signed version \"1.0.1\" is not the offered \"1.1.0\""_s},
      {statementOf("other"), u"the signed statement names another file"_s},
      {"not json", u"the signed statement is no JSON object"_s},
      {QByteArray(70 * 1024, ' '), u"the signed statement cannot be read"_s},
  };
  for (const auto& [bytes, expected] : cases) {
    write(statement, bytes);
    EXPECT_EQ(W8DownloadVM::statementMismatch(statement, file, kOffered), expected) << bytes.left(80).toStdString();
  }
}

TEST_F(W8DownloadVMTest, AFolderThatIsALinkOrAFileIsRefused) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
  // Only the parent exists, so the link takes the folder's own place. The other directory has to
  // stay empty: nothing may be written through the link.
  ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
  EXPECT_EQ(download(), QString());
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
  EXPECT_FALSE(W8DownloadVM::makePrivateFolder(folder));
  // Removing a link leaves its target alone. A plain file then takes the same name and has to be
  // refused too.
  QFile::remove(folder);
  QFile file(folder);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(W8DownloadVM::makePrivateFolder(folder));
  EXPECT_EQ(download(), QString());
}

TEST_F(W8DownloadVMTest, TheBackEndsReleaseRecordCarriesTheFlagsAndTheNotesTheAboutPageReads) {
  auto publishAnswer = [&]() -> QJsonObject {
    const QUrl address(url(u"/softwares/VN_KVM_W0D8/publish"_s) +
                       u"?version=1.0.3&lang=zh_CN&type=stable&account="_s);
    QNetworkRequest request(address);
    auto client = trustingClient();
    // The request goes straight to the network manager, so it needs the client's TLS settings
    // copied in; a fresh QNetworkRequest carries the defaults.
    request.setSslConfiguration(client->sslConfiguration());
    QNetworkReply* reply = client->manager().get(request);
    awaitTask([](QNetworkReply* running) -> QCoro::Task<> {
      co_await qCoro(running).waitForFinished(std::chrono::milliseconds{10000});
    }(reply));
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return body;
  };
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_KVM_W0D8"_s}, {u"content"_s, QString::fromLatin1(kFirmware)},
                     {u"versionno"_s, u"1.1.0"_s}, {u"memo"_s, u"1. One\n2. Two"_s}});
  QJsonObject body = publishAnswer();
  EXPECT_TRUE(body.value(u"ispublish"_s).toBool());
  // The default of true makes a missing "isforce" fail as well: the key has to be there and be
  // false.
  EXPECT_FALSE(body.value(u"isforce"_s).toBool(true));
  const QJsonObject version = body.value(u"version"_s).toObject();
  EXPECT_EQ(version.value(u"memo"_s).toString(), u"1. One\n2. Two"_s);
  EXPECT_EQ(version.value(u"md5"_s).toString(), md5Of(kFirmware));
  // The record is handed to analyzeVersionData directly, so the request function is there just to
  // satisfy the constructor.
  W8UpgradeMgr reader([](std::shared_ptr<BaseRequest>) -> QCoro::Task<PHttpResponse> { co_return {}; });
  EXPECT_TRUE(reader.analyzeVersionData(QCborValue::fromJsonValue(body)));
  EXPECT_EQ(reader.info().memo, u"1. One\n2. Two"_s);
  // The query the box's about page sent is in the back end's log.
  const QUrlQuery query(standin().calls().last().value(u"query"_s).toString());
  // The last logged call is the record's request, so this has to be read before publishAnswer()
  // runs again.
  EXPECT_EQ(query.queryItemValue(u"version"_s), u"1.0.3"_s);
  EXPECT_EQ(query.queryItemValue(u"type"_s), u"stable"_s);
  // Withdrawn: the record says so and the page offers nothing.
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_KVM_W0D8"_s}, {u"content"_s, QString::fromLatin1(kFirmware)},
                     {u"versionno"_s, u"1.1.0"_s}, {u"ispublish"_s, false}});
  // The version is still in the record, so the false from the same reader has to come from the
  // withdrawn flag.
  body = publishAnswer();
  EXPECT_FALSE(body.value(u"ispublish"_s).toBool(true));
  EXPECT_FALSE(reader.analyzeVersionData(QCborValue::fromJsonValue(body)));
}

}  // namespace
