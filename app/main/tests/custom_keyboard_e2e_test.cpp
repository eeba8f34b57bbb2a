// The keyboard-shortcut store as session windows reach it: the main window's own message table,
// the account signed in on the stand-in back end, and real session-window senders (vn-win-ctl
// speaks for a real `app` sub-window engine) writing into the account's host folder.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include "login_app_account.h"
#include "main_table_hub_fixture.h"
#include "rpc_info_report_helper.h"
#include "wait_until.h"
#include "custom_keyboard_hive_storage.h"
#include "pexa_path_define.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class CustomKeyboardE2eTest : public MainTableHubTest {
 protected:
  // The ids of the host's stored list, in order, as the main window answers them.
  QStringList storedIds(const QString& from, const QString& remoteId) {
    // vn-win-ctl prints a text answer as a JSON string: the stored list's own JSON inside.
    const QByteArray printed =
        ask(from, u"getKeyboardShortcutList"_s, u"{\"remoteId\":\""_s + remoteId + u"\"}"_s).toUtf8();
    const QString text = QJsonDocument::fromJson("[" + printed + "]").array().at(0).toString();
    QStringList ids;
    for (const QJsonValue& entry : QJsonDocument::fromJson(text.toUtf8()).array()) {
      ids << entry.toObject().value(u"id"_s).toString();
    }
    return ids;
  }
  static QString item(const QString& id) {
    return u"{\"remoteId\":\"123\",\"shortcutJson\":{\"id\":\""_s + id +
           u"\",\"name\":\"\",\"shortcutType\":\"custom\",\"vkCodes\":[{\"vkCode\":17}],\"enabled\":true}}"_s;
  }

};

TEST_F(CustomKeyboardE2eTest, TwoSessionWindowsSavingAndDeletingAtOnceLoseNothingAndAccountsKeepTheirOwnBoxes) {
  const QString sub = openSubWindow(u"remote"_s);
  EXPECT_EQ(ask(sub, u"getKeyboardShortcutList"_s, u"{\"remoteId\":\"123\"}"_s), u"null"_s);
  EXPECT_EQ(ask(sub, u"getIsFirstUseCustomKeyboard"_s, u"{\"remoteId\":\"123\"}"_s), u"true"_s);
  ASSERT_TRUE(vn::test::awaitTask(mgr().login(VNAccount::fromPwd(u"a"_s, kPassword))));

  // Two senders at once, each saving 50 items and deleting every other one of its own.
  const auto loop = [&](const QString& prefix) {
    auto* process = new QProcess;
    QStringList script;
    for (int i = 0; i < 50; ++i) {
      const QString id = prefix + QString::number(i);
      script << u"'"_s + QString::fromUtf8(VN_WIN_CTL_PATH) + u"' invoke --from "_s + sub +
                    u" 0 saveKeyboardShortcutItem '"_s + item(id) + u"'"_s;
      if (i % 2 == 0) {
        script << u"'"_s + QString::fromUtf8(VN_WIN_CTL_PATH) + u"' invoke --from "_s + sub +
                      u" 0 deleteKeyboardShortcutItem '{\"remoteId\":\"123\",\"shortcutId\":\""_s + id + u"\"}'"_s;
      }
    }
    process->start(u"/bin/sh"_s, {u"-c"_s, script.join(u" >/dev/null\n"_s) + u" >/dev/null"_s});
    return process;
  };
  std::unique_ptr<QProcess> first(loop(u"x"_s));
  std::unique_ptr<QProcess> second(loop(u"y"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return first->state() == QProcess::NotRunning && second->state() == QProcess::NotRunning;
  }, 110000));
  QStringList ids = storedIds(sub, u"123"_s);
  ids.sort();
  QStringList expected;
  for (const QString& prefix : {u"x"_s, u"y"_s}) {
    for (int i = 1; i < 50; i += 2) expected << prefix + QString::number(i);
  }
  expected.sort();
  EXPECT_EQ(ids, expected);
  const std::optional<QString> folder = PPathDefine::getHostDir(u"123"_s, u"a"_s);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(QFileInfo::exists(QDir(*folder).filePath(u"remoteCustomKeyboard_123"_s)));

  vn::test::awaitTask(mgr().logout());
  EXPECT_EQ(ask(sub, u"getKeyboardShortcutList"_s, u"{\"remoteId\":\"123\"}"_s), u"null"_s);
}

}  // namespace
}  // namespace account_test
