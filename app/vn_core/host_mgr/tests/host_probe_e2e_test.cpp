// vn_hostmgr_probe signs in against the stand-in back end, refreshes and prints the cache.

#include <QtCore/QCryptographicHash>
#include <QtCore/QProcess>

#include "host_standin_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HostProbeTest : public host_test::HostStandinTest {
 protected:
  // Runs the probe on `input` and gives its standard output lines.
  QStringList runProbe(const QByteArray& input, const QStringList& extra = {}) {
    QProcess probe;
    probe.start(QString::fromUtf8(VN_HOSTMGR_PROBE_PATH),
                QStringList{u"--ca"_s, standin().caPem(), u"--host"_s,
                            standin().authority(u"api"_s)} + extra);
    EXPECT_TRUE(probe.waitForStarted());
    probe.write(input);
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(60'000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  static QJsonObject line(const QStringList& lines, const QString& cmd, const QString& map = {}) {
    for (const QString& text : lines) {
      const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
      if (object.value(u"cmd"_s) == cmd && object.value(u"map"_s).toString() == map) return object;
    }
    return {};
  }
};

TEST_F(HostProbeTest, SignsInRefreshesAndPrintsTheCacheInOrder) {
  generate(2500, 3, 2, 1);
  const QStringList lines = runProbe(
      "signin hosts pw-hosts\nrefresh\ncache\n"
      "localhost {\"remoteid\":\"77\",\"fastcode\":\"528371946\",\"hostname\":\"Demo-PC\"}\n"
      "nonsense\n");
  EXPECT_TRUE(lines.contains(u"total = 2500"_s)) << lines.join(u'\n').left(2000).toStdString();
  EXPECT_EQ(line(lines, u"signin"_s).value(u"userid"_s).toString(), host_test::kUserId);
  EXPECT_TRUE(line(lines, u"refresh"_s).value(u"loaded"_s).toBool());

  const QJsonArray remotes = line(lines, u"cache"_s, u"remotes"_s).value(u"entries"_s).toArray();
  ASSERT_EQ(remotes.size(), 2500);
  const QJsonObject first = remotes.first().toObject();
  EXPECT_EQ(first.value(u"remoteId"_s).toString(), u"2000000001"_s);
  EXPECT_TRUE(first.value(u"isOnline"_s).toBool());
  EXPECT_FALSE(first.value(u"isShare"_s).toBool()) << "the signed-in account owns it";
  EXPECT_EQ(first.value(u"screenSize"_s).toArray(), (QJsonArray{1920, 1080}));
  EXPECT_EQ(first.value(u"map"_s).toObject().value(u"remote_id"_s).toString(), u"2000000001"_s);
  EXPECT_EQ(remotes.last().toObject().value(u"remoteId"_s).toString(), u"2000002500"_s);
  EXPECT_EQ(line(lines, u"cache"_s, u"recents"_s).value(u"entries"_s).toArray().size(), 3);
  EXPECT_EQ(line(lines, u"cache"_s, u"fastcodes"_s).value(u"entries"_s).toArray().size(), 1);
  const QJsonArray groups = line(lines, u"cache"_s, u"groups"_s).value(u"entries"_s).toArray();
  ASSERT_EQ(groups.size(), 4);
  EXPECT_EQ(groups.last().toObject().value(u"tagId"_s).toString(), u"-1"_s);

  const QJsonObject self = line(lines, u"localhost"_s);
  EXPECT_TRUE(self.value(u"isLocalHost"_s).toBool());
  EXPECT_EQ(self.value(u"self"_s).toObject().value(u"name"_s).toString(), u"Demo-PC"_s);
  EXPECT_EQ(line(lines, u"nonsense"_s).value(u"error"_s).toString(), u"unknown command"_s);
}

TEST_F(HostProbeTest, AFailedRefreshIsReportedAsAnError) {
  generate(10);
  answer(u"GET"_s, u"/remotes"_s, 500, QJsonObject());
  const QStringList lines = runProbe("signin hosts pw-hosts\nrefresh\ncache\n");
  EXPECT_FALSE(line(lines, u"refresh"_s).value(u"error"_s).toString().isEmpty());
  EXPECT_FALSE(line(lines, u"cache"_s).value(u"loaded"_s).toBool());
  bool printed = false;
  for (const QString& text : lines) printed = printed || text.startsWith(u"hostMgr error "_s);
  EXPECT_TRUE(printed);
}

