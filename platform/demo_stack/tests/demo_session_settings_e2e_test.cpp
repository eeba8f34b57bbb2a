// A remote desktop's saved settings as a user meets them on the demo stack: the live host's
// settings are saved with its remote sound on, and the session opened from the host list pushes
// them to its core as it starts, so the sound feature connects. What the session asked of its core
// is read from the core's log.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

// The core's feature kind of the remote sound (the desktop's is 1).
constexpr int kSoundPluginKind = 11;

class DemoSessionSettingsE2eTest : public vn::test::DemoSessionTest {
 protected:
  // The main window keeps the host's saved settings as the session reads them at its start.
  void saveHostSettings(const QJsonObject& settings) const {
    const QJsonObject payload{{u"remoteid"_s, QString::fromUtf16(kLiveHostId)},
                              {u"json"_s, QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))}};
    const ScriptRun run = ctl({u"invoke"_s, u"0"_s, u"HostStoreUpdateRemoteDesktopProperty"_s,
                               QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
  }
  bool soundConnected() const {
    for (const auto& [pid, args] : coreCalls(u"get_next_plugin_idx"_s)) {
      if (args.at(1).toInt() == kSoundPluginKind) return true;
    }
    return false;
  }
};

TEST_F(DemoSessionSettingsE2eTest, ASessionStartsWithTheHostsSavedRemoteSound) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(saveHostSettings({{u"currentPlayOtherVoice"_s, true}}));

  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(waitUntil([&] { return soundConnected(); }, 30000))
      << "the saved remote sound was not switched on; " << consoleTail(60).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoSessionSettingsE2eTest_session"_s);
}

}  // namespace
