// The stand-in back end started with the demo seed, driven over HTTP as the host requests of the
// app drive it: sign in with the demo password, then page through the account's hosts and groups.

#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>

#include <memory>
#include <utility>

#include "access_password_reader.h"
#include "backend_standin_process.h"
#include "install_settings.h"
#include "push_message_catalog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Reply {
  int status = 0;
  QJsonObject body;
};

class HostRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-routes"}, "lin": {"password": "pw-lin"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    secrets.close();
    // Stands where the push stand-in's control socket would: it keeps every command line.
    pushControl = std::make_unique<QLocalServer>();
    // The server listens before the process is started, since its full name is passed on the
    // command line below and exists only once listen() has succeeded.
    ASSERT_TRUE(pushControl->listen(dir->filePath(u"push-control.sock"_s)));
    // One signal may stand for several waiting connections, so they are taken until none is left.
    // The socket is also the context of the inner connection, which ends with it. A line that has
    // only partly arrived stays in the socket until its newline comes, so that no half message is
    // parsed.
    QObject::connect(pushControl.get(), &QLocalServer::newConnection, [] {
      while (QLocalSocket* socket = pushControl->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
          while (socket->canReadLine()) pushCommands.append(QJsonDocument::fromJson(socket->readLine()).object());
        });
      }
    });
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s),
        QStringList{u"api"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s,
                    secrets.fileName(), u"--push-control"_s, pushControl->fullServerName()});
  }
  static void TearDownTestSuite() {
    // The process stops before the server it was pointed at, and the directory that holds both the
    // socket and the working files goes last.
    standin.reset();
    pushControl.reset();
    dir.reset();
  }
  // The pushed messages ("push" commands) received so far, after waiting until `count` came.
  static QList<QJsonObject> pushesAfter(qsizetype count, int timeoutMs = 5000) {
    // The count is the total since the list was last cleared, not the number of new messages:
    // after two pushes a caller waits for 4 to see two more. On a timeout the shorter list is
    // returned without an error, so callers check the size before they index into it.
    const QDeadlineTimer deadline(timeoutMs);
    while (pushCommands.size() < count && !deadline.hasExpired()) {
      // The push server lives in this thread, so nothing would arrive while it merely waited; each
      // pass handles events for up to 20 ms.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return pushCommands;
  }
  void SetUp() override {
    standin->reset();
    token = signIn(u"demo"_s, u"pw-demo-routes"_s);
    // A fatal failure in SetUp() keeps the test body from running, so a failed sign-in shows up
    // once here and not as a row of 401 answers.
    ASSERT_FALSE(token.isEmpty());
  }

  // Sends one request and waits for its end in a local event loop. The token is added only when
  // one is passed, which lets the tests ask without one. The body is read as a JSON object, so an
  // answer that is an array or no JSON comes back as an empty object; without an HTTP answer the
  // status is 0.
  static Reply send(const QByteArray& method, const QString& target, const QByteArray& body = {},
                    const QString& bearer = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + target));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-AppID",
                         vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    if (!bearer.isEmpty()) request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
  }
  // The password travels as the hex digits of its MD5, and "ismd5" says so. A refused sign-in has
  // no access token in its body and gives an empty string, so callers test for emptiness instead
  // of a status.
  static QString signIn(const QString& name, const QString& password) {
    const QByteArray md5 =
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    const Reply reply = send("POST", u"/authorization"_s,
                             QJsonDocument(QJsonObject{{u"loginname"_s, name},
                                                       {u"password"_s, QString::fromLatin1(md5)},
                                                       {u"ismd5"_s, true}})
                                 .toJson());
    return reply.body.value(u"access_token"_s).toString();
  }
  // Asks with the token of the current test; that is why it is no static method like send().
  Reply get(const QString& target) const { return send("GET", target, {}, token); }
  // Keeps the order of the items. An id that is missing or is a JSON number reads as an empty
  // string, so this suits text ids only.
  static QStringList ids(const QJsonArray& items, const QString& key) {
    QStringList out;
    for (const QJsonValue& item : items) out << item.toObject().value(key).toString();
    return out;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  static inline std::unique_ptr<QLocalServer> pushControl;
  // Filled by the socket handler across all tests and left alone by SetUp(). A test that counts
  // pushes clears it first, otherwise messages of an earlier test would be counted too.
  static inline QList<QJsonObject> pushCommands;
  QString token;
};

TEST_F(HostRoutesTest, HostPagesCoverEveryHostOnceWhateverThePageSize) {
  // As the host cache asks: one page of up to 1000.
  const Reply all = get(u"/remotes?with_license=0&version=v2&new_server=1&offset=0&limit=1000"_s);
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body.value(u"total"_s).toInt(), 300);
  const QStringList order = ids(all.body.value(u"remotes"_s).toArray(), u"remote_id"_s);
  ASSERT_EQ(order.size(), 300);
  // A set drops duplicates, so 300 distinct ids out of 300 entries show that no host is listed
  // twice.
  EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 300);

  // As a list of pages of 20: fifteen pages, the same hosts in the same order.
  QStringList paged;
  // The offsets run from 0 to 280, fifteen requests of 20 hosts each. The total must stay 300 on
  // every page, as it counts the account's hosts and not the page.
  for (int offset = 0; offset < 300; offset += 20) {
    const Reply page = get(u"/remotes?offset="_s + QString::number(offset) + u"&limit=20"_s);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.value(u"total"_s).toInt(), 300);
    EXPECT_EQ(page.body.value(u"remotes"_s).toArray().size(), 20);
    paged << ids(page.body.value(u"remotes"_s).toArray(), u"remote_id"_s);
  }
  // Comparing the ordered lists finds a skipped host, a repeated one and a changed order at once.
  EXPECT_EQ(paged, order);
  // Ten hosts are left from offset 290, so a limit of 20 gives a short page. Offset 300 lies just
  // past the end: that is an empty page with the full total, not an error.
  const Reply last = get(u"/remotes?offset=290&limit=20"_s);
  EXPECT_EQ(last.body.value(u"remotes"_s).toArray().size(), 10);
  const Reply beyond = get(u"/remotes?offset=300&limit=20"_s);
  EXPECT_TRUE(beyond.body.value(u"remotes"_s).toArray().isEmpty());
  EXPECT_EQ(beyond.body.value(u"total"_s).toInt(), 300);
}

TEST_F(HostRoutesTest, GroupsListTheirHostsAndTheNotGroupedGroupComesLast) {
  const Reply tree = get(u"/tags/traverse?withremote=1&withnottag=1&offset=0&limit=1000"_s);
  ASSERT_EQ(tree.status, 200);
  const QJsonArray tags = tree.body.value(u"tags"_s).toArray();
  EXPECT_EQ(tree.body.value(u"total"_s).toInt(), tags.size());
  // Fatal, because the paging check at the end takes the groups at positions 5, 6 and 7.
  ASSERT_GE(tags.size(), 8);
  EXPECT_EQ(tags.last().toObject().value(u"tag_id"_s).toString(), u"-1"_s);
  // Named as every group is, so the host list does not show it as a nameless row.
  EXPECT_FALSE(tags.last().toObject().value(u"name"_s).toString().isEmpty());
  // Every host is in the groups its info names, and only there.
  const QJsonArray hosts =
      get(u"/remotes?offset=0&limit=1000"_s).body.value(u"remotes"_s).toArray();
  // The groups are rebuilt from the hosts' side, group id to host ids, and compared with what the
  // tree lists. A host naming "1,2" is entered twice. An empty text would split into one empty
  // entry and land under the key "", so hosts of the last group match only when they name "-1"
  // themselves.
  QHash<QString, QSet<QString>> named;
  for (const QJsonValue& host : hosts) {
    const QJsonObject object = host.toObject();
    for (const QString& tag :
         object.value(u"info"_s).toObject().value(u"tag_ids"_s).toString().split(u',')) {
      named[tag].insert(object.value(u"remote_id"_s).toString());
    }
  }
  for (const QJsonValue& value : tags) {
    const QJsonObject group = value.toObject();
    const QJsonArray members = group.value(u"remote_ids"_s).toArray();
    EXPECT_EQ(group.value(u"remote_num"_s).toInt(), members.size());
    QSet<QString> listed;
    for (const QJsonValue& id : members) listed.insert(id.toString());
    // Set equality works in both directions: a host missing from the group and a host listed there
    // without naming it both fail. A group that no host names gives an empty set and must have no
    // members.
    EXPECT_EQ(listed, named.value(group.value(u"tag_id"_s).toString()))
        << group.value(u"name"_s).toString().toStdString();
  }
  // Without its flags the answer leaves out the member lists and the not-grouped group.
  const Reply bare = get(u"/tags/traverse?offset=0&limit=1000"_s);
  // Exactly one group fewer, the not-grouped one, because "withnottag" is absent. The missing
  // "withremote" is seen in the key itself: it is left out, not sent as an empty array.
  EXPECT_EQ(bare.body.value(u"tags"_s).toArray().size(), tags.size() - 1);
  EXPECT_FALSE(bare.body.value(u"tags"_s).toArray().first().toObject().contains(u"remote_ids"_s));
  // Paging runs over the same sequence as the full tree, so offset 5 with limit 3 gives the
  // entries 5 to 7.
  const Reply paged = get(u"/tags/traverse?withnottag=1&offset=5&limit=3"_s);
  EXPECT_EQ(ids(paged.body.value(u"tags"_s).toArray(), u"tag_id"_s),
            ids(QJsonArray{tags.at(5), tags.at(6), tags.at(7)}, u"tag_id"_s));
}

TEST_F(HostRoutesTest, RecentsRecordsGrantsAndHardwareAreTheAccountsOwn) {
  const QJsonArray recents = get(u"/recents"_s).body.value(u"recents"_s).toArray();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(recents.isEmpty());
  for (const QJsonValue& value : recents) {
    const QJsonObject entry = value.toObject();
    // Where an entry keeps its details depends on its type: partner-ID entries under
    // "fastcode_state", the others under "remote".
    const QString key =
        entry.value(u"object_type"_s) == u"fastcode"_s ? u"fastcode_state"_s : u"remote"_s;
    EXPECT_TRUE(entry.value(key).isObject()) << entry.value(u"target"_s).toString().toStdString();
  }
  const Reply records = get(u"/fastcode-records?offset=0&limit=1000"_s);
  EXPECT_EQ(records.body.value(u"records"_s).toArray().size(),
            records.body.value(u"total"_s).toInt());
  const Reply grants = get(u"/remote-grant"_s);
  EXPECT_EQ(grants.body.value(u"total_remote"_s).toInt(), 300);
  QSet<QString> granted;
  for (const QJsonValue& id : grants.body.value(u"remotes"_s).toArray())
    granted.insert(id.toString());
  // Ids are gathered in a set, so a host granted twice would make the set smaller than the
  // reported number.
  EXPECT_EQ(granted.size(), grants.body.value(u"grant_remote"_s).toInt());
  for (const QJsonValue& host :
       get(u"/remotes?offset=0&limit=1000"_s).body.value(u"remotes"_s).toArray()) {
    const QJsonObject object = host.toObject();
    // Equality of two conditions: a granted host must be in the grant list, and a host that is not
    // granted must be missing from it. The flag counts as set only when it is 1.
    EXPECT_EQ(object.value(u"is_mob_granted"_s).toInt() == 1,
              granted.contains(object.value(u"remote_id"_s).toString()));
  }
  EXPECT_GE(get(u"/wakeup/devices"_s).body.value(u"devices"_s).toArray().size(), 5);

  // Another account sees nothing of the demo account's.
  standin->command({{u"cmd"_s, u"account.addUser"_s},
                    {u"name"_s, u"eve"_s},
                    {u"password"_s, u"pw-eve"_s},
                    {u"userid"_s, u"999"_s}});
  // The account was added by command with user id 999, for which the seed holds no hosts. Its
  // requests succeed with status 200 and empty lists; owning nothing is no error.
  const QString other = signIn(u"eve"_s, u"pw-eve"_s);
  const Reply hers = send("GET", u"/remotes?offset=0&limit=1000"_s, {}, other);
  EXPECT_EQ(hers.status, 200);
  EXPECT_EQ(hers.body.value(u"total"_s).toInt(), 0);
  EXPECT_TRUE(
      send("GET", u"/wakeup/devices"_s, {}, other).body.value(u"devices"_s).toArray().isEmpty());
}

