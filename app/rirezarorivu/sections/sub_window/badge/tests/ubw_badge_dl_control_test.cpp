#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include "wait_until.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "cbor_frame.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "multi_window.h"
#include "ubw_badge_dl_control.h"
#include "badge_pending_page.h"
#include "sub_window_helper.h"
#include "ubw_notice_roots.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::toolkit::cborMap;

namespace {

constexpr qint64 kWindow = 9;

qint64 startSeconds() { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch(); }

QCborMap startData(const QCborMap& control) {
  return cborMap(u"subWindowIsMore"_s, true, u"rootType"_s, u"deviceListControl"_s, u"keyCode"_s,
                 u"deviceListControl_3"_s, u"windowId"_s, u"-1"_s, u"index"_s, 3, u"clientIdx"_s, 1,
                 u"controlModel"_s, control);
}

class DLControlTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow(QString::number(kWindow));
  }
  std::unique_ptr<UbwBadgeDLControlWidget> open(const QCborMap& data) {
    auto widget = std::make_unique<UbwBadgeDLControlWidget>(data, kWindow);
    widget->resize(400, 174);
    widget->show();
    QCoreApplication::processEvents();
    return widget;
  }
  bool closed() const {
    return host.callNames().contains(u"methodRightBottomDelete"_s) && host.operationNames(kWindow).contains(u"close"_s);
  }
  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope{clock};
};

TEST_F(DLControlTest, NoticeShowsWhoStartedWhichFeatureSinceWhen) {
  auto widget = open(startData(cborMap(u"peername"_s, u"Ann"_s, u"plugin"_s, u"desktop"_s, u"os"_s, u"Windows"_s,
                                       u"time"_s, startSeconds())));
  EXPECT_EQ(widget->messageText(), u"Ann Remote Desktop"_s);
  EXPECT_EQ(widget->timeText(), u"2026/03/05 14:07:09"_s);
  EXPECT_EQ(widget->platformIcon()->options().icon.codePoint(), 59026);
  EXPECT_EQ(widget->platformIcon()->options().color, QColor::fromRgba(0xFF00B42A));
  EXPECT_EQ(widget->titleBar()->titleText(), u"Tarvel Remote Control"_s);
  EXPECT_EQ(widget->buttons()->rightLabel(), u"OK"_s);
  EXPECT_EQ(widget->viewModel().model().windowId, QString::number(kWindow));
  // Sized and placed at once: 400 x 174 at the bottom right of the root monitor, radius 10.
  EXPECT_EQ(host.operationNames(kWindow).mid(0, 3),
            (QStringList{u"setMinSize"_s, u"setAlignmentPosition"_s, u"setCornerRadius"_s}));
  for (const auto& op : host.operations) {
    if (op.operation == u"setAlignmentPosition"_s) {
      EXPECT_EQ(op.arguments.value(u"w"_s).toDouble(), 400);
      EXPECT_EQ(op.arguments.value(u"h"_s).toDouble(), 174);
      EXPECT_EQ(op.arguments.value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::bottomRight));
      EXPECT_EQ(op.arguments.value(u"placement"_s).toInteger(), int(vn::toolkit::MonitorPlacement::root));
    }
    if (op.operation == u"setCornerRadius"_s) {
      EXPECT_EQ(op.arguments.value(u"radius"_s).toInteger(), 10);
    }
  }
}

TEST(DLControlModelTest, StartTimePlatformAndFeatureFallBacks) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  struct Case {
    const char* what;
    QCborMap control;
    QString time;
    int glyph;
  };
  const QString start = u"2026/03/05 14:07:09"_s;
  const QString epoch = QDateTime::fromMSecsSinceEpoch(0).toString(u"yyyy/MM/dd HH:mm:ss"_s);
  const Case cases[] = {
      {"milliseconds", cborMap(u"newsTimeStamp"_s, startSeconds() * 1000, u"os"_s, u"Mac"_s), start, 58956},
      {"empty time", cborMap(u"time"_s, u""_s, u"newsTimeStamp"_s, startSeconds() * 1000, u"os"_s, u"linux"_s), start,
       59025},
      {"unknown os", cborMap(u"os"_s, u"Plan9"_s), epoch, 59026},
      {"android", cborMap(u"os"_s, u"Android"_s, u"time"_s, u"x"_s), epoch, 59028},
  };
  for (const Case& c : cases) {
    const UbwBadgeDLControlWindowModel model = UbwBadgeDLControlWindowModel::fromJson(startData(c.control));
    EXPECT_EQ(model.startText(), c.time) << c.what;
    EXPECT_EQ(model.platformGlyph(), c.glyph) << c.what;
  }
  // Bad start data: empty texts, the epoch, no crash.
  for (const QCborMap& bad : {cborMap(u"controlModel"_s, 3, u"index"_s, u"x"_s), QCborMap()}) {
    const UbwBadgeDLControlWindowModel model = UbwBadgeDLControlWindowModel::fromJson(bad);
    EXPECT_EQ(model.keyCode, QString());
    EXPECT_EQ(model.index, 0);
    EXPECT_EQ(model.peerName(), QString());
    EXPECT_EQ(model.startText(), epoch);
  }
}

