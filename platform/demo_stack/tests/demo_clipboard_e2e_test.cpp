// The clipboard of a live remote desktop as a user meets it, Chinese text included: copied on this
// desktop (xclip here), it is in the remote machine's CLIPBOARD once the pointer has gone into the
// remote screen; copied there (xclip on the remote display), it is here once the pointer has left
// it. The session is the live host "400800-18" opened from the host list, its clipboard switches
// as a new host starts them (both ways on).

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "demo_app_fixture.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;

namespace {

class DemoClipboardE2eTest : public vn::test::DemoAppTest {
 protected:
  void SetUp() override {
    DemoAppTest::SetUp();
    // The session's core keeps its call log here.
    QDir().mkpath(filePath(u"core"_s));
    environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
  }
  void TearDown() override {
    // The clipboard owners still serving (each ends by itself once another takes the selection).
    for (const auto& owner : owners) {
      if (owner->state() == QProcess::NotRunning) continue;
      owner->kill();
      owner->waitForFinished(5000);
    }
    DemoAppTest::TearDown();
  }
  QProcessEnvironment remoteEnvironment() const {
    QProcessEnvironment remote = environment;
    remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
    remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
    return remote;
  }
  // Copies `text` on a display as a program of that machine does: xclip owns its CLIPBOARD.
  void copy(const QProcessEnvironment& where, const QString& text) {
    auto owner = std::make_unique<QProcess>();
    owner->setProcessEnvironment(where);
    owner->start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-in"_s});
    ASSERT_TRUE(owner->waitForStarted(5000)) << "xclip did not start";
    owner->write(text.toUtf8());
    owner->closeWriteChannel();
    owners.push_back(std::move(owner));
    ASSERT_TRUE(vn::test::waitUntil([&] { return pasted(where) == text; }, 5000)) << "xclip does not own the clipboard";
  }
  // What a paste on that display gives.
  static QString pasted(const QProcessEnvironment& where) {
    QProcess paste;
    paste.setProcessEnvironment(where);
    paste.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-out"_s});
    if (!paste.waitForFinished(5000)) {
      paste.kill();
      paste.waitForFinished(2000);
      return {};
    }
    return QString::fromUtf8(paste.readAllStandardOutput());
  }
  // Whether the session has told its core that text may cross in both directions. The remote
  // screen shows before the session applies its clipboard switches, and a pointer that enters it
  // before then carries nothing across.
  bool clipboardSwitchesOn() const {
    const QFileInfoList logs = QDir(filePath(u"core"_s)).entryInfoList({u"core-*.log"_s}, QDir::Files);
    const auto on = [&logs](const QString& fn) {
      for (const QFileInfo& log : logs) {
        for (const QJsonObject& call : vn::test::jsonLines(log.filePath())) {
          if (call.value(u"fn"_s).toString() == fn && call.value(u"args"_s).toArray().at(1).toInt() == 1) return true;
        }
      }
      return false;
    };
    return on(u"control_desktop_sync_clipboard_to_remote"_s) && on(u"control_desktop_sync_clipboard_from_remote"_s);
  }
  void pointerTo(quint32 xid, QPoint point) const {
    xdotool({u"mousemove"_s, u"--window"_s, QString::number(xid), QString::number(point.x()),
             QString::number(point.y())});
  }

  std::vector<std::unique_ptr<QProcess>> owners;
};

TEST_F(DemoClipboardE2eTest, TextCopiedOnEitherSideIsPastedOnTheOtherChineseIncluded) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_FALSE(environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s).isEmpty()) << "the stack has no remote display";
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  const QString screenName = u"Remote screen "_s + QString::fromUtf16(kLiveHostId);
  std::optional<ShownText> screen;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (screen = find(shownTexts(live.session), screenName)).has_value(); },
                                  20000));
  const QPoint inside = screen->area.center();
  // Above the remote screen: the window's tab bar.
  const QPoint outside(screen->area.center().x(), std::max(2, screen->area.top() - 12));
  ASSERT_GT(screen->area.top(), 4) << "the remote screen has no bar above it";
  const QProcessEnvironment here = withDisplay;
  const QProcessEnvironment remote = remoteEnvironment();
  pointerTo(live.xid, outside);
  ASSERT_TRUE(vn::test::waitUntil([&] { return clipboardSwitchesOn(); }, 30000))
      << "the session never turned its clipboard on; " << consoleTail().toStdString();

  // Copied here, then the pointer goes into the remote screen: pasted there.
  const QString toRemote = u"本机复制的文字 copied here 汉字"_s;
  ASSERT_NO_FATAL_FAILURE(copy(here, toRemote));
  pointerTo(live.xid, inside);
  const bool arrived = vn::test::waitUntil([&] { return pasted(remote) == toRemote; }, 10000);
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoClipboardE2eTest_inside"_s);
  EXPECT_TRUE(arrived) << "the remote clipboard holds \"" << pasted(remote).toStdString() << "\"; "
                       << consoleTail().toStdString();

  // Copied there while the pointer is on the remote screen, then the pointer leaves it: pasted here.
  const QString fromRemote = u"远端复制的文字 copied there 漢字"_s;
  ASSERT_NO_FATAL_FAILURE(copy(remote, fromRemote));
  pointerTo(live.xid, outside);
  const bool back = vn::test::waitUntil([&] { return pasted(here) == fromRemote; }, 10000);
  EXPECT_TRUE(back) << "this desktop's clipboard holds \"" << pasted(here).toStdString() << "\"; "
                    << consoleTail().toStdString();

  // And once more this way: the remote's copy did not stick to this side's next one.
  const QString again = u"再次复制 second copy"_s;
  ASSERT_NO_FATAL_FAILURE(copy(here, again));
  pointerTo(live.xid, inside);
  EXPECT_TRUE(vn::test::waitUntil([&] { return pasted(remote) == again; }, 10000))
      << "the remote clipboard holds \"" << pasted(remote).toStdString() << "\"";
}

}  // namespace