TEST_F(HostRoutesTest, RequestsWithoutATokenOrWithBadPagingAreRefused) {
  // A missing token and an unknown one get the same 401.
  EXPECT_EQ(send("GET", u"/remotes?offset=0&limit=1000"_s).status, 401);
  EXPECT_EQ(send("GET", u"/tags/traverse"_s, {}, u"not-a-token"_s).status, 401);
  // A negative offset, a limit that is no number and a fractional offset are each refused with the
  // same error name. The last query leaves the limit out, so there the offset alone is to blame.
  for (const QString& query : {u"offset=-1&limit=20"_s, u"offset=0&limit=abc"_s, u"offset=1.5"_s}) {
    const Reply refused = get(u"/remotes?"_s + query);
    EXPECT_EQ(refused.status, 400) << query.toStdString();
    EXPECT_EQ(refused.body.value(u"error"_s).toString(), u"parameter/error"_s);
  }
  // The seeded account outlives a reset of the stand-in; the wrong password does not sign in.
  standin->reset();
  EXPECT_FALSE(signIn(u"demo"_s, u"pw-demo-routes"_s).isEmpty());
  EXPECT_TRUE(signIn(u"demo"_s, u"wrong"_s).isEmpty());
}

TEST_F(HostRoutesTest, SearchRenameAndPartnerIdDeletionWorkOnTheSeed) {
  // Hosts whose name holds the keyword, case-blind; "total" counts the hits.
  const Reply hits = get(u"/remotes?offset=0&limit=2&keyword=office"_s);
  ASSERT_EQ(hits.status, 200);
  const int total = hits.body.value(u"total"_s).toInt();
  // The page is limited to 2, so a total above 2 shows that it counts the hits beyond the page.
  // Staying below 300 shows that the keyword filtered at all.
  EXPECT_GT(total, 2);
  EXPECT_LT(total, 300);
  EXPECT_EQ(hits.body.value(u"remotes"_s).toArray().size(), 2);
  for (const QJsonValue& host : hits.body.value(u"remotes"_s).toArray()) {
    EXPECT_TRUE(host.toObject().value(u"info"_s).toObject().value(u"name"_s).toString()
                    .contains(u"office"_s, Qt::CaseInsensitive));
  }
  // An empty keyword counts as no filter, so all hosts come back.
  EXPECT_EQ(get(u"/remotes?offset=0&limit=1000&keyword="_s).body.value(u"total"_s).toInt(), 300);
  // The keyword is the percent-encoded UTF-8 of the first three characters of the expected name,
  // so the search has to decode it before it compares.
  EXPECT_EQ(get(u"/remotes?offset=0&limit=1000&keyword=%E6%80%BB%E7%BB%8F%E7%90%86"_s)
                .body.value(u"remotes"_s).toArray().first().toObject()
                .value(u"info"_s).toObject().value(u"name"_s).toString(),
            u"总经理办公室"_s);

  // A renamed group answers itself with numeric ids and keeps its hosts.
  const Reply renamed = send("PUT", u"/tags/20001"_s, R"({"name":"Ops"})", token);
  ASSERT_EQ(renamed.status, 200);
  // toInteger() gives 0 for a text, so this also fails if the id comes back quoted.
  EXPECT_EQ(renamed.body.value(u"tag_id"_s).toInteger(), 20001);
  EXPECT_EQ(renamed.body.value(u"name"_s).toString(), u"Ops"_s);
  const QJsonArray tags = get(u"/tags/traverse?withremote=1&offset=0&limit=1000"_s)
                              .body.value(u"tags"_s).toArray();
  // The renamed group is still the first one: a rename changes neither its place nor its members.
  EXPECT_EQ(tags.first().toObject().value(u"name"_s).toString(), u"Ops"_s);
  EXPECT_FALSE(tags.first().toObject().value(u"remote_ids"_s).toArray().isEmpty());
  // The refusals are told apart: an empty name and an unreadable body give 400, while a
  // well-formed request for a group the account does not have gives 404.
  EXPECT_EQ(send("PUT", u"/tags/20001"_s, R"({"name":""})", token).status, 400);
  EXPECT_EQ(send("PUT", u"/tags/20001"_s, "not json", token).status, 400);
  EXPECT_EQ(send("PUT", u"/tags/999"_s, R"({"name":"x"})", token).status, 404);
  const Reply created = send("POST", u"/tags"_s, R"({"name":"New","parent_id":0})", token);
  EXPECT_GT(created.body.value(u"tag_id"_s).toInteger(), 20001) << "created groups answer a number";

  // A partner-ID record goes once; the next delete finds nothing.
  const int records = get(u"/fastcode-records?offset=0&limit=1000"_s).body.value(u"total"_s).toInt();
  EXPECT_EQ(send("DELETE", u"/fastcode-records/639104725"_s, {}, token).status, 200);
  EXPECT_EQ(get(u"/fastcode-records?offset=0&limit=1000"_s).body.value(u"total"_s).toInt(),
            records - 1);
  // The same request a second time finds no record and gives 404. The line after it leaves out the
  // token for the same missing record and gets 401, so the token is checked before the record is
  // looked up.
  EXPECT_EQ(send("DELETE", u"/fastcode-records/639104725"_s, {}, token).status, 404);
  EXPECT_EQ(send("DELETE", u"/fastcode-records/639104725"_s).status, 401) << "no token";
}

// The stand-in does not start on a faulty seed: one line names the file, the line and the fault.
TEST(HostRoutesSeedTest, AFaultySeedKeepsTheStandinFromStarting) {
  QTemporaryDir dir;
  QFile secrets(dir.filePath(u"secrets.json"_s));
  ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
  secrets.write(R"({"accounts": {"a": {"password": "p"}}})");
  secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  secrets.close();
  const QByteArray head = "{\"accounts\": [{\"name\": \"a\", \"userid\": \"1\"}],\n\"hosts\": [\n";
  const QList<std::pair<QByteArray, QString>> cases{
      {head + "{\"remote_id\": \"1\", \"owner_id\": \"1\"}\n{\"remote_id\": \"2\"}]}",
       u":4: JSON syntax error: missing value separator"_s},
      {head + "{\"owner_id\": \"1\"}]}", u":3: host without an id (\"remote_id\")"_s},
      {head + "{\"remote_id\": \"1\", \"owner_id\": \"1\"},\n{\"remote_id\": \"1\", \"owner_id\": "
              "\"1\"}]}",
       u":4: duplicate host id \"1\" (first at line 3)"_s}};
  for (const auto& [text, fault] : cases) {
    QFile seed(dir.filePath(u"seed.json"_s));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    seed.write(text);
    seed.close();
    QProcess program;
    // Started directly and not through the process helper, because the exit code and both output
    // streams are what is checked here.
    program.start(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                  {u"--dir"_s, dir.filePath(u"backend"_s), u"--seed"_s, seed.fileName(),
                   u"--secrets"_s, secrets.fileName()});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());  // no ready line
    // The whole error output is compared, so a second line or any extra text fails as well.
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
              u"vn-backend-standin: "_s + seed.fileName() + fault + u'\n');
  }
}

// The phones that may authorise remote access start as each account's seeded "credits", are the
// caller's own, and come back after a reset.
TEST(HostRoutesSeedTest, SeededPhonesAreTheirAccountsAndComeBackAfterAReset) {
  QTemporaryDir dir;
  QFile secrets(dir.filePath(u"secrets.json"_s));
  ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
  secrets.write(R"({"accounts": {"a": {"password": "pa"}, "b": {"password": "pb"}}})");
  secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  secrets.close();
  QFile seed(dir.filePath(u"seed.json"_s));
  ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
  // Account "a" has one phone, while "b" has no "credits" entry at all, which must read as an
  // empty list.
  seed.write(R"({"accounts": [{"name": "a", "userid": "1", "credits": [{"name": "phone-a"}]},
                              {"name": "b", "userid": "2"}]})");
  seed.close();
  // This test has a seed of its own and so a process of its own, which ends with the scope. It is
  // declared after the temporary directory and therefore destroyed before it.
  vn::backend::BackendStandinProcess standin(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.filePath(u"backend"_s),
                                             QStringList{u"api"_s},
                                             QStringList{u"--seed"_s, seed.fileName(), u"--secrets"_s, secrets.fileName()});
  // Works like the fixture's send() but aims at the local process, and gives the status and the
  // JSON object as a pair.
  const auto send = [&](const QByteArray& method, const QString& target, const QByteArray& body,
                        const QString& bearer) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin.authority(u"api"_s) + target));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    if (!bearer.isEmpty()) request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const std::pair<int, QJsonObject> result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                             QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
  };
  const auto signIn = [&](const QString& name, const QString& password) {
    const QByteArray md5 = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    return send("POST", u"/authorization"_s,
                QJsonDocument(QJsonObject{{u"loginname"_s, name},
                                          {u"password"_s, QString::fromLatin1(md5)},
                                          {u"ismd5"_s, true}})
                    .toJson(),
                {})
        .second.value(u"access_token"_s)
        .toString();
  };
  const auto phones = [&](const QString& token) {
    return send("GET", u"/app-credit/credit-app"_s, {}, token).second.value(u"credits"_s).toArray();
  };
  const QString a = signIn(u"a"_s, u"pa"_s);
  const QString b = signIn(u"b"_s, u"pb"_s);
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
  // the comma inside the initialiser would otherwise split the macro's arguments.
  EXPECT_EQ(phones(a), (QJsonArray{QJsonObject{{u"name"_s, u"phone-a"_s}}}));
  EXPECT_TRUE(phones(b).isEmpty());
  const QByteArray notice = R"({"action":"credit","params":"p"})";
  // The same notice is sent for both accounts. It is accepted for the one with a phone and refused
  // for the one without, with status 400 and a code of its own in the body.
  EXPECT_EQ(send("POST", u"/app-credit/apply-open-notify"_s, notice, a).first, 200);
  const auto refused = send("POST", u"/app-credit/apply-open-notify"_s, notice, b);
  EXPECT_EQ(refused.first, 400);
  EXPECT_EQ(refused.second.value(u"code"_s).toInteger(), 150724622);

  // This command names the user by "userId", while the host and hardware commands use "userid".
  // Setting an empty array replaces the seeded phone.
  standin.command({{u"cmd"_s, u"credit.setCredits"_s}, {u"userId"_s, u"1"_s}, {u"credits"_s, QJsonArray{}}});
  EXPECT_TRUE(phones(a).isEmpty());
  standin.reset();
  // The reset has forgotten the earlier token, so a new sign-in is needed to see that the seeded
  // phone is back.
  EXPECT_EQ(phones(signIn(u"a"_s, u"pa"_s)).size(), 1);
}

}  // namespace

