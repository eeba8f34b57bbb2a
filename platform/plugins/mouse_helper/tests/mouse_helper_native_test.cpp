// The pointer helper's and the drag capture's native sides as the app's plug-in classes reach them:
// the cursor they leave on the process's windows, their answers and the call log with each map.
#include <QtCore/QBuffer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "await_task.h"
#include "mouse_capture_plugin.h"
#include "mouse_helper.h"
#include "mouse_helper_standin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class MouseHelperNativeTest : public ::testing::Test {
 protected:
  void SetUp() override { vn::plugins::mouse_helper::install(); }
  void TearDown() override {
    vn::plugins::mouse_helper::uninstall();
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }
  static Qt::CursorShape shape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
  }
  static QString pngDescription() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"{\"id\":32512,\"x\":2,\"y\":3,\"data\":\""_s + QString::fromLatin1(png.toBase64()) + u"\"}"_s;
  }
};

TEST_F(MouseHelperNativeTest, CursorKindsImagesAndVisibility) {
  vn::test::awaitTask(MouseHelper::setSystemCursor(u"click"_s));
  EXPECT_EQ(shape(), Qt::PointingHandCursor);
  vn::test::awaitTask(MouseHelper::setSystemCursor(u"resizeLeftRight"_s));
  EXPECT_EQ(shape(), Qt::SizeHorCursor);
  // An image it can read becomes the cursor; one it cannot gives the arrow and answers false.
  EXPECT_EQ(vn::test::awaitTask(MouseHelper::changeCursorShape(pngDescription(), 2.0)), std::optional<bool>(true));
  EXPECT_EQ(shape(), Qt::BitmapCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(4, 6));
  EXPECT_EQ(vn::test::awaitTask(MouseHelper::changeCursorShape(u"{\"id\":1,\"data\":\"not an image\"}"_s, 1.0)),
            std::optional<bool>(false));
  EXPECT_EQ(shape(), Qt::ArrowCursor);
  EXPECT_EQ(vn::test::awaitTask(MouseHelper::changeCursorShape(u"not json"_s, 1.0)), std::optional<bool>(false));
  // Hidden, the kind waits for the cursor to show again.
  vn::test::awaitTask(MouseHelper::setCursorVisibility(false));
  vn::test::awaitTask(MouseHelper::setSystemCursor(u"text"_s));
  EXPECT_EQ(shape(), Qt::BlankCursor);
  vn::test::awaitTask(MouseHelper::setCursorVisibility(true));
  EXPECT_EQ(shape(), Qt::IBeamCursor);
  EXPECT_EQ(vn::test::awaitTask(MouseHelper::isLocalMouse()), std::optional<bool>(true));
  EXPECT_TRUE(vn::test::awaitTask(MouseHelper::startMouseEventMonitor()));
}

TEST_F(MouseHelperNativeTest, EveryCallIsLoggedWithItsMap) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  vn::test::awaitTask(MouseHelper::lockMouseInWindow(true));
  vn::test::awaitTask(MouseHelper::moveMouseToCenter(QPointF(0, 16)));
  vn::test::awaitTask(MouseHelper::lockMouseInWindow(false));
  const QList<QJsonObject> calls = vn::plugins::mouse_helper::calls();
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0].value(u"channel"_s).toString(), u"mouse_helper/mouse_event"_s);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"lockMouseInWindow"_s);
  EXPECT_EQ(calls[0].value(u"arguments"_s).toObject(), (QJsonObject{{u"islock"_s, true}}));
  EXPECT_EQ(calls[1].value(u"arguments"_s).toObject(), (QJsonObject{{u"dx"_s, 0.0}, {u"dy"_s, 16.0}}));
  EXPECT_EQ(calls[2].value(u"arguments"_s).toObject(), (QJsonObject{{u"islock"_s, false}}));
}

TEST_F(MouseHelperNativeTest, CaptureFollowsTheDragAndTakesScriptedAnswers) {
  MouseCapturePlugin capture;
  EXPECT_TRUE(vn::test::awaitTask(capture.init(u"tab-1"_s, 1)));
  EXPECT_FALSE(vn::test::awaitTask(capture.isDragging()));
  EXPECT_TRUE(vn::test::awaitTask(capture.startDrag()));
  EXPECT_TRUE(vn::test::awaitTask(capture.isDragging()));
  EXPECT_TRUE(vn::test::awaitTask(capture.endDrag()));
  EXPECT_FALSE(vn::test::awaitTask(capture.endDrag()));
  // No window of the process is shown: the pointer is outside all of them.
  EXPECT_TRUE(vn::test::awaitTask(capture.isOutAllWindows()));
  EXPECT_FALSE(vn::test::awaitTask(capture.isOverThisWindow()));
  vn::plugins::mouse_helper::setAnswer(u"mouse_capture"_s, u"is_over_this_window"_s, true);
  vn::plugins::mouse_helper::setAnswer(u"mouse_capture"_s, u"screen_to_client"_s, QVariantMap{{u"x"_s, 40}, {u"y"_s, 7}});
  EXPECT_TRUE(vn::test::awaitTask(capture.isOverThisWindow()));
  EXPECT_EQ(vn::test::awaitTask(capture.screenToClient()), std::optional<QPointF>(QPointF(40, 7)));
  EXPECT_EQ(vn::plugins::mouse_helper::calls().first().value(u"arguments"_s).toObject(),
            (QJsonObject{{u"idkey"_s, u"tab-1"_s}, {u"channelid"_s, 1}}));
}

}  // namespace
