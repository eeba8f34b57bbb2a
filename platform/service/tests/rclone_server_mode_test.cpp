#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "rclone_server_mode.h"
#include "runtime_folder.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::service_standin;

namespace {

TEST(RcloneServerModeTest, KeyOrderIsTheWireOrderOfTopLevelKeys) {
  struct Case {
    QByteArray line;
    QStringList keys;
  };
  const Case cases[] = {
      {R"({"command":"mount/mount","fs":"1","url":"u","password":"p"})",
       {u"command"_s, u"fs"_s, u"url"_s, u"password"_s}},
      // Keys inside nested values and key-like text inside strings are not top-level keys.
      {R"({"b":{"x":1,"y":[{"z":2}]},"a":"\"c\":", "e\"q" : true})", {u"b"_s, u"a"_s, u"e\"q"_s}},
      {R"({"z":1,"a":2})", {u"z"_s, u"a"_s}},
      {"{}", {}},
      {"[1,2]", {}},
      {"not json", {}},
      {R"({"a":1)", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonObjectKeyOrder(c.line), c.keys) << c.line.constData();
  }
}

TEST(RcloneServerModeTest, LoggedCommandsDigestSecretsAndKeepBadLinesShort) {
  const QJsonObject mount = loggedCloudDiskCommand(R"({"command":"mount/mount","password":"mount","username":"mount"})");
  EXPECT_EQ(mount.value(u"command"_s).toString(), u"mount/mount"_s);
  EXPECT_EQ(mount.value(u"username"_s).toString(), u"mount"_s);
  EXPECT_TRUE(mount.value(u"password"_s).toString().startsWith(u"sha256:"_s));
  EXPECT_FALSE(QJsonDocument(mount).toJson().contains("\"mount\",\"username\""));
  EXPECT_EQ(mount.value(u"_order"_s).toArray(), (QJsonArray{u"command"_s, u"password"_s, u"username"_s}));

  const QByteArray garbage = QByteArray(500, 'x');
  const QJsonObject bad = loggedCloudDiskCommand(garbage);
  EXPECT_EQ(bad.value(u"bad"_s).toString().size(), 200);
  EXPECT_FALSE(bad.contains(u"command"_s));
  EXPECT_TRUE(loggedCloudDiskCommand("[]").contains(u"bad"_s));
}

TEST(RcloneServerModeTest, WithoutThePublishedServiceTheHelperLogsAndEnds) {
  EXPECT_EQ(runRcloneServerMode("Tarvel"), 4);
  QFile log(runtimeFolder() + u"/clouddisk-helper.log"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(QJsonDocument::fromJson(lines.at(0)).object().value(u"program"_s).toString(), u"Tarvel"_s);
  EXPECT_EQ(QJsonDocument::fromJson(lines.at(1)).object().value(u"connect"_s), QJsonValue(false));
}

}  // namespace