namespace {

// The detail family refuses what it cannot read with a clear status, and the control command
// refuses a script that names no host.
TEST_F(HostRoutesTest, DetailRoutesRefuseMalformedRequests) {
  struct Case {
    QByteArray method;
    QString target;
    QByteArray body;
    int status;
  };
  // The 404 cases ask about hosts that are not the account's. In the 400 cases the host exists and
  // the request itself is wrong: no JSON, a host id given as text, a MAC given as a number, an
  // empty MAC or an unknown action.
  const Case cases[] = {
      {"GET", u"/console/remotes/1"_s, {}, 404},
      {"GET", u"/ram/apps/1"_s, {}, 404},
      {"GET", u"/wakeup/device-status?remote_id=1"_s, {}, 404},
      {"GET", u"/remote-channel/channels?remote_id=1&fastcode=2"_s, {}, 404},
      {"PUT", u"/channels/kill-remote"_s, "not json", 400},
      {"PUT", u"/channels/kill-remote"_s, R"({"remote_id":"100000002"})", 400},
      {"DELETE", u"/remote-channel/channel"_s, R"({"remote_id":"100000002","client_id":"c"})", 400},
      {"POST", u"/wakeup/remote-mac/100000002"_s, R"({"mac":7})", 400},
      {"GET", u"/remotes/100000002/kvm-proxy?action=trigger_wol&mac=&remote_id=100000002"_s, {}, 400},
      {"GET", u"/remotes/100000002/kvm-proxy?action=other&mac=m&remote_id=100000002"_s, {}, 400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(c.method, c.target, c.body, token).status, c.status)
        << c.method.constData() << " " << c.target.toStdString();
  }
  EXPECT_EQ(send("GET", u"/console/remotes/100000002"_s).status, 401) << "no token";
  // The command names an account but no host, so there is nothing it could be applied to. The
  // helper turns the refusal into an exception.
  EXPECT_THROW(standin->command({{u"cmd"_s, u"hosts.detail"_s}, {u"userid"_s, u"300001"_s}}),
               std::exception);
}

TEST_F(HostRoutesTest, TheMacAddressIsKeptPerHostAndAnInterruptEndsOneController) {
  const QString mac = u"/wakeup/remote-mac/100000002"_s;
  // A host whose address was never set answers an empty text; after the DELETE at the end of these
  // steps it is empty again.
  EXPECT_EQ(get(mac).body.value(u"mac"_s).toString(), u""_s);
  EXPECT_EQ(send("POST", mac, R"({"mac":"aa:bb"})", token).body.value(u"mac"_s).toString(), u"aa:bb"_s);
  EXPECT_EQ(get(mac).body.value(u"mac"_s).toString(), u"aa:bb"_s);
  // A neighbouring host still answers empty, so the address is stored under the host it was sent
  // for.
  EXPECT_EQ(get(u"/wakeup/remote-mac/100000003"_s).body.value(u"mac"_s).toString(), u""_s);
  EXPECT_EQ(send("DELETE", mac, {}, token).body.value(u"mac"_s).toString(), u""_s);

  standin->command({{u"cmd"_s, u"hosts.detail"_s},
                    {u"userid"_s, u"300001"_s},
                    {u"remote_id"_s, u"100000002"_s},
                    {u"channels"_s, QJsonObject{{u"remote_channels"_s,
                                                 QJsonArray{QJsonObject{{u"client_id"_s, u"c1"_s}},
                                                            QJsonObject{{u"client_id"_s, u"c2"_s}}}}}}});
  // Here the host id is a JSON number, unlike the refused request in the table above. Only the
  // named client goes, which the following read shows: of "c1" and "c2" the second is left.
  EXPECT_EQ(send("DELETE", u"/remote-channel/channel"_s,
                 R"({"remote_id":100000002,"fastcode":"","client_id":"c1"})", token)
                .status,
            200);
  const Reply left = get(u"/remote-channel/channels?remote_id=100000002&fastcode="_s);
  EXPECT_EQ(ids(left.body.value(u"remote_channels"_s).toArray(), u"client_id"_s), QStringList{u"c2"_s});
}

// A demo host with a file speed cap carries it in its connect answer, enciphered as the core does
// without a factor in its controlled-side mode; other hosts carry none.
TEST_F(HostRoutesTest, TheConnectAnswerOfACappedHostCarriesTheFileCap) {
  // Gives the server record of the connect answer and checks the status on the way. An answer
  // without such a record gives an empty object, which would also pass a check that a key is
  // absent.
  const auto serverOf = [this](const QString& remoteId) {
    const Reply reply = send("POST", u"/express_login_v2"_s, (u"remote_id="_s + remoteId + u"&action=file"_s).toUtf8(), token);
    EXPECT_EQ(reply.status, 200);
    return reply.body.value(u"access"_s).toObject().value(u"server"_s).toObject();
  };
  const QJsonObject capped = serverOf(u"100000017"_s);
  EXPECT_EQ(capped.value(u"server_ip"_s).toString(), u"127.0.0.1"_s) << "the address record stays";
  // The hex escape ends before the "n", which is no hex digit, so the second argument is the
  // character 1 followed by "null".
  const auto plain = vn::service_standin::decryptAccessText(capped.value(u"auth"_s).toString(),
                                                            QString::fromLatin1("\x01null"), true);
  // Fatal, because the result is dereferenced on the next line; a text that cannot be deciphered
  // gives none.
  ASSERT_TRUE(plain);
  EXPECT_EQ(QJsonDocument::fromJson(*plain).object().value(u"file"_s).toInt(), 512);
  // The key is missing altogether for a host without a cap, not present with an empty value.
  EXPECT_FALSE(serverOf(u"100000002"_s).contains(u"auth"_s));
}

// A demo host that can receive flash transfers names their folder in its connect answer only.
TEST_F(HostRoutesTest, TheConnectAnswerOfAFlashHostNamesItsFlashFolder) {
  const auto answerOf = [this](const QString& remoteId) {
    return send("POST", u"/express_login_v2"_s, (u"remote_id="_s + remoteId + u"&action=file"_s).toUtf8(), token).body;
  };
  // The doubled backslashes are C++ escapes; the answer holds single ones, as in a Windows path.
  EXPECT_EQ(answerOf(u"100000010"_s).value(u"fileflashpath"_s).toString(), u"C:\\Users\\Public\\Desktop"_s);
  EXPECT_FALSE(answerOf(u"100000002"_s).contains(u"fileflashpath"_s));
}

// The connect answer names the host's own platform as its target and in its OS information, as
// the host reports it: a Linux host is not taken for a Windows one once it is connected.
TEST_F(HostRoutesTest, TheConnectAnswerNamesTheHostsOwnPlatform) {
  const auto answerOf = [this](const QString& remoteId) {
    return send("POST", u"/express_login_v2"_s, (u"remote_id="_s + remoteId + u"&action=ssh"_s).toUtf8(), token).body;
  };
  // One host of each platform is asked, so a fixed answer of either kind would fail for the other.
  for (const auto& [remoteId, platform] : {std::pair{u"100000017"_s, u"linux"_s}, std::pair{u"100000003"_s, u"windows"_s}}) {
    const QJsonObject answer = answerOf(remoteId);
    EXPECT_EQ(answer.value(u"targt"_s).toString(), platform) << remoteId.toStdString();
    // The OS information is JSON inside a percent-encoded text, so it has to be decoded before it
    // can be parsed.
    const QByteArray osInfo = QByteArray::fromPercentEncoding(answer.value(u"osinfo"_s).toString().toLatin1());
    EXPECT_EQ(QJsonDocument::fromJson(osInfo).object().value(u"platform"_s).toString(), platform)
        << remoteId.toStdString();
  }
}

}  // namespace

