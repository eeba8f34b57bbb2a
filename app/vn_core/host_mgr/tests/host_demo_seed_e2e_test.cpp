// The demo account of the seeded stand-in back end, read through vn_hostmgr_probe exactly as the
// app's host cache reads it: every host, the nested groups, recents, partner IDs and grants.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HostDemoSeedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-hosts"}, "lin": {"password": "pw-lin"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    secrets.close();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s),
        QStringList{u"api=https"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s,
                    secrets.fileName()});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }

  static QList<QJsonObject> runProbe(const QByteArray& input, QStringList* plain) {
    QProcess probe;
    probe.start(QString::fromUtf8(VN_HOSTMGR_PROBE_PATH),
                {u"--ca"_s, standin->caPem(), u"--host"_s, standin->authority(u"api"_s)});
    EXPECT_TRUE(probe.waitForStarted());
    probe.write(input);
    // The channel closes once the pending bytes are written, so the probe reads the commands and
    // then sees the end of its input.
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(60'000));
    QList<QJsonObject> lines;
    for (const QString& text :
         QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
      // A line such as "total = 300" is no JSON and lands in plain; a JSON array would land there
      // too.
      if (document.isObject()) {
        lines.append(document.object());
      } else {
        plain->append(text);
      }
    }
    return lines;
  }
  static QJsonArray entries(const QList<QJsonObject>& lines, const QString& map) {
    for (const QJsonObject& line : lines) {
      if (line.value(u"map"_s).toString() == map) return line.value(u"entries"_s).toArray();
    }
    // A map that was not printed reads as an empty array, so the size checks of the callers report
    // it.
    return {};
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(HostDemoSeedTest, TheDemoAccountLoadsWholeThroughTheHostRequests) {
  QStringList plain;
  const QList<QJsonObject> lines =
      runProbe("signin demo pw-demo-hosts\nrefresh\ngrants\ncache\n", &plain);
  EXPECT_TRUE(plain.contains(u"total = 300"_s)) << plain.join(u'\n').toStdString();

  const QJsonArray remotes = entries(lines, u"remotes"_s);
  ASSERT_EQ(remotes.size(), 300);
  // The set drops repeats, so 300 ids from 300 entries means that no host is listed twice.
  QSet<QString> ids;
  int online = 0;
  for (const QJsonValue& host : remotes) {
    ids.insert(host[u"remoteId"_s].toString());
    online += host[u"isOnline"_s].toBool() ? 1 : 0;
  }
  EXPECT_EQ(ids.size(), 300);
  EXPECT_GT(online, 0);
  EXPECT_LT(online, 300);
  EXPECT_TRUE(ids.contains(u"100000001"_s)) << "this PC is bound to the account";

  const QJsonArray groups = entries(lines, u"groups"_s);
  QStringList topLevel;
  QStringList children;
  for (const QJsonValue& group : groups) {
    (group[u"parentId"_s].toString().isEmpty() ? topLevel : children)
        .append(group[u"tagId"_s].toString());
  }
  // The lists are compared in order, so the sequence of the groups counts as well as their ids.
  EXPECT_EQ(topLevel, (QStringList{u"20001"_s, u"20002"_s, u"20003"_s, u"20004"_s, u"20005"_s,
                                   u"20006"_s, u"-1"_s}));
  EXPECT_EQ(children, (QStringList{u"20007"_s, u"20008"_s}));
  int grouped = 0;
  for (const QJsonValue& group : groups) grouped += group[u"remoteHosts"_s].toArray().size();
  // A host in two groups is counted twice here, so the sum may go above 300.
  EXPECT_GE(grouped, 300) << "every host sits in a group, a few in two";

  const QJsonArray recents = entries(lines, u"recents"_s);
  ASSERT_EQ(recents.size(), 12);
  EXPECT_EQ(recents.at(2)[u"remoteId"_s].toString(), u"k639104725"_s);
  EXPECT_EQ(entries(lines, u"fastcodes"_s).size(), 4);
  for (const QJsonObject& line : lines) {
    if (line.value(u"cmd"_s) == u"grants"_s) {
      EXPECT_EQ(line.value(u"remotes"_s).toArray().size(), 5);
      EXPECT_EQ(line.value(u"total_remote"_s).toInt(), 300);
    }
  }
}

}  // namespace