// The handshake, a power action and the recent list from the probe: the host password goes out
// enciphered by the core's cipher and the stand-in reads it back.
TEST_F(HostProbeTest, RunsTheHandshakePowerActionAndRecentList) {
  generate(3);
  const QStringList lines = runProbe(
      "signin hosts pw-hosts\nrefresh\n"
      "express {\"remote_id\":\"2000000001\",\"password\":\"p\",\"clientid\":\"c1\","
      "\"localFastcode\":\"123456789\"}\n"
      "express {\"host\":{\"remote_id\":\"9\",\"state\":{\"osname\":{\"platform\":\"iOS\"}}},"
      "\"fastcode\":true}\n"
      "power {\"host\":{\"remote_id\":\"9\",\"state\":{\"addr\":\"localhost\"}},"
      "\"action\":\"restart\",\"cookie\":\"c=1\"}\n"
      "recent {\"fastcode\":false,\"target\":\"2000000001\"}\n"
      "express not-json\n",
      {u"--host-port"_s, QString::number(standin().port(u"localside"_s))});
  const QJsonObject connected = line(lines, u"express"_s);
  EXPECT_TRUE(connected.value(u"ok"_s).toBool()) << lines.join(u'\n').toStdString();
  EXPECT_EQ(connected.value(u"session"_s).toString(), u"standin-session-2000000001"_s);
  EXPECT_TRUE(connected.value(u"usesSessionKey"_s).toBool());
  bool refused = false;
  for (const QString& text : lines) {
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    refused = refused || object.value(u"errCode"_s).toInt() == -20002;
  }
  EXPECT_TRUE(refused) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(line(lines, u"power"_s).value(u"ok"_s).toBool());
  EXPECT_TRUE(line(lines, u"recent"_s).value(u"ok"_s).toBool());

  EXPECT_EQ(callsTo(u"/express_login_v2"_s).size(), 1) << "the iOS precheck sent nothing";
  QString deciphered;
  for (const QJsonObject& call : standin().calls()) {
    if (call.value(u"route"_s).toString() == u"express_login_v2"_s) {
      deciphered = call.value(u"deciphered_password"_s).toString();
      EXPECT_TRUE(call.value(u"signature_valid"_s).toBool());
    }
  }
  EXPECT_EQ(deciphered, QString::fromLatin1(
                            "sha256:" + QCryptographicHash::hash("p", QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(callsTo(u"/control.cgi"_s).size(), 1);
  EXPECT_TRUE(calls().contains(u"PATCH /recents"_s));
}

// The sign-in of restart and shutdown from the probe: an account host waits 30 s for login.cgi,
// a partner-ID host 65 s.
TEST_F(HostProbeTest, SignsInForAPowerActionWithTheTimeOutOfTheHostKind) {
  generate(3);
  const QStringList lines = runProbe(
      "signin hosts pw-hosts\nrefresh\n"
      "cgilogin {\"remote_id\":\"2000000001\",\"user\":\"u\",\"password\":\"p\",\"captcha\":\"c1\","
      "\"scene\":\"s1\"}\n"
      "cgilogin {\"partnerId\":\"123456789\",\"action\":\"shutdown\"}\n");
  QList<QJsonObject> results;
  for (const QString& text : lines) {
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    if (object.value(u"cmd"_s) == u"cgilogin"_s) results.append(object);
  }
  ASSERT_EQ(results.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(results.at(0).value(u"ok"_s).toBool()) << lines.join(u'\n').toStdString();
  EXPECT_EQ(results.at(0).value(u"receiveTimeoutMs"_s).toInt(), 30000);
  EXPECT_TRUE(results.at(0).value(u"hasCookie"_s).toBool());
  EXPECT_EQ(results.at(1).value(u"receiveTimeoutMs"_s).toInt(), 65000);
  EXPECT_EQ(callsTo(u"/cgi-bin/login.cgi"_s).size(), 1) << "the stand-in knows no remote id k123456789";
  for (const QString& text : lines) EXPECT_FALSE(text.contains(u"standin1"_s)) << "no cookie is printed";
}

}  // namespace

// What the host panels load, from the probe: detail with the KVM address read beside it, the
// quick apps, the controlling users, the wake-up status and the MAC address operations.
TEST_F(HostProbeTest, LoadsWhatTheHostPanelsShow) {
  generate(5);
  const QString id = u"2000000002"_s;
  standin().command({{u"cmd"_s, u"hosts.detail"_s},
                     {u"userid"_s, host_test::kUserId},
                     {u"remote_id"_s, id},
                     {u"host_info"_s, QJsonObject{{u"envs"_s, QJsonArray{QJsonObject{{u"id"_s, u"hw_model"_s},
                                                                                     {u"name"_s, u"V5-V1"_s}}}}}},
                     {u"apps"_s, QJsonArray{QJsonObject{{u"app_name"_s, u"Editor"_s}}}},
                     {u"device_status"_s, QJsonObject{{u"device"_s, QJsonObject{{u"hdmiin"_s, 1}, {u"typeb"_s, 1}}}}},
                     {u"mac"_s, u"aa:bb:cc:dd:ee:02"_s}});
  const QByteArray host = "\"host\":{\"state\":{\"state\":true,\"fastcode\":\"123456789\","
                          "\"osname\":{\"platform\":\"pexakvm\"}}}";
  const QStringList lines = runProbe(
      "signin hosts pw-hosts\n"
      "detail {\"remote_id\":\"" + id.toUtf8() + "\"," + host + "}\n"
      "apps {\"remote_id\":\"" + id.toUtf8() + "\",\"force\":true}\n"
      "takeover {\"remote_id\":\"" + id.toUtf8() + "\"," + host + "}\n"
      "mac {\"remote_id\":\"" + id.toUtf8() + "\",\"method\":\"wake\"}\n"
      "mac {\"remote_id\":\"" + id.toUtf8() + "\",\"method\":\"post\",\"mac\":\"AA:BB:CC:DD:EE:02\"}\n"
      "mac {\"remote_id\":\"" + id.toUtf8() + "\",\"method\":\"sideways\"}\n"
      "wakeup not-json\n");
  const QJsonObject detail = line(lines, u"detail"_s);
  EXPECT_EQ(detail.value(u"results"_s).toArray(), (QJsonArray{true, true}));
  EXPECT_EQ(detail.value(u"hardwareModel"_s).toString(), u"V5-V1"_s);
  EXPECT_EQ(detail.value(u"kvmMac"_s).toString(), u"aa:bb:cc:dd:ee:02"_s);
  const QJsonObject apps = line(lines, u"apps"_s);
  EXPECT_TRUE(apps.value(u"ok"_s).toBool());
  EXPECT_EQ(apps.value(u"apps"_s).toArray().first().toObject().value(u"app_name"_s).toString(), u"Editor"_s);
  const QJsonObject takeover = line(lines, u"takeover"_s);
  EXPECT_TRUE(takeover.value(u"ok"_s).toBool());
  EXPECT_TRUE(takeover.value(u"users"_s).isNull());
  EXPECT_EQ(callsTo(u"/remote-channel/channels"_s).first().value(u"query"_s).toString(),
            u"remote_id="_s + id + u"&fastcode=123456789"_s);
  // Another host object of the id: the address read with the detail is remembered by remote id,
  // so the wake sends it and setting it again in capitals sends nothing.
  const QStringList macLines = lines.filter(u"\"cmd\":\"mac\""_s);
  ASSERT_EQ(macLines.size(), 3);
  EXPECT_TRUE(macLines.at(0).contains(u"\"ok\":true"_s)) << macLines.at(0).toStdString();
  EXPECT_EQ(callsTo(u"/remotes/"_s + id + u"/kvm-proxy"_s).size(), 1);
  EXPECT_TRUE(macLines.at(1).contains(u"\"ok\":true"_s));
  EXPECT_EQ(callsTo(u"/wakeup/remote-mac/"_s + id).size(), 1) << "only the detail's read";
  EXPECT_TRUE(macLines.at(2).contains(u"method is one of"_s));
  EXPECT_EQ(line(lines, u"wakeup"_s).value(u"error"_s).toString(), u"the argument is not a JSON object"_s);
}

// The account changes from the probe: a group made, renamed and given a host, the host's groups,
// a rename, a pushed state, a search, the capability getters, a take-over and a refused delete.
TEST_F(HostProbeTest, ChangesTheAccountAndReadsWhatAHostOffers) {
  generate(30, 2);
  const QStringList lines = runProbe(
      "signin hosts pw-hosts\nrefresh\n"
      "addGroup {\"name\":\"Ops\",\"parent_id\":0}\n"
      "updateGroup {\"tag_id\":\"30001\",\"name\":\"Ops 1\"}\n"
      "moveHost {\"remote_id\":\"2000000003\",\"tag_ids\":[30001,30002]}\n"
      "hostGroups {\"remote_id\":\"2000000003\"}\n"
      "groupName ops\n"
      "rename {\"remote_id\":\"2000000004\",\"name\":\"Renamed\"}\n"
      "pushState {\"remote_id\":\"2000000001\",\"state\":0,\"osName\":\"x\"}\n"
      "search {\"keyword\":\"Host 2\",\"limit\":5}\n"
      "capabilities {\"host\":{\"statuscode\":3145728,\"state\":{\"osname\":{\"ssh\":true}}}}\n"
      "kill {\"remote_id\":\"2000000002\",\"all\":true}\n"
      "removeHost 999\n"
      "addFastcode {\"fastcode\":\"\"}\n");
  const QJsonObject added = line(lines, u"addGroup"_s).value(u"group"_s).toObject();
  EXPECT_TRUE(added.value(u"text"_s).toString().startsWith(u"VNGroup{_tagId: "_s))
      << lines.join(u'\n').toStdString();
  EXPECT_EQ(line(lines, u"updateGroup"_s).value(u"group"_s).toObject().value(u"json"_s).toObject()
                .value(u"name"_s).toString(),
            u"Ops 1"_s);
  const QJsonObject moved = line(lines, u"moveHost"_s);
  EXPECT_TRUE(moved.value(u"ok"_s).toBool());
  EXPECT_TRUE(moved.value(u"tag_ids"_s).toString().contains(u"30002"_s));
  EXPECT_FALSE(line(lines, u"groupName"_s).value(u"exists"_s).toBool());
  const QJsonObject renamed = line(lines, u"rename"_s);
  EXPECT_TRUE(renamed.value(u"ok"_s).toBool());
  EXPECT_EQ(renamed.value(u"name"_s).toString(), u"Renamed"_s);
  const QJsonObject pushedLine = line(lines, u"pushState"_s);
  EXPECT_FALSE(pushedLine.value(u"online"_s).toBool());
  EXPECT_FALSE(pushedLine.value(u"ip"_s).toString().isEmpty()) << "an empty pushed IP keeps it";
  EXPECT_FALSE(pushedLine.value(u"file"_s).toBool());
  const QJsonObject found = line(lines, u"search"_s);
  EXPECT_EQ(found.value(u"total"_s).toInt(), 11) << "Host 2 and Host 20-29";
  EXPECT_EQ(found.value(u"names"_s).toArray().size(), 5);
  const QJsonObject offers = line(lines, u"capabilities"_s);
  EXPECT_TRUE(offers.value(u"ssh"_s).toBool());
  EXPECT_TRUE(offers.value(u"isFncPluginEnabled"_s).toBool());
  EXPECT_FALSE(offers.value(u"isFncPluginWorking"_s).toBool());
  EXPECT_TRUE(offers.value(u"serverLevel"_s).isNull());
  EXPECT_TRUE(line(lines, u"kill"_s).value(u"ok"_s).toBool());
  EXPECT_FALSE(line(lines, u"removeHost"_s).value(u"ok"_s).toBool()) << "404 from the stand-in";
  EXPECT_TRUE(line(lines, u"addFastcode"_s).value(u"key"_s).isNull());
}