namespace {

// Quick-app pins arrive as a multipart form, are kept per app key and list pinned apps first; a
// malformed form is refused and nothing changes. Icons are served for any name.
TEST_F(HostRoutesTest, QuickAppPinsAreKeptAndListedFirst) {
  // The script lists "a" before "b" and pins neither, which gives the test a known order to start
  // from.
  standin->command({{u"cmd"_s, u"hosts.detail"_s},
                    {u"userid"_s, u"300001"_s},
                    {u"remote_id"_s, u"100000002"_s},
                    {u"apps"_s, QJsonArray{QJsonObject{{u"app_key"_s, u"a"_s}, {u"app_name"_s, u"A"_s}},
                                           QJsonObject{{u"app_key"_s, u"b"_s}, {u"app_name"_s, u"B"_s}}}}});
  // Builds the form by hand so that single parts can be left out or mislabelled. With std::nullopt
  // the list part is absent, which is not the same as an empty list. The type can be replaced
  // while the body stays the same.
  const auto post = [this](const QByteArray& remoteId, const std::optional<QByteArray>& updates,
                           const QByteArray& type = "multipart/form-data; boundary=XyZ") {
    // Each part is the boundary line, its header, an empty line and the value, all with CRLF ends.
    // The boundary written here has to match the one in the content type; the closing one carries
    // two more dashes.
    QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"remote_id\"\r\n\r\n" + remoteId + "\r\n";
    if (updates) body += "--XyZ\r\nContent-Disposition: form-data; name=\"update_apps\"\r\n\r\n" + *updates + "\r\n";
    body += "--XyZ--\r\n";
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + u"/ram/apps"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(type));
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  };
  // Asks by itself and not through send(), because this route answers a JSON array, which send()
  // would turn into an empty object.
  const auto order = [this] {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + u"/ram/apps/100000002"_s));
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QStringList keys;
    for (const QJsonValue& app : QJsonDocument::fromJson(reply->readAll()).array()) {
      keys << app.toObject().value(u"app_key"_s).toString();
    }
    reply->deleteLater();
    return keys;
  };
  EXPECT_EQ(order(), (QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(post("100000002", R"([{"app_key":"b","is_top":true}])"), 200);
  // Pinning "b" moves it ahead of "a", although the script listed it second.
  EXPECT_EQ(order(), (QStringList{u"b"_s, u"a"_s}));
  EXPECT_EQ(post("100000002", std::nullopt), 200) << "no list: nothing to change";
  // The rows differ in one thing each: a list that is no JSON, a flag given as text, a host id
  // that is no number, a host the account lacks (404, not 400) and a form sent under the wrong
  // content type.
  const struct {
    QByteArray remoteId;
    QByteArray updates;
    QByteArray type;
    int status;
  } refused[] = {
      {"100000002", "not json", "multipart/form-data; boundary=XyZ", 400},
      {"100000002", R"([{"app_key":"a","is_top":"yes"}])", "multipart/form-data; boundary=XyZ", 400},
      {"x", R"([{"app_key":"a","is_top":true}])", "multipart/form-data; boundary=XyZ", 400},
      {"1", R"([{"app_key":"a","is_top":true}])", "multipart/form-data; boundary=XyZ", 404},
      {"100000002", R"([{"app_key":"a","is_top":true}])", "application/json", 400},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(post(c.remoteId, c.updates, c.type), c.status) << c.remoteId.constData() << " " << c.updates.constData();
  }
  // Four of the refused forms asked to pin "a". Had any of them been applied, the order would have
  // changed.
  EXPECT_EQ(order(), (QStringList{u"b"_s, u"a"_s})) << "nothing changed";

  QNetworkAccessManager network;
  // The icon is asked for without a token and without an application id, and is still served.
  QNetworkReply* icon = network.get(QNetworkRequest(QUrl(u"http://"_s + standin->authority(u"api"_s) + u"/icons/a.png"_s)));
  QEventLoop loop;
  QObject::connect(icon, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(icon->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
  // The first four bytes of the PNG signature are compared, so an error page sent with status 200
  // would fail.
  EXPECT_TRUE(icon->readAll().startsWith("\x89PNG"));
  icon->deleteLater();
}

}  // namespace

namespace {

// The binding of this PC after a sign-in: the demo's own PC is answered by its host with a host
// key, the key buys the licence, the licence the partner ID; anything else is refused by code.
TEST_F(HostRoutesTest, BindingThisPcAnswersItsHostKeyLicenceAndPartnerId) {
  const Reply added = get(u"/vornic/remote.add?name=Demo-PC&mac=02-00&clientid=1&clientid2=client-a&newmethod=1"_s);
  ASSERT_EQ(added.status, 200);
  // The default of -1 matters: 0 means success here, and a missing or non-numeric code would
  // otherwise read as 0 and pass.
  EXPECT_EQ(added.body.value(u"code"_s).toInt(-1), 0);
  const QJsonObject datas = added.body.value(u"datas"_s).toObject();
  EXPECT_EQ(datas.value(u"remoteid"_s).toString(), u"100000001"_s);
  const QString key = datas.value(u"key"_s).toString();
  // Fatal, as the key goes into the next request; each step of the binding uses what an earlier
  // one answered.
  ASSERT_EQ(key.size(), 32);

  const Reply licence = get(u"/vornic/prelogon?key="_s + key + u"&version=1&client=windows"_s);
  EXPECT_EQ(licence.body.value(u"code"_s).toInt(-1), 0);
  // The licence is issued for the host id answered in the first step, which ties the key to that
  // host.
  const QJsonObject license = licence.body.value(u"data"_s).toObject().value(u"license"_s).toObject();
  EXPECT_EQ(license.value(u"code"_s).toString(), u"100000001"_s);
  EXPECT_FALSE(license.value(u"auth"_s).toString().isEmpty());
  EXPECT_EQ(licence.body.value(u"data"_s).toObject().value(u"service"_s).toObject().value(u"account"_s).toString(),
            u"demo"_s);

  const Reply partner = get(u"/remote/get-fastcode?code=100000001&mac=02-00"_s);
  EXPECT_EQ(partner.body.value(u"code"_s).toInt(-1), 0);
  EXPECT_EQ(partner.body.value(u"data"_s).toObject().value(u"fastcode"_s).toString(), u"528371946"_s);
  EXPECT_FALSE(partner.body.value(u"data"_s).toObject().value(u"password"_s).toString().isEmpty());

  // The key came back in a query; the call log keeps only its digest.
  bool logged = false;
  for (const QJsonObject& call : standin->calls()) {
    if (call.value(u"path"_s).toString() != u"/vornic/prelogon"_s) continue;
    // The flag keeps the test from passing on an empty log: without a recorded call the checks
    // inside the loop would never run.
    logged = true;
    EXPECT_FALSE(call.value(u"query"_s).toString().contains(key));
    EXPECT_TRUE(call.value(u"query"_s).toString().contains(u"sha256:"_s));
  }
  EXPECT_TRUE(logged);
}

TEST_F(HostRoutesTest, BindingRefusesAMissingClientAnUnknownKeyAndNoToken) {
  // These refusals are read from the code in the body: 10001 for the request without a client id,
  // 10003 for a key or host that is unknown or absent. Only the missing token is refused by HTTP
  // status.
  EXPECT_EQ(get(u"/vornic/remote.add?name=x"_s).body.value(u"code"_s).toInt(), 10001);
  EXPECT_EQ(get(u"/vornic/prelogon?key=0123"_s).body.value(u"code"_s).toInt(), 10003);
  EXPECT_EQ(get(u"/vornic/prelogon"_s).body.value(u"code"_s).toInt(), 10003);
  EXPECT_EQ(get(u"/remote/get-fastcode?code=42"_s).body.value(u"code"_s).toInt(), 10003);
  EXPECT_EQ(send("GET", u"/vornic/remote.add?clientid2=c"_s).status, 401);
  // The demo stack has one PC, the seed's device: whichever client id it reports, it is that host.
  const Reply again = get(u"/vornic/remote.add?name=Lab&clientid2=client-b"_s);
  EXPECT_EQ(again.body.value(u"datas"_s).toObject().value(u"remoteid"_s).toString(), u"100000001"_s);
}

TEST_F(HostRoutesTest, DeviceSwitchesArePushedInOrderAsMessagesThePushServerCanEncode) {
  // The list is shared by all tests, and the sizes below are totals counted from this point.
  pushCommands.clear();
  // The office strip (4 outlets): outlet 2 on.
  ASSERT_EQ(get(u"/plug?_api=set_plug_status&sn=J5PA00007002&index=2&status=1"_s).body.value(u"result"_s), 0);
  // One switch sends two messages, first the state of the outlets and then the energy reading. The
  // order is part of what is checked, as the two are read by position.
  QList<QJsonObject> pushes = pushesAfter(2);
  ASSERT_EQ(pushes.size(), 2);
  EXPECT_EQ(pushes.at(0).value(u"description"_s).toString(), u"smartplug/OutletStatus"_s);
  EXPECT_EQ(pushes.at(1).value(u"description"_s).toString(), u"smartplug/EnergySensor"_s);
  const QJsonObject outletStatus = pushes.at(0).value(u"message"_s).toObject().value(u"json"_s).toObject();
  EXPECT_EQ(outletStatus.value(u"sn"_s).toString(), u"J5PA00007002"_s);
  EXPECT_EQ(outletStatus.value(u"outlet"_s).toInt(), 4);
  const QJsonArray outlets = outletStatus.value(u"status"_s).toArray();
  ASSERT_EQ(outlets.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(outlets.at(i)[u"index"_s].toInt(), i + 1);  // from 1 on a strip
    // The request counts outlets from 0 while the pushed message counts from 1: index=2 in the
    // request is the third entry, pushed as index 3, and the only one that is on.
    EXPECT_EQ(outlets.at(i)[u"status"_s].toInt(), i == 2 ? 1 : 0);
  }
  // The pushed reading is the one the device answers, in the same thousandths: one outlet on, 40 W.
  {
    const QJsonObject energy = pushes.at(1).value(u"message"_s).toObject().value(u"json"_s).toObject();
    const QJsonObject read = get(u"/plug?_api=get_plug_electric&sn=J5PA00007002"_s).body;
    // Readings are in thousandths, so 40 W is pushed as 40000.
    EXPECT_EQ(energy.value(u"sumPwr"_s).toInt(), 40000);
    // The pushed message and the device's answer name the same three readings differently, so the
    // names are paired here before the values are compared.
    for (const auto& [pushed, answered] : {std::pair{u"sumPwr"_s, u"power"_s}, std::pair{u"sumVol"_s, u"vol"_s},
                                           std::pair{u"sumCur"_s, u"curr"_s}}) {
      EXPECT_EQ(energy.value(pushed).toInteger(), read.value(answered).toInteger()) << pushed.toStdString();
    }
  }
  for (const QJsonObject& push : pushes) {
    const QJsonObject message = push.value(u"message"_s).toObject();
    QString error;
    // Runs each message through the catalogue's own encoder, so a field that does not fit its
    // message type fails here with the encoder's reason.
    EXPECT_TRUE(vn::backend::encodePushMessage(message.value(u"type"_s).toString(),
                                               QJsonDocument(message.value(u"json"_s).toObject()).toJson(), &error))
        << error.toStdString();
  }

  // A countdown ends on the wall clock and pushes its switch without any further request.
  ASSERT_EQ(get(u"/plug?_api=plug_cntdown_add&sn=J5PA00007002&index=2&count=1&action=0"_s).body.value(u"result"_s), 0);
  // The countdown runs for one second and no request is made meanwhile; the wait itself handles
  // the events. Four is the two messages of the switch plus two for the countdown's end.
  pushes = pushesAfter(4);
  ASSERT_EQ(pushes.size(), 4);
  EXPECT_EQ(pushes.at(2).value(u"message"_s).toObject().value(u"json"_s)[u"status"_s][2][u"status"_s].toInt(), 0);

  // On demand; a device not in use is refused.
  standin->command({{u"cmd"_s, u"hardware.push"_s}, {u"sn"_s, u"J5PA00007002"_s}});
  // The push on demand sends the same pair again, which makes six.
  EXPECT_EQ(pushesAfter(6).size(), 6);
  EXPECT_THROW(standin->command({{u"cmd"_s, u"hardware.push"_s}, {u"sn"_s, u"NOPE"_s}}), std::runtime_error);
}

// The device's own button: the study socket switched from the control socket before the app ever
// used it is switched, logged and pushed as a switch by the app is; what cannot be a press is refused.
TEST_F(HostRoutesTest, ASwitchAtTheDeviceIsLoggedAndPushedAndRefusedWhereNoPressCouldBe) {
  pushCommands.clear();
  // A complete and valid press; the refused ones below are made from it by changing one field
  // each.
  const QJsonObject press{{u"cmd"_s, u"hardware.switch"_s}, {u"sn"_s, u"H4B2A0007001"_s}, {u"userid"_s, u"300001"_s},
                          {u"outlet"_s, 0}, {u"status"_s, 1}};
  EXPECT_TRUE(standin->command(press).value(u"ok"_s).toBool());
  const QList<QJsonObject> pushes = pushesAfter(2);
  ASSERT_EQ(pushes.size(), 2);
  const QJsonObject outletStatus = pushes.at(0).value(u"message"_s).toObject().value(u"json"_s).toObject();
  EXPECT_EQ(outletStatus.value(u"sn"_s).toString(), u"H4B2A0007001"_s);
  EXPECT_EQ(outletStatus.value(u"status"_s)[0][u"status"_s].toInt(), 1);
  EXPECT_EQ(pushes.at(1).value(u"message"_s).toObject().value(u"json"_s)[u"sumPwr"_s].toInt(), 40000);
  const QJsonObject state = standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"H4B2A0007001"_s}});
  // The device has a single outlet, so its state is an array with one entry, here switched on.
  EXPECT_EQ(state.value(u"outlets"_s).toArray(), QJsonArray{1});
  // The log records where a switch came from; "button" marks it as done at the device and not by
  // the app.
  EXPECT_EQ(state.value(u"switchLog"_s)[0][u"event"_s].toString(), u"button"_s);
  // The app reads what the button did.
  EXPECT_EQ(get(u"/plug?_api=get_plug_status&sn=H4B2A0007001"_s).body.value(u"response"_s)[0][u"status"_s].toInt(), 1);

  // Works on a copy, so each refused press differs from the valid one in just the named field.
  const auto with = [&press](const QString& key, const QJsonValue& value) {
    QJsonObject changed = press;
    changed.insert(key, value);
    return changed;
  };
  // The outlet numbers lie just past the end and below 0, and one is a text; the status is outside
  // 0 and 1, or null; the last two name an unknown device and one that is not in use.
  for (const QJsonObject& bad : {with(u"outlet"_s, 1), with(u"outlet"_s, -1), with(u"outlet"_s, u"0"_s),
                                 with(u"status"_s, 2), with(u"status"_s, QJsonValue()), with(u"sn"_s, u"NOPE"_s),
                                 // The disabled store socket, and a device made unreachable.
                                 with(u"sn"_s, u"H3PR00007006"_s)}) {
    EXPECT_THROW(standin->command(bad), std::runtime_error) << QJsonDocument(bad).toJson().toStdString();
  }
  standin->command({{u"cmd"_s, u"hardware.offline"_s}, {u"sn"_s, u"H4B2A0007001"_s}, {u"offline"_s, true}});
  EXPECT_THROW(standin->command(with(u"status"_s, 0)), std::runtime_error);
  // Waits for a third message that must not come, so the full 300 ms pass and the list still holds
  // the two from the valid press.
  EXPECT_EQ(pushesAfter(3, 300).size(), 2) << "a refused press pushed something";
  EXPECT_EQ(standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"H4B2A0007001"_s}}).value(u"outlets"_s).toArray(),
            QJsonArray{1});
}

