// The app's own version check on the demo stack as a user meets it: signed in with the demo
// account under a virtual display, the app asks the stand-in publish service once the service
// link is up, with exactly its six parameters (this build's version, the UI language, the stable
// channel, the account, this device's fast code behind "k", this client's id).

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoUpgradeE2eTest : public vn::test::DemoAppTest {
 protected:
  // The app's log lines of the update check, for a failure's message.
  QString upgradeLog() const {
    QString lines;
    const QDir folder(filePath(u"data/Pexa/Tarvel/log"_s));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("[upgrade_setup_view_model]") || line.contains("[account_request]") || line.contains("softwares")) {
          lines += QString::fromUtf8(line) + u"\n"_s;
        }
      }
    }
    return lines;
  }
  // The back end's logged calls of `path`.
  QList<QJsonObject> backendCalls(const QString& path) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
};

TEST_F(DemoUpgradeE2eTest, SigningInAsksThePublishServiceWithExactlyItsSixParameters) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString fastcode = stackState().value(u"service"_s).toObject().value(u"fastcode"_s).toString();
  openApp();
  signIn(password);
  const QString path = u"/softwares/VORNIC_X_WINDOWS/publish"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !backendCalls(path).isEmpty(); }, 60000))
      << "no version check after the sign-in; " << upgradeLog().toStdString();
  // The check once signed in (a start before the sign-in checks too, with no account).
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return backendCalls(path).last().value(u"query"_s).toString().contains(u"account=demo"_s);
  }, 60000)) << upgradeLog().toStdString();
  const QJsonObject call = backendCalls(path).last();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  const QList<std::pair<QString, QString>> items =
      QUrlQuery(call.value(u"query"_s).toString()).queryItems(QUrl::FullyDecoded);
  QStringList names;
  for (const auto& [name, value] : items) names << name;
  ASSERT_EQ(names, (QStringList{u"version"_s, u"lang"_s, u"versiontype"_s, u"account"_s, u"fastcode"_s, u"client_id"_s}));
  const QUrlQuery query(call.value(u"query"_s).toString());
  EXPECT_FALSE(query.queryItemValue(u"version"_s).isEmpty());
  EXPECT_FALSE(query.queryItemValue(u"lang"_s).isEmpty());
  EXPECT_EQ(query.queryItemValue(u"versiontype"_s), u"stable"_s);
  EXPECT_EQ(query.queryItemValue(u"account"_s), u"demo"_s);
  const QString sent = query.queryItemValue(u"fastcode"_s);
  if (!fastcode.isEmpty()) {
    EXPECT_TRUE(sent.startsWith(u'k')) << sent.toStdString();
    EXPECT_TRUE(sent.endsWith(fastcode.right(9))) << sent.toStdString();
  }
  EXPECT_FALSE(query.queryItemValue(u"client_id"_s).isEmpty());
  // The finding is written for the service: nothing newer is published on the demo stack.
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[upgrade_setup_view_model] [checkAppUpgrade] new version check result - hasNewVersion: false"); }, 30000))
      << consoleTail().toStdString();
}

}  // namespace
