// The window framework's placement of a session window in the main window: the saved frame or a
// centred one, the phone minimum, full screen and maximised at start.

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "await_task.h"
#include "fake_multi_window.h"
#include "rd_property_data.h"
#include "recording_logger.h"
#include "remote_desktop_vm_init_window.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Calls the static placement functions with a fake window host that records each operation and can
// be given answers, then compares the order of operations with the expected one. Saved state
// reaches those functions as a map made from a property record. Host and logger are installed
// globally for the length of a test, and the recorded operations are cleared between the steps of
// a test so that index 0 is the first operation of the current step.
class InitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vn::toolkit::MultiWindow::setInstance(&host);
    VnLogger::setImpl(&log);
  }
  // Both globals point at members of this fixture and would dangle once it is destroyed.
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  // Goes through the record's own JSON, so the keys are the ones a stored record has.
  static QCborMap saved(const RdPropertyData& record) {
    return QCborMap::fromJsonObject(QJsonDocument::fromJson(record.toJson()).object());
  }

  FakeMultiWindow host;
  RecordingLogger log;
};

TEST_F(InitWindowTest, ASavedPositionIsSetOnTheDesktopAndCentredWhenItIsOnNoScreen) {
  // Points left of 5000 count as on a screen, so x = 10 passes and x = 9000 fails. Other
  // operations are answered with null.
  host.operationAnswer = [](const FakeMultiWindow::Operation& op) {
    return op.operation == u"pointOnScreen"_s ? QCborValue(op.arguments.value(u"x"_s).toInteger() < 5000)
                                              : QCborValue(QCborValue::Null);
  };
  EXPECT_TRUE(awaitTask(RemoteDesktopInitWindow::setWindowFrame(u"7"_s, QSizeF(1200, 707), QPointF(10, 20), 1.0)));
  EXPECT_TRUE(log.contains(u"info:[remote_desktop_vm_init_window] [setWindowFrame] setting window frame - x: 10.00, "
                           u"y: 20.00, width: 1200.00, height: 707.00"_s))
      << log.lines().join(u"\n"_s).toStdString();
  // The frame is set before the point is checked, so an off-screen position is corrected
  // afterwards by centring.
  EXPECT_EQ(host.operationNames(7), (QStringList{u"setFrame"_s, u"pointOnScreen"_s}));
  EXPECT_EQ(host.operations[0].arguments.value(u"placement"_s).toInteger(), 2);

  host.operations.clear();
  // The result is still true although the window was centred: a position was given. With a size
  // alone it is false.
  EXPECT_TRUE(awaitTask(RemoteDesktopInitWindow::setWindowFrame(u"7"_s, QSizeF(1200, 707), QPointF(9000, 20), 1.0)));
  EXPECT_EQ(host.operationNames(7), (QStringList{u"setFrame"_s, u"pointOnScreen"_s, u"center"_s}));

  // Only a size: framed at 100, 100 under the pointer and centred there.
  host.operations.clear();
  EXPECT_FALSE(awaitTask(RemoteDesktopInitWindow::setWindowFrame(u"7"_s, QSizeF(800, 500), std::nullopt, 1.0)));
  EXPECT_EQ(host.operationNames(7), (QStringList{u"setFrame"_s, u"center"_s}));
  EXPECT_EQ(host.operations[0].arguments.value(u"l"_s).toDouble(), 100);
  EXPECT_EQ(host.operations[0].arguments.value(u"placement"_s).toInteger(), 1);

  // A window id that does not parse places nothing.
  host.operations.clear();
  // Without a number there is no window to address, so the function gives up before any operation.
  EXPECT_FALSE(awaitTask(RemoteDesktopInitWindow::setWindowFrame(u"w7"_s, QSizeF(800, 500), QPointF(), 1.0)));
  EXPECT_TRUE(host.operations.isEmpty());
}

TEST_F(InitWindowTest, SavedFullScreenAndMaximisedStateReturnAtStart) {
  RdPropertyData record;
  record.lastIsFullScreen = true;
  record.lastIsMax = true;
  // The current state is asked first, then full screen is set, and maximising comes last. The
  // record asks for both, and both are carried out.
  awaitTask(RemoteDesktopInitWindow::initIsDefaultFullScreen(u"R"_s, u"4"_s, std::nullopt, saved(record)));
  EXPECT_EQ(host.operationNames(4),
            (QStringList{u"isFullScreen"_s, u"setFullScreen"_s, u"setDraggable"_s, u"maximize"_s}));
  EXPECT_TRUE(RemoteDesktopInitWindow::checkIsDefaultFullScreen(saved(record)));

  // A window already in full screen is left as it is, maximised state included.
  host.operations.clear();
  host.operationAnswer = [](const FakeMultiWindow::Operation& op) {
    // True for the full-screen question and false for the rest, which makes the function stop
    // after its first operation.
    return QCborValue(op.operation == u"isFullScreen"_s);
  };
  awaitTask(RemoteDesktopInitWindow::initIsDefaultFullScreen(u"R"_s, u"4"_s, std::nullopt, saved(record)));
  EXPECT_EQ(host.operationNames(4), QStringList{u"isFullScreen"_s});

  // Centred before full screen only without a saved position.
  host.operations.clear();
  awaitTask(RemoteDesktopInitWindow::setCenterBeforeDefaultFullscreen(u"4"_s, saved(record)));
  EXPECT_EQ(host.operationNames(4), QStringList{u"center"_s});
  // A horizontal offset alone is enough to count as a saved position.
  record.lastWindowsOffsetX = 15;
  host.operations.clear();
  awaitTask(RemoteDesktopInitWindow::setCenterBeforeDefaultFullscreen(u"4"_s, saved(record)));
  EXPECT_TRUE(host.operations.isEmpty());
}

TEST_F(InitWindowTest, OnlyAPhoneWindowGetsTheFixedMinimum) {
  RdPropertyData phone;
  // The host counts as a phone through the saved record; the empty records below therefore give no
  // minimum.
  phone.lastIsRemoteMobile = true;
  const auto size =
      awaitTask(RemoteDesktopInitWindow::setWindowMinSizeInDesktopForMobile(u"R"_s, u"6"_s, 1.25, false, true, saved(phone)));
  // The size returned is also the one sent to the window, as the height of 742.5 below shows.
  EXPECT_EQ(size, QSizeF(840, 742.5));
  ASSERT_EQ(host.operationNames(6), QStringList{u"setMinSize"_s});
  EXPECT_EQ(host.operations[0].arguments.value(u"h"_s).toDouble(), 742.5);
  // Not set when only asked, and none for a desktop host.
  host.operations.clear();
  // A size comes back, yet no operation reaches the host: the caller may ask for the minimum
  // without having it applied.
  EXPECT_TRUE(awaitTask(RemoteDesktopInitWindow::setWindowMinSizeInDesktopForMobile(u""_s, u"-1"_s, 1.0, true, false, {})));
  EXPECT_FALSE(awaitTask(RemoteDesktopInitWindow::setWindowMinSizeInDesktopForMobile(u""_s, u"6"_s, 1.0, false, true, {})));
  EXPECT_TRUE(host.operations.isEmpty());
}

}  // namespace