// The device's indicator light and its next switch answer, set from the control socket: the light
// reads back in the status answer; a held answer comes late and switches, a scripted code refuses
// the switch and leaves the outlet; each script serves one switch.
TEST_F(HostRoutesTest, TheLightAndTheNextSwitchAnswerAreScriptedPerDevice) {
  const QJsonObject device{{u"sn"_s, u"H4B2A0007001"_s}, {u"userid"_s, u"300001"_s}};
  // Puts the device's serial number and account into each command. The extra fields are inserted
  // last, so they would win over a field of the same name.
  const auto command = [&](const QString& cmd, const QJsonObject& more) {
    QJsonObject request = device;
    request.insert(u"cmd"_s, cmd);
    for (auto it = more.begin(); it != more.end(); ++it) request.insert(it.key(), it.value());
    return standin->command(request);
  };
  const auto outlet = [&] {
    return standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"H4B2A0007001"_s}}).value(u"outlets"_s)[0].toInt();
  };
  // The light is on by default, so the 0 read after the command is a real change.
  EXPECT_EQ(get(u"/plug?_api=get_plug_status&sn=H4B2A0007001"_s).body.value(u"led"_s).toInt(), 1);
  EXPECT_TRUE(command(u"hardware.state"_s, {{u"led"_s, 0}}).value(u"ok"_s).toBool());
  EXPECT_EQ(get(u"/plug?_api=get_plug_status&sn=H4B2A0007001"_s).body.value(u"led"_s).toInt(), 0);
  // Only 0 and 1 are accepted, and only as numbers: 2, the text "0" and null are all refused.
  for (const QJsonValue& bad : {QJsonValue(2), QJsonValue(u"0"_s), QJsonValue()}) {
    EXPECT_THROW(command(u"hardware.state"_s, {{u"led"_s, bad}}), std::runtime_error);
  }

  const int before = outlet();
  // Turns 0 into 1 and 1 into 0, so the test works whichever state the seed gives the outlet.
  const int wanted = 1 - before;
  const QString setTo = u"/plug?_api=set_plug_status&sn=H4B2A0007001&index=0&status="_s + QString::number(wanted);
  ASSERT_TRUE(command(u"hardware.answer"_s, {{u"delayMs"_s, 700}}).value(u"ok"_s).toBool());
  QElapsedTimer held;
  held.start();
  EXPECT_EQ(get(setTo).body.value(u"result"_s).toInt(), 0);
  // The answer is scripted to come after 700 ms; the limit of 650 leaves 50 ms for the inaccuracy
  // of timers. get() waits for the answer, so the clock covers the whole delay.
  EXPECT_GE(held.elapsed(), 650);
  EXPECT_EQ(outlet(), wanted);

  // The scripted code becomes the result of the next switch and keeps the outlet from moving,
  // which the state read afterwards shows.
  ASSERT_TRUE(command(u"hardware.answer"_s, {{u"delayMs"_s, 0}, {u"code"_s, 5}}).value(u"ok"_s).toBool());
  const QString back = u"/plug?_api=set_plug_status&sn=H4B2A0007001&index=0&status="_s + QString::number(before);
  EXPECT_EQ(get(back).body.value(u"result"_s).toInt(), 5);
  EXPECT_EQ(outlet(), wanted) << "a refused switch switched";
  held.restart();
  // The same request as the refused one, sent again: it now succeeds at once, so both the code and
  // the earlier delay were used up by one switch each.
  EXPECT_EQ(get(back).body.value(u"result"_s).toInt(), 0) << "the script served a second switch";
  EXPECT_LT(held.elapsed(), 650);
  EXPECT_EQ(outlet(), before);

  // Refused are a negative delay, a delay or a code given as text, and a script that sets nothing
  // at all.
  for (const QJsonObject& bad : {QJsonObject{{u"delayMs"_s, -1}}, QJsonObject{{u"delayMs"_s, u"300"_s}},
                                 QJsonObject{{u"delayMs"_s, 300}, {u"code"_s, u"7"_s}}, QJsonObject{}}) {
    EXPECT_THROW(command(u"hardware.answer"_s, bad), std::runtime_error) << QJsonDocument(bad).toJson().toStdString();
  }
  EXPECT_THROW(standin->command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, u"NOPE"_s}, {u"delayMs"_s, 0}}),
               std::runtime_error);

  // Another device API: refused undone, or done at once and answered late.
  const auto timers = [&] {
    return standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"H4B2A0007001"_s}}).value(u"timers"_s)[0].toArray();
  };
  // Fatal, because the first timer is used without a further check and its id goes into the
  // request below.
  ASSERT_EQ(timers().size(), 1);
  const QString id = QString::number(timers().at(0)[u"timer_id"_s].toInteger());
  const QString change = u"/plug?_api=plug_timer_set&sn=H4B2A0007001&index=0&timer=1380&repeat=4&enabled=1&action=0&timer_id="_s + id;
  // With "api" the script waits for that call; without it, as above, it waits for the switch.
  ASSERT_TRUE(command(u"hardware.answer"_s, {{u"delayMs"_s, 0}, {u"code"_s, 9}, {u"api"_s, u"plug_timer_set"_s}})
                  .value(u"ok"_s).toBool());
  EXPECT_EQ(get(change).body.value(u"result"_s).toInt(), 9);
  // The timer still has its old time of 1320 and not the requested 1380, so the refusal came
  // before any change.
  EXPECT_EQ(timers().at(0)[u"time"_s].toInt(), 1320) << "a refused change changed";
  ASSERT_TRUE(command(u"hardware.answer"_s, {{u"delayMs"_s, 700}, {u"api"_s, u"plug_timer_set"_s}}).value(u"ok"_s).toBool());
  held.restart();
  EXPECT_EQ(get(change).body.value(u"result"_s).toInt(), 0);
  EXPECT_GE(held.elapsed(), 650);
  // Named by its id, the timer takes the new time and repeat in place.
  EXPECT_EQ(timers().size(), 1);
  EXPECT_EQ(timers().at(0)[u"time"_s].toInt(), 1380);
  EXPECT_EQ(timers().at(0)[u"repeat"_s].toInt(), 4);
  EXPECT_EQ(timers().at(0)[u"action"_s].toInt(), 0);
  EXPECT_EQ(QString::number(timers().at(0)[u"timer_id"_s].toInteger()), id);
  // The timer is passed as percent-encoded JSON: time 600, action 1, repeat 4, enabled 1. It takes
  // the slot that the next request tries to move into.
  EXPECT_EQ(get(u"/plug?_api=plug_timer_add&sn=H4B2A0007001&index=0&timer=%7B%22time%22%3A600%2C%22action%22%3A1%2C%22repeat%22%3A4%2C%22enabled%22%3A1%7D"_s)
                .body.value(u"result"_s).toInt(),
            0);
  // Result 12 is the clash. The two timers differ in their action, 0 against 1, so time and repeat
  // alone decide that they collide.
  EXPECT_EQ(get(u"/plug?_api=plug_timer_set&sn=H4B2A0007001&index=0&timer=600&repeat=4&enabled=1&action=0&timer_id="_s + id)
                .body.value(u"result"_s).toInt(),
            12)
      << "moved onto another timer's time and repeat";
  // The switch is scripted by leaving "api" out; naming it outright is refused.
  EXPECT_THROW(command(u"hardware.answer"_s, {{u"delayMs"_s, 0}, {u"api"_s, u"set_plug_status"_s}}), std::runtime_error);
}

}  // namespace