TEST_F(DLControlTest, AMissingFeatureLeavesTheLineEndingInRemote) {
  auto widget = open(startData(cborMap(u"peername"_s, u"Ann"_s)));
  EXPECT_EQ(widget->messageText(), u"Ann Remote "_s);
  auto bad = open(cborMap(u"controlModel"_s, 3, u"index"_s, u"x"_s));
  EXPECT_EQ(bad->messageText(), u" Remote "_s);
}

// "OK", the close mark and the 30 s timer each leave the stack and close the window.
TEST_F(DLControlTest, EachWayOutLeavesTheStackAndCloses) {
  const QCborMap data = startData(cborMap(u"peername"_s, u"Ann"_s, u"plugin"_s, u"file"_s));
  const std::function<void(UbwBadgeDLControlWidget&)> ways[] = {
      [](UbwBadgeDLControlWidget& w) {
        QTest::mouseClick(w.buttons()->footer()->sureButton(), Qt::LeftButton, {},
                          w.buttons()->footer()->sureButton()->rect().center());
      },
      [](UbwBadgeDLControlWidget& w) {
        QTest::mouseClick(w.titleBar()->closeMark(), Qt::LeftButton, {}, w.titleBar()->closeMark()->rect().center());
      },
      [this](UbwBadgeDLControlWidget&) { clock->advance(30'000); },
  };
  int way = 0;
  for (const auto& leave : ways) {
    host.calls.clear();
    host.operations.clear();
    auto widget = open(data);
    clock->advance(29'000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed()) << way;
    leave(*widget);
    ASSERT_TRUE(vn::test::waitUntil([this] { return closed(); })) << way;
    const auto& call = host.calls.at(host.callNames().indexOf(u"methodRightBottomDelete"_s));
    EXPECT_EQ(call.arguments.toMap().value(u"keyCode"_s).toString(), u"deviceListControl_3"_s) << way;
    ++way;
  }
}

TEST_F(DLControlTest, APixelRatioChangeReappliesTheSize) {
  auto widget = open(startData({}));
  host.operations.clear();
  printed.clear();
  widget->viewModel().checkPixelRatio(widget->devicePixelRatioF());
  EXPECT_TRUE(host.operations.isEmpty());
  widget->viewModel().checkPixelRatio(2.0);
  EXPECT_TRUE(printed.contains(u"缩放系数发生变化:2"_s)) << printed.join(u'\n').toStdString();
  EXPECT_TRUE(host.operationNames(kWindow).contains(u"setAlignmentPosition"_s));
}

TEST_F(DLControlTest, AttentionNoticeShowsItsBanner) {
  UbwBadgeAttentionWidget page;
  page.resize(400, 80);
  page.show();
  EXPECT_EQ(page.titleText(), u"New device notification"_s);
}

}  // namespace

namespace {

// The engine builds the notices from their kind; an engine that installed no roots shows the
// pending page instead.
TEST_F(DLControlTest, TheEngineBuildsTheLandedNoticeRoots) {
  installNoticeWindowRoots();
  vn::toolkit::WindowController window(host, kWindow);
  std::unique_ptr<QWidget> notice(SubWindowHelper::getBodyWidget(
      UBRootType::deviceListControl, startData(cborMap(u"peername"_s, u"Ann"_s)), &window, false, 0, 0));
  EXPECT_NE(dynamic_cast<UbwBadgeDLControlWidget*>(notice.get()), nullptr);
  std::unique_ptr<QWidget> attention(
      SubWindowHelper::getBodyWidget(UBRootType::badgeAttention, {}, &window, false, 0, 0));
  EXPECT_NE(dynamic_cast<UbwBadgeAttentionWidget*>(attention.get()), nullptr);
  std::unique_ptr<QWidget> chat(SubWindowHelper::getBodyWidget(UBRootType::badgeChat, {}, &window, false, 0, 0));
  EXPECT_EQ(dynamic_cast<BadgePendingPage*>(chat.get()), nullptr);
  SubWindowHelper::installNoticeRoots({});
  std::unique_ptr<QWidget> bare(SubWindowHelper::getBodyWidget(UBRootType::badgeChat, {}, &window, false, 0, 0));
  EXPECT_NE(dynamic_cast<BadgePendingPage*>(bare.get()), nullptr);
}

}  // namespace
