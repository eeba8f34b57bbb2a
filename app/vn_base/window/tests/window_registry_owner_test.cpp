// What a sub-window may change of the main window's registry by window message: only entries of
// its own, and never the kind the main window gave a window.
#include "await_task.h"
#include "window_message_sender.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

constexpr qint64 kSession = 3;
constexpr qint64 kAssistant = 7;
constexpr qint64 kNotice = 5;
constexpr qint64 kNoticeChild = 9;  // started at the notice window's request
const QString kSessionKey = u"remoteScreen?remoteId=A&pluginType=0"_s;

QCborMap entry(const QString& keyCode, const QString& windowId, const QString& rootType) {
  return cborMap(u"keyCode"_s, keyCode, u"windowId"_s, windowId, u"rootType"_s, rootType);
}

class RegistryOwnerTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
    WindowIdentity& identity = WindowIdentity::share();
    identity.assign(kSession, u"remote"_s);
    identity.assign(kAssistant, u"aiConversationList"_s);
    identity.assign(kNotice, u"badgeChat"_s);
    identity.assign(kNoticeChild, u"badgeAttention"_s, kNotice);
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        entry(kSessionKey, QString::number(kSession), u"remote"_s));
  }
  void from(qint64 sender, const QString& method, const QCborMap& payload) {
    awaitTask(host.receiver(method, payload, sender));
  }
  QCborMap at(const QString& keyCode) const {
    return AppMainWindowManager::share().getMainWindowData().value(keyCode).toMap();
  }
};

}  // namespace

TEST_F(RegistryOwnerTest, AWindowCannotClaimAnotherKindOrAnotherWindowsEntry) {
  const QString sessionBefore = vn::toolkit::cborToJsonText(at(kSessionKey));
  struct Case {
    const char* what;
    QString method;
    QCborMap payload;
  };
  const Case refused[] = {
      {"rewrite the session's entry", u"addOrUpdateMainWindowData"_s,
       entry(kSessionKey, QString::number(kAssistant), u"remote"_s)},
      {"an entry naming the session's window", u"addOrUpdateMainWindowData"_s,
       entry(u"mine"_s, QString::number(kSession), u"remote"_s)},
      {"an entry naming an unknown window", u"addOrUpdateMainWindowData"_s,
       entry(u"mine"_s, u"12"_s, u"remote"_s)},
      {"remove the session by window id", u"removeMainWindowDataByWindowId"_s,
       cborMap(u"subWindowId"_s, QString::number(kSession))},
      {"remove the session by key code", u"removeMainWindowDataByKeyCode"_s,
       cborMap(u"keyCode"_s, kSessionKey)},
  };
  for (const Case& c : refused) {
    from(kAssistant, c.method, c.payload);
    EXPECT_EQ(vn::toolkit::cborToJsonText(at(kSessionKey)), sessionBefore) << c.what;
    EXPECT_TRUE(at(u"mine"_s).isEmpty()) << c.what;
  }
  // Its own entry, claiming "remote", keeps the kind the window was started with.
  from(kAssistant, u"addOrUpdateMainWindowData"_s,
       entry(u"aiConversationFloating"_s, QString::number(kAssistant), u"remote"_s));
  EXPECT_EQ(at(u"aiConversationFloating"_s).value(u"rootType"_s).toString(), u"aiConversationList"_s);
  EXPECT_FALSE(isSessionWindowSender(kAssistant));
  // The session window still gets what only sessions get.
  EXPECT_TRUE(isSessionWindowSender(kSession));
}

TEST_F(RegistryOwnerTest, AWindowKeepsTheEntriesOfTheWindowsItOpens) {
  // A notice window opening another: a placeholder first, then the real id.
  from(kNotice, u"addOrUpdateMainWindowData"_s, entry(u"child"_s, u"-1"_s, u"badgeAttention"_s));
  EXPECT_EQ(at(u"child"_s).value(u"windowId"_s).toString(), u"-1"_s);
  // Another window may not take over the placeholder.
  from(kAssistant, u"addOrUpdateMainWindowData"_s,
       entry(u"child"_s, QString::number(kAssistant), u"badgeAttention"_s));
  EXPECT_EQ(at(u"child"_s).value(u"windowId"_s).toString(), u"-1"_s);
  from(kNotice, u"addOrUpdateMainWindowData"_s,
       entry(u"child"_s, QString::number(kNoticeChild), u"remote"_s));
  EXPECT_EQ(at(u"child"_s).value(u"windowId"_s).toString(), QString::number(kNoticeChild));
  EXPECT_EQ(at(u"child"_s).value(u"rootType"_s).toString(), u"badgeAttention"_s);
  from(kAssistant, u"removeMainWindowDataByWindowId"_s,
       cborMap(u"subWindowId"_s, QString::number(kNoticeChild)));
  EXPECT_FALSE(at(u"child"_s).isEmpty());
  from(kNotice, u"removeMainWindowDataByWindowId"_s,
       cborMap(u"subWindowId"_s, QString::number(kNoticeChild)));
  EXPECT_TRUE(at(u"child"_s).isEmpty());
  // The entry of a window that has ended is anyone's to replace.
  AppMainWindowManager::share().addOrUpdateMainWindowData(entry(u"gone"_s, u"15"_s, u"webLogin"_s));
  from(kAssistant, u"removeMainWindowDataByKeyCode"_s, cborMap(u"keyCode"_s, u"gone"_s));
  EXPECT_TRUE(at(u"gone"_s).isEmpty());
  // The session window closes its own entry.
  from(kSession, u"removeMainWindowDataByKeyCode"_s, cborMap(u"keyCode"_s, kSessionKey));
  EXPECT_TRUE(at(kSessionKey).isEmpty());
}

// Start data decides a window's kind; text that is not start data gives no kind at all.
TEST_F(RegistryOwnerTest, TheKindComesFromTheStartData) {
  WindowIdentity& identity = WindowIdentity::share();
  const std::initializer_list<std::pair<QString, WindowKind>> cases = {
      {uR"({"rootType":"remote","keyCode":"k"})"_s, WindowKind::session},
      {uR"({"rootType":"webLogin"})"_s, WindowKind::signIn},
      {uR"({"rootType":"aiConversationList"})"_s, WindowKind::assistant},
      {uR"({"rootType":"willConnect"})"_s, WindowKind::notice},
      {uR"({"rootType":"fileFlashTransfer"})"_s, WindowKind::other},
      {uR"({"rootType":5})"_s, WindowKind::other},
      {u"not json"_s, WindowKind::other},
  };
  qint64 id = 20;
  for (const auto& [json, kind] : cases) {
    identity.assignFromStartData(++id, json, 0);
    EXPECT_EQ(identity.kind(id), kind) << json.toStdString();
  }
  EXPECT_EQ(identity.kind(0), WindowKind::main);
  EXPECT_EQ(identity.kind(99), WindowKind::unknown);
}