// A power action the host's side accepted shows in every answer about the host: a restart takes it
// offline until the restart delay has passed, a shutdown for good, and a wake-up through the bound
// hardware brings an offline host online after the wake-up delay. A reset forgets it all.
TEST_F(HostRoutesTest, PowerActionsOnTheHostsSideShowItOfflineAndOnlineAgain) {
  // Reads the state from the host's own detail answer, where the flag sits in an object of the
  // same name.
  const auto online = [this](const QString& id) {
    const Reply detail = get(u"/console/remotes/"_s + id);
    EXPECT_EQ(detail.status, 200) << id.toStdString();
    return detail.body.value(u"remote"_s).toObject().value(u"state"_s).toObject().value(u"state"_s).toBool();
  };
  // Reads the same flag from the host list, so that both answers can be compared. A host that is
  // missing altogether is reported as a failure of its own and not mistaken for one that is
  // offline.
  const auto listedOnline = [this](const QString& id) {
    for (const QJsonValue& host : get(u"/remotes?limit=1000"_s).body.value(u"remotes"_s).toArray()) {
      if (host.toObject().value(u"remote_id"_s).toString() == id) {
        return host.toObject().value(u"state"_s).toObject().value(u"state"_s).toBool();
      }
    }
    ADD_FAILURE() << "no host " << id.toStdString();
    return false;
  };
  // Both hosts have to be online at the start, otherwise the offline checks below would prove
  // nothing.
  ASSERT_TRUE(online(u"100000003"_s));
  ASSERT_TRUE(online(u"100000017"_s));
  // The delays are cut to fractions of a second to keep the test short. The restart delay still
  // has to be long enough for the reads that expect the host to be offline.
  standin->command({{u"cmd"_s, u"hosts.power"_s}, {u"restart_delay_ms"_s, 600}, {u"wakeup_delay_ms"_s, 300}});
  // The control page is asked without a token; the host and the action are named in the query.
  EXPECT_EQ(send("GET", u"/control.cgi?__mode=control&remote_id=100000003&act=reboot"_s).body,
            (QJsonObject{{u"success"_s, true}}));
  EXPECT_EQ(send("GET", u"/control.cgi?__mode=control&remote_id=100000017&act=shutdown"_s).status, 200);
  // Not a power action: nothing changes.
  EXPECT_EQ(send("GET", u"/control.cgi?__mode=control&remote_id=100000001&act=logoff"_s).status, 200);
  // These reads have to be answered within the 600 ms after the reboot. The list is asked as well,
  // because it must agree with the detail.
  EXPECT_FALSE(online(u"100000003"_s));
  EXPECT_FALSE(listedOnline(u"100000003"_s));
  EXPECT_FALSE(online(u"100000017"_s));
  EXPECT_TRUE(online(u"100000001"_s));

  // Asks every 50 ms and gives up after ten seconds, so a slow machine only makes the test longer.
  // After the deadline the check below is what fails.
  const QDeadlineTimer restarted(10000);
  while (!online(u"100000003"_s) && !restarted.hasExpired()) QThread::msleep(50);
  EXPECT_TRUE(online(u"100000003"_s)) << "the restarted host did not come back";
  EXPECT_TRUE(listedOnline(u"100000003"_s));
  // By now the restart delay has passed, so a shutdown that was treated like a restart would show
  // here.
  EXPECT_FALSE(online(u"100000017"_s)) << "a shut-down host stays off";

  // A wake-up through the power-on stick brings the host online after the wake-up delay.
  ASSERT_FALSE(online(u"100000006"_s));
  EXPECT_EQ(get(u"/wakeup/remote-wakeup?key=k&remoteid=100000006&wakeuppwd="_s).status, 200);
  const QDeadlineTimer woken(10000);
  while (!online(u"100000006"_s) && !woken.hasExpired()) QThread::msleep(50);
  EXPECT_TRUE(online(u"100000006"_s));
  EXPECT_TRUE(listedOnline(u"100000006"_s));

  standin->reset();
  // The reset has dropped the old token. The new one goes into the member that get() uses, so the
  // two helpers work on without change.
  token = signIn(u"demo"_s, u"pw-demo-routes"_s);
  EXPECT_TRUE(online(u"100000017"_s));
  EXPECT_FALSE(online(u"100000006"_s));
}

// The seed's host whose wake-up needs its power-on password says so in its detail, and is bound to
// the power-on stick; a test's script replaces what the seed gives.
TEST_F(HostRoutesTest, TheSeedsPasswordAskingWakeupHostSaysSoInItsDetail) {
  const Reply detail = get(u"/console/remotes/100000060"_s);
  ASSERT_EQ(detail.status, 200);
  // The whole object is compared, so a further field would fail too. It stands beside "remote" in
  // the answer and not inside it, as the next check shows.
  EXPECT_EQ(detail.body.value(u"wakeup_remote_status"_s).toObject(), (QJsonObject{{u"need_pwd"_s, true}}));
  EXPECT_FALSE(detail.body.value(u"remote"_s).toObject().contains(u"wakeup_remote_status"_s));
  EXPECT_FALSE(detail.body.value(u"remote"_s).toObject().value(u"state"_s).toObject().value(u"state"_s).toBool());
  // A host that can be woken without a password answers an empty object, not a false flag.
  EXPECT_EQ(get(u"/console/remotes/100000006"_s).body.value(u"wakeup_remote_status"_s).toObject(), QJsonObject());
  bool bound = false;
  for (const QJsonValue& device : get(u"/wakeup/devices"_s).body.value(u"devices"_s).toArray()) {
    if (device.toObject().value(u"remote_ids"_s).toArray().contains(u"100000060"_s)) bound = true;
  }
  EXPECT_TRUE(bound);
  standin->command({{u"cmd"_s, u"hosts.detail"_s},
                    {u"userid"_s, u"300001"_s},
                    {u"remote_id"_s, u"100000060"_s},
                    {u"wakeup_remote_status"_s, QJsonObject{{u"need_pwd"_s, false}}}});
  // An explicit false given by the script is kept and answered as such; it does not become the
  // empty object of a host without the setting.
  EXPECT_EQ(get(u"/console/remotes/100000060"_s).body.value(u"wakeup_remote_status"_s).toObject(),
            (QJsonObject{{u"need_pwd"_s, false}}));
}

// The settings page's device requests: the light and the power-on default read back in the
// status, the device's network name, and deleting a device takes it off the list.
TEST_F(HostRoutesTest, TheSettingsRequestsChangeWhatTheDeviceReads) {
  const QString status = u"/plug?_api=get_plug_status&sn=H4B2A0007001"_s;
  EXPECT_EQ(get(status).body.value(u"def_st"_s).toInt(), 0);
  EXPECT_EQ(get(u"/plug?_api=set_plug_dfltstat&sn=H4B2A0007001&default=2"_s).body.value(u"result"_s).toInt(), 0);
  EXPECT_EQ(get(u"/plug?_api=set_plug_led&sn=H4B2A0007001&enabled=0"_s).body.value(u"result"_s).toInt(), 0);
  // Both settings are read back from the device's status, so this shows that they were stored and
  // not merely acknowledged.
  EXPECT_EQ(get(status).body.value(u"def_st"_s).toInt(), 2);
  EXPECT_EQ(get(status).body.value(u"led"_s).toInt(), 0);
  // Each text continues the "_api=" at the end of the address, so it starts with the call's name:
  // a value outside the range, a missing value and one that is no number.
  for (const char* bad : {"set_plug_led&enabled=2", "set_plug_led", "set_plug_dfltstat&default=x"}) {
    EXPECT_NE(get(u"/plug?sn=H4B2A0007001&_api="_s + QString::fromLatin1(bad)).body.value(u"result"_s).toInt(), 0) << bad;
  }
  EXPECT_EQ(get(status).body.value(u"led"_s).toInt(), 0) << "a refused change changes nothing";
  EXPECT_EQ(get(u"/plug?_api=get_plug_wifi&sn=H4B2A0007001"_s).body.value(u"ssid"_s).toString(), u"Office-WiFi"_s);

  const auto listed = [this] {
    QStringList sns;
    for (const QJsonValue& device : get(u"/wakeup/devices"_s).body.value(u"devices"_s).toArray()) {
      sns << device.toObject().value(u"sn"_s).toString();
    }
    return sns;
  };
  ASSERT_TRUE(listed().contains(u"J5PA00007002"_s));
  // A device the account does not have gives 403. Without this check a delete that ignores the
  // serial number could pass for a working one.
  EXPECT_EQ(send("POST", u"/smart-plug/delete"_s, "sn=NOPE&_format=json", token).status, 403);
  const Reply deleted = send("POST", u"/smart-plug/delete"_s, "sn=J5PA00007002&_format=json", token);
  EXPECT_EQ(deleted.body.value(u"code"_s).toInt(-1), 0);
  EXPECT_FALSE(listed().contains(u"J5PA00007002"_s));
}

// The PDU's sensor as the temperature and humidity entry reads it: the firmware's function flags
// with every upgrade answer, the configured model, and "--" readings once the sensor is pulled out.
// A PDU given 24, 64 or 100 outlets: its status and its record ("wakeup/devices") say so, an
// outlet past the end goes with its countdown, and the bad counts change nothing.
TEST_F(HostRoutesTest, TheOutletCountOfADeviceAndItsRecordIsSetByCommand) {
  const QString sn = u"J9PR00007003"_s;
  // The count comes from the account's record of the device. -1 marks a device that is not listed,
  // which no real count can equal.
  const auto recordCount = [this, &sn] {
    for (const QJsonValue& device : get(u"/wakeup/devices"_s).body.value(u"devices"_s).toArray()) {
      if (device[u"sn"_s].toString() == sn) return device[u"outletcount"_s].toInt();
    }
    return -1;
  };
  // Counts the outlets in the device's own status, the second place that must follow the command.
  const auto statusCount = [this] {
    return get(u"/plug?_api=get_plug_status&sn=J9PR00007003"_s).body.value(u"response"_s).toArray().size();
  };
  // The account is part of the command because the record to be changed belongs to it; leaving it
  // out is refused further down.
  const QJsonObject outlets{{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, sn}, {u"userid"_s, u"300001"_s}};
  ASSERT_GT(statusCount(), 0);
  for (int count : {24, 64, 100}) {
    QJsonObject command = outlets;
    command.insert(u"outletcount"_s, count);
    ASSERT_TRUE(standin->command(command).value(u"ok"_s).toBool()) << count;
    EXPECT_EQ(statusCount(), count);
    EXPECT_EQ(recordCount(), count);
  }
  // Outlet 80 exists only while the device has 100 outlets. The count then goes down to 24 and
  // back to 100: if the countdown had only been hidden, it would show up again.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.countdown"_s}, {u"sn"_s, sn}, {u"outlet"_s, 80},
                                {u"seconds"_s, 600}, {u"action"_s, 0}})
                  .value(u"ok"_s).toBool());
  QJsonObject fewer = outlets;
  fewer.insert(u"outletcount"_s, 24);
  standin->command(fewer);
  QJsonObject more = outlets;
  more.insert(u"outletcount"_s, 100);
  standin->command(more);
  // Result 11 stands for an outlet without a running countdown, the same answer as after one has
  // been ended.
  EXPECT_EQ(get(u"/plug?_api=plug_cntdown_get&index=80&sn=J9PR00007003"_s).body.value(u"result"_s).toInt(), 11)
      << "the dropped outlet's countdown went with it";
  const QJsonArray states = get(u"/plug?_api=get_plug_status&sn=J9PR00007003"_s).body.value(u"response"_s).toArray();
  EXPECT_EQ(states.last()[u"status"_s].toInt(-1), 0) << "a new outlet starts off";

  // Zero, a count far too large, a fraction and a text. The counts read at the end must still be
  // 100.
  for (const QJsonValue& bad : {QJsonValue(0), QJsonValue(100001), QJsonValue(2.5), QJsonValue(u"8"_s)}) {
    QJsonObject command = outlets;
    command.insert(u"outletcount"_s, bad);
    EXPECT_ANY_THROW(standin->command(command)) << bad.toVariant().toString().toStdString();
  }
  // Without the account the record cannot follow: refused.
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, sn}, {u"outletcount"_s, 8}}));
  EXPECT_EQ(statusCount(), 100);
  EXPECT_EQ(recordCount(), 100);
}

TEST_F(HostRoutesTest, TheSensorFunctionFlagsConfiguredModelAndDetachAreAnsweredAsSet) {
  const QString sn = u"J9PR00007003"_s;
  const QString upgrade = u"/smart-plug/upgrade?sn=J9PR00007003&version=3.0.2&_format=json"_s;
  const QString config = u"/smartplug/temperature-humidity/config/J9PR00007003"_s;
  // Asking for the status first makes sure that the device is being simulated when the firmware
  // command names it.
  EXPECT_EQ(get(u"/plug?_api=get_plug_status&sn=J9PR00007003"_s).body.value(u"result"_s).toInt(), 0);
  QJsonObject data = get(upgrade).body.value(u"data"_s).toObject();
  EXPECT_TRUE(data.value(u"cur_ver_temperature_humidity_func"_s).toBool());
  EXPECT_FALSE(data.value(u"next_ver_temperature_humidity_func"_s).toBool());
  EXPECT_EQ(get(config).body.value(u"model"_s).toString(), QString()) << "not configured at first";

  // Both flags are turned round from their defaults, so a command that ignored either of them
  // would be noticed.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, sn},
                                {u"cur_ver_temperature_humidity_func"_s, false},
                                {u"next_ver_temperature_humidity_func"_s, true}})
                  .value(u"ok"_s).toBool());
  data = get(upgrade).body.value(u"data"_s).toObject();
  EXPECT_FALSE(data.value(u"cur_ver_temperature_humidity_func"_s).toBool());
  EXPECT_TRUE(data.value(u"next_ver_temperature_humidity_func"_s).toBool());
  EXPECT_EQ(data.value(u"isupgrade"_s).toInt(), 0);
  // The flags alone leave an offered release in place, and the offer carries them too.
  standin->command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, sn}, {u"latest"_s, u"3.1.0"_s}});
  // Only a flag is sent this time; the offered release must survive that, so the upgrade answer
  // below still says 1.
  standin->command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, sn}, {u"next_ver_temperature_humidity_func"_s, true}});
  data = get(upgrade).body.value(u"data"_s).toObject();
  EXPECT_EQ(data.value(u"isupgrade"_s).toInt(), 1);
  EXPECT_TRUE(data.value(u"next_ver_temperature_humidity_func"_s).toBool());
  standin->command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, sn}});
  // The flags must be JSON booleans; the text "yes" is refused and not taken as true.
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, sn},
                                     {u"cur_ver_temperature_humidity_func"_s, u"yes"_s}}));

  EXPECT_EQ(get(u"/plug?_api=get_plug_electric&sn=J9PR00007003"_s).body.value(u"temperature"_s).toString(), u"24.5"_s);
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, sn}, {u"sensor"_s, false},
                                {u"sensorModel"_s, u"TH01"_s}})
                  .value(u"ok"_s).toBool());
  const QJsonObject readings = get(u"/plug?_api=get_plug_electric&sn=J9PR00007003"_s).body;
  // The readings are texts and not numbers, which is what allows "--" to stand for a sensor that
  // is not there.
  EXPECT_EQ(readings.value(u"temperature"_s).toString(), u"--"_s);
  EXPECT_EQ(readings.value(u"humidity"_s).toString(), u"--"_s);
  EXPECT_EQ(get(config).body.value(u"model"_s).toString(), u"TH01"_s);
  // An unknown device answers an empty model, like a known one that has not been configured.
  EXPECT_EQ(get(u"/smartplug/temperature-humidity/config/NOPE0001"_s).body.value(u"model"_s).toString(), QString());
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, sn}, {u"sensor"_s, 0}}));

  // A countdown set on the device: read back with its remaining time, ended with 0 seconds.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.countdown"_s}, {u"sn"_s, sn}, {u"outlet"_s, 3},
                                {u"seconds"_s, 3930}, {u"action"_s, 0}})
                  .value(u"ok"_s).toBool());
  // Read back right after it was set, so the length and the remaining time are both 3930 seconds.
  // The default of -1 keeps a missing action from passing as 0.
  const QJsonObject running = get(u"/plug?_api=plug_cntdown_get&index=3&sn=J9PR00007003"_s).body;
  EXPECT_EQ(running.value(u"result"_s).toInt(-1), 0);
  EXPECT_EQ(running.value(u"count"_s).toInt(), 3930);
  EXPECT_EQ(running.value(u"remain"_s).toInt(), 3930);
  EXPECT_EQ(running.value(u"action"_s).toInt(-1), 0);
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.countdown"_s}, {u"sn"_s, sn}, {u"outlet"_s, 99},
                                     {u"seconds"_s, 60}, {u"action"_s, 0}}));
  // With 0 seconds the command ends the countdown and does not start a new one; the next read
  // finds none and answers 11.
  standin->command({{u"cmd"_s, u"hardware.countdown"_s}, {u"sn"_s, sn}, {u"outlet"_s, 3}, {u"seconds"_s, 0}, {u"action"_s, 0}});
  EXPECT_EQ(get(u"/plug?_api=plug_cntdown_get&index=3&sn=J9PR00007003"_s).body.value(u"result"_s).toInt(), 11);

  // The console's sensor page and its report.
  EXPECT_EQ(send("GET", u"/subs/vncc-mobile-web/temperature-humidity.html"_s).status, 200);
  // The report is taken without a token and answered with 204, so there is no body to check.
  EXPECT_EQ(send("POST", u"/subs/vncc-mobile-web/temperature-humidity/report"_s,
                 R"({"view":"setting","location":"http://x/#/setting?token=abc&sn=J9PR00007003","sn":"J9PR00007003"})")
                .status,
            204);
}

// A release set by command is offered until the device runs it: the upgrade's status steps from 0
// through rising rates to 3 on the clock, and the device then reports the new version.
TEST_F(HostRoutesTest, AnOfferedReleaseUpgradesTheDeviceOnTheClock) {
  const QString offerQuery = u"/smart-plug/upgrade?sn=H4B2A0007001&version=2.1.8&_format=json"_s;
  // The device is simulated once it was asked.
  EXPECT_EQ(get(u"/plug?_api=get_plug_status&sn=H4B2A0007001"_s).body.value(u"result"_s).toInt(), 0);
  // The offer depends on the version in the query and on the release set by command; none has been
  // set yet.
  EXPECT_EQ(get(offerQuery).body.value(u"data"_s).toObject().value(u"isupgrade"_s).toInt(), 0) << "none by default";
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, u"H4B2A0007001"_s},
                                {u"latest"_s, u"2.2.0"_s}, {u"description"_s, u"One\nTwo"_s}, {u"md5"_s, u"abc"_s}})
                  .value(u"ok"_s).toBool());
  const QJsonObject offer = get(offerQuery).body.value(u"data"_s).toObject();
  EXPECT_EQ(offer.value(u"isupgrade"_s).toInt(), 1);
  EXPECT_EQ(offer.value(u"latest"_s).toString(), u"2.2.0"_s);
  EXPECT_EQ(offer.value(u"description"_s).toString(), u"One\nTwo"_s);
  EXPECT_TRUE(offer.value(u"downloadurl"_s).toString().contains(u"/downloads/firmware/"_s));

  const QString status = u"/plug?_api=plug_upgrade_status&sn=H4B2A0007001"_s;
  EXPECT_EQ(get(status).body.value(u"status"_s).toInt(), 0) << "no upgrade yet";
  // The device's signed start, as the app sends it.
  const auto start = [&](const QString& md5) {
    const QString time = u"1700000000"_s;
    const QString separator = vn::platform::installSetting(u"hardware"_s, u"plug_sign_separator"_s);
    // The key is the hex MD5 of serial number, separator and time. The separator comes from the
    // installation's settings, and the time hashed here must be the one sent in the query.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((u"H4B2A0007001"_s + separator + time).toUtf8(), QCryptographicHash::Md5).toHex());
    return get(u"/plug/?_api=plug_upgrade&sn=H4B2A0007001&time="_s + time + u"&key="_s + key +
               u"&addr=127.0.0.1&port=80&path=%2Fdownloads%2Ffirmware%2Fh4.bin&ver=2.2.0&md5="_s + md5)
        .body.value(u"result"_s)
        .toInt(-1);
  };
  // Moves the simulated time forward by the given seconds, so the upgrade can be followed without
  // waiting. Each call adds to the ones before.
  const auto clock = [&](double seconds) {
    standin->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, seconds}});
  };
  // A package that does not check out fails at the first read.
  EXPECT_EQ(start(u"wrong"_s), 0);
  // The start is accepted with result 0 although the checksum is not the offered one; the mismatch
  // shows only in the status, as 2.
  EXPECT_EQ(get(status).body.value(u"status"_s).toInt(), 2);

  // A failed upgrade does not block a new one: the same start with the right checksum begins again
  // from 0.
  EXPECT_EQ(start(u"abc"_s), 0);
  QList<int> seen;
  for (int step = 0; step < 6; ++step) {
    const QJsonObject now = get(status).body;
    // Packs both values into one number so that the course can be compared as a list: status 1 at
    // rate 20 becomes 1020, status 3 at rate 100 becomes 3100. Each pass reads first and then
    // moves the clock by two seconds, so the six readings are taken at 0, 2, 4, 6, 8 and 10
    // seconds.
    seen << now.value(u"status"_s).toInt() * 1000 + now.value(u"rate"_s).toInt();
    clock(2);
  }
  EXPECT_EQ(seen, (QList<int>{0, 1020, 1040, 1060, 1080, 3100}));
  EXPECT_EQ(get(u"/plug?_api=get_plug_version&sn=H4B2A0007001"_s).body.value(u"version"_s).toString(), u"2.2.0"_s);
  // The query now gives 2.2.0 as the running version, which equals the latest release, so there is
  // nothing to offer.
  EXPECT_EQ(get(u"/smart-plug/upgrade?sn=H4B2A0007001&version=2.2.0&_format=json"_s)
                .body.value(u"data"_s).toObject().value(u"isupgrade"_s).toInt(),
            0)
      << "the release is no longer offered";
}

namespace {

// Adding a device by its label: the is-bound query reads a multipart form alone and tells who
// holds the device; the add checks the signature over the shared salt, binds the device to the
// caller (it then lists among the account's devices) and refuses another account's device.
TEST_F(HostRoutesTest, ALabelledDeviceIsQueriedThenBoundWithAValidSignature) {
  // Builds its own request because send() labels every body as JSON. The type can be swapped while
  // the body stays the same form, which lets one check show that the label alone decides.
  const auto isBind = [this](const QByteArray& sn, const QByteArray& type = "multipart/form-data; boundary=XyZ") {
    const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"sn\"\r\n\r\n" + sn +
                            "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"_format\"\r\n\r\njson\r\n--XyZ--\r\n";
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + u"/smart-plug/is-bind"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(type));
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
  };
  // The signature is the hex MD5 of the serial number with the salt before and after it. The salt
  // is read from the installation's settings, so no copy of it is kept here.
  const auto sign = [](const QString& sn) {
    const QString salt = vn::platform::installSetting(u"add_device"_s, u"bind_sign_salt"_s);
    return QString::fromLatin1(QCryptographicHash::hash((salt + sn + salt).toUtf8(), QCryptographicHash::Md5).toHex());
  };
  const auto listed = [this] {
    return ids(get(u"/wakeup/devices"_s).body.value(u"devices"_s).toArray(), u"sn"_s);
  };

  const Reply fresh = isBind("J7AB00007101");
  ASSERT_EQ(fresh.status, 200);
  const QJsonObject data = fresh.body.value(u"data"_s).toObject();
  EXPECT_EQ(data.value(u"sn"_s).toString(), u"J7AB00007101"_s);
  // Asking does not bind anything: the device is still free here, and the same query names the
  // holder once it has been added.
  EXPECT_EQ(data.value(u"is_bind"_s).toInt(), 0);
  EXPECT_EQ(data.value(u"model"_s).toString(), u"J7"_s);
  EXPECT_FALSE(data.value(u"iccid"_s).toString().isEmpty());
  EXPECT_FALSE(data.value(u"imei"_s).toString().isEmpty());
  EXPECT_EQ(isBind("J7AB00007101", "application/json").status, 400);
  // For a device that is already taken the answer names its holder, here an account other than the
  // demo one.
  EXPECT_EQ(isBind("H6SC00007103").body.value(u"data"_s)[u"userid"_s].toInteger(), 300002);
  EXPECT_NE(isBind("NOSUCH000001").body.value(u"code"_s).toInt(), 0);

  // Scripted once: the next query is refused as too many, the one after answers again.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.is_bind_answer"_s}, {u"code"_s, 429},
                                {u"message"_s, u"TOO_MANY_REQUESTS"_s}}).value(u"ok"_s).toBool());
  // The script serves one query only; the same query right after it answers normally again.
  EXPECT_EQ(isBind("J7AB00007101").body.value(u"message"_s).toString(), u"TOO_MANY_REQUESTS"_s);
  EXPECT_EQ(isBind("J7AB00007101").body.value(u"code"_s).toInt(), 0);

  // The address ends with the open "sign=" parameter, so each use only appends a signature and the
  // remaining fields.
  const QString addJ7 = u"/smart-plug/add?_format=json&sn=J7AB00007101&iccid=89860012345670007101&sign="_s;
  EXPECT_NE(get(addJ7 + u"0123&name=Smart%20socketJ7&is_scan_code=1"_s).body.value(u"code"_s).toInt(), 0);
  // The error code alone would not show that nothing was stored, so the device list is read as
  // well.
  EXPECT_FALSE(listed().contains(u"J7AB00007101"_s)) << "a wrong signature bound the device";
  const Reply added = get(addJ7 + sign(u"J7AB00007101"_s) + u"&name=Smart%20socketJ7&is_scan_code=1"_s);
  ASSERT_EQ(added.body.value(u"code"_s).toInt(), 0) << QJsonDocument(added.body).toJson().toStdString();
  EXPECT_EQ(added.body.value(u"datas"_s)[u"model"_s].toString(), u"J7"_s);
  EXPECT_EQ(listed().count(u"J7AB00007101"_s), 1);
  EXPECT_EQ(isBind("J7AB00007101").body.value(u"data"_s)[u"userid"_s].toInteger(), 300001);
  // Adding it again keeps one device.
  get(addJ7 + sign(u"J7AB00007101"_s) + u"&name=Again&is_scan_code=1"_s);
  EXPECT_EQ(listed().count(u"J7AB00007101"_s), 1);

  // The signature is valid for this device, so the refusal comes from the other account holding it
  // and not from the signing.
  const Reply others = get(u"/smart-plug/add?_format=json&sn=H6SC00007103&sign="_s + sign(u"H6SC00007103"_s) +
                           u"&name=Mine&is_scan_code=1"_s);
  EXPECT_NE(others.body.value(u"code"_s).toInt(), 0);
  EXPECT_FALSE(listed().contains(u"H6SC00007103"_s));
}

TEST_F(HostRoutesTest, ADeviceAddedOverBluetoothActivatesItsCardFirstAndIsOnlineOnlyWithItsOwnCloudPassword) {
  const auto sign = [](const QString& sn) {
    const QString salt = vn::platform::installSetting(u"add_device"_s, u"bind_sign_salt"_s);
    return QString::fromLatin1(QCryptographicHash::hash((salt + sn + salt).toUtf8(), QCryptographicHash::Md5).toHex());
  };
  const QString sn = u"J7AB00007201"_s;
  const QString iccid = u"89860000000000007201"_s;
  const auto activate = [this](const QString& device, const QString& card) {
    return send("POST", u"/smartplug/sim/activate"_s,
                QJsonDocument(QJsonObject{{u"sn"_s, device}, {u"iccid"_s, card}, {u"_format"_s, u"json"_s}}).toJson(), token);
  };
  // Gives an empty object while the device is not listed. The checks that expect it offline
  // therefore read the flag with true as the default, so a missing record fails them.
  const auto record = [this, &sn] {
    for (const QJsonValue& device : get(u"/wakeup/devices"_s).body.value(u"devices"_s).toArray()) {
      if (device[u"sn"_s].toString() == sn) return device.toObject();
    }
    return QJsonObject();
  };
  // Before the bind: the card of the labelled device is activated, a wrong pair is refused.
  EXPECT_EQ(activate(sn, u"89860012345670007101"_s).body.value(u"error"_s).toString(), u"smartplug/sn_iccid_not_match"_s);
  // The card is activated although no account has added the device yet; this is the order that
  // adding over Bluetooth needs.
  EXPECT_EQ(activate(sn, iccid).body.value(u"code"_s).toInt(), 0);
  EXPECT_EQ(standin->command({{u"cmd"_s, u"hardware.sim_status"_s}, {u"iccid"_s, iccid}}).value(u"status"_s).toInt(), 2);
  // Moving the simulated clock by ten seconds finishes the activation: the card goes from status 2
  // to status 1.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 10}}).value(u"ok"_s).toBool());
  EXPECT_EQ(standin->command({{u"cmd"_s, u"hardware.sim_status"_s}, {u"iccid"_s, iccid}}).value(u"status"_s).toInt(), 1);
  EXPECT_EQ(activate(u"H6SC00007103"_s, u"89860012345670007103"_s).status, 403) << "another account's device";

  // Added over Bluetooth it is offline until it was given its own cloud settings.
  ASSERT_EQ(get(u"/smart-plug/add?_format=json&sn="_s + sn + u"&iccid="_s + iccid + u"&sign="_s + sign(sn) +
                u"&name=J7-V2&is_scan_code=0"_s)
                .body.value(u"code"_s)
                .toInt(),
            0);
  // The device was added with is_scan_code=0, and it is listed but not enabled until the right
  // cloud settings reach it.
  EXPECT_FALSE(record().value(u"isenable"_s).toBool(true));
  // The password differs per device: "pw" and the first twelve hex digits of the SHA-256 of its
  // serial number.
  const QString own =
      u"pw"_s + QString::fromLatin1(QCryptographicHash::hash(sn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
  // One pair has the right user with a password of the right shape but wrong digits, the other the
  // right password with a wrong user. Both are refused, so each half is checked.
  for (const auto& [username, password] : {std::pair{sn, u"pw000000000000"_s}, std::pair{u"someone"_s, own}}) {
    EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.client_init"_s}, {u"sn"_s, sn}, {u"username"_s, username},
                                       {u"password"_s, password}}));
  }
  EXPECT_FALSE(record().value(u"isenable"_s).toBool(true)) << "wrong credentials leave it offline";
  EXPECT_TRUE(standin->command({{u"cmd"_s, u"hardware.client_init"_s}, {u"sn"_s, sn}, {u"username"_s, sn},
                                {u"password"_s, own}})
                  .value(u"online"_s)
                  .toBool());
  // The account's own list must follow the command, not just the command's answer.
  EXPECT_TRUE(record().value(u"isenable"_s).toBool());
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.client_init"_s}, {u"sn"_s, u"H6SC00007102"_s},
                                     {u"username"_s, u"H6SC00007102"_s}, {u"password"_s, own}}))
      << "a device no account holds";
}

TEST_F(HostRoutesTest, ALabelledCardActivatesOverTenSecondsRefusesAWrongPairAndAnActiveCardAndCanBeFailed) {
  const auto sign = [](const QString& sn) {
    const QString salt = vn::platform::installSetting(u"add_device"_s, u"bind_sign_salt"_s);
    return QString::fromLatin1(QCryptographicHash::hash((salt + sn + salt).toUtf8(), QCryptographicHash::Md5).toHex());
  };
  const QString iccid = u"89860012345670007101"_s;
  const auto activate = [this](const QString& sn, const QString& card) {
    return send("POST", u"/smartplug/sim/activate"_s,
                QJsonDocument(QJsonObject{{u"sn"_s, sn}, {u"iccid"_s, card}, {u"_format"_s, u"json"_s}}).toJson(), token);
  };
  // Looks the card up in the account's status list; -1 means that it is not listed, which is none
  // of the statuses expected here.
  const auto statusOf = [this](const QString& card) {
    for (const QJsonValue& entry : get(u"/smartplug/sim/status-list"_s).body.value(u"iccid_statuses"_s).toArray()) {
      if (entry[u"iccid"_s].toString() == card) return entry[u"activate_status"_s].toInt(-1);
    }
    return -1;
  };
  // The device is added first, because the status list is read for the cards of the account's
  // devices. A new card starts with status 0.
  ASSERT_EQ(get(u"/smart-plug/add?_format=json&sn=J7AB00007101&iccid="_s + iccid + u"&sign="_s +
                sign(u"J7AB00007101"_s) + u"&name=J7&is_scan_code=1"_s)
                .body.value(u"code"_s)
                .toInt(),
            0);
  EXPECT_EQ(statusOf(iccid), 0);
  EXPECT_FALSE(get(u"/smartplug/sim/"_s + iccid + u"/activate-status"_s).body.value(u"is_activated"_s).toBool());
  // Both the device and the card are written as real ones are, but the card belongs to another
  // device; the pair is refused by name and the card's status stays as it was.
  const Reply wrongPair = activate(u"J7AB00007101"_s, u"89860012345670007102"_s);
  EXPECT_EQ(wrongPair.body.value(u"error"_s).toString(), u"smartplug/sn_iccid_not_match"_s);
  EXPECT_NE(wrongPair.body.value(u"code"_s).toInt(), 0);

  EXPECT_EQ(activate(u"J7AB00007101"_s, iccid).body.value(u"code"_s).toInt(), 0);
  EXPECT_EQ(statusOf(iccid), 2);
  // The clock moves by 9 seconds and then by 1, so the test pins the end of the activation to ten
  // seconds: still 2 before, 1 after.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 9}}).value(u"ok"_s).toBool());
  EXPECT_EQ(statusOf(iccid), 2);
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 1}}).value(u"ok"_s).toBool());
  EXPECT_EQ(statusOf(iccid), 1);
  EXPECT_TRUE(get(u"/smartplug/sim/"_s + iccid + u"/activate-status"_s).body.value(u"is_activated"_s).toBool());
  // Once it is active the card cannot be activated again, and the error says why.
  EXPECT_EQ(activate(u"J7AB00007101"_s, iccid).body.value(u"error"_s).toString(), u"smartplug/sim_activated"_s);

  // The failure applies to an active card at once, and it also covers the next attempt: that one
  // is accepted, yet after its ten seconds the card is at status 3 again and not at 1.
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.sim_fail"_s}, {u"iccid"_s, iccid}}).value(u"ok"_s).toBool());
  EXPECT_EQ(statusOf(iccid), 3);
  EXPECT_EQ(activate(u"J7AB00007101"_s, iccid).body.value(u"code"_s).toInt(), 0) << "a failed card is tried again";
  ASSERT_TRUE(standin->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 10}}).value(u"ok"_s).toBool());
  EXPECT_EQ(statusOf(iccid), 3);
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"hardware.sim_fail"_s}})) << "a command without a card is refused";
}

}  // namespace
