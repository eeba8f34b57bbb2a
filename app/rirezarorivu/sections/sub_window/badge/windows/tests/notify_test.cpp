// The news notice: single message and list modes, its size, links, analytics and what it tells
// the main window.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_sub_windows_listener_manager.h"
#include "await_task.h"
#include "hover/pexa_icon_button.h"
#include "notice_windows_fixture.h"
#include "ubw_badge_notify_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::NoticeWindowsTest;

// Tests drive the notice widget directly and read the outcome from the recorders: window
// operations in host, analytics and opened links in services, and messages to the main window
// through sentToMain.
class NotifyTest : public NoticeWindowsTest {
 protected:
  // Three rounds of the event loop, because work run in one round may post more for the next. The
  // caller owns the widget and has to keep it alive while reading from it.
  std::unique_ptr<UbwBadgeNotifyWidget> open(const QCborMap& data) {
    auto widget = std::make_unique<UbwBadgeNotifyWidget>(data, kWindow);
    widget->resize(340, 220);
    widget->show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return widget;
  }
  // The content has blanks at both ends on purpose: a test that expects the text without them
  // shows that the widget trims it.
  static QCborMap message(const QString& url, const QString& button = u"View"_s) {
    return {{u"rootType"_s, u"badgeMessageNotify"_s}, {u"keyCode"_s, u"NotifyMessage"_s},
            {u"messageTitle"_s, u"Maintenance"_s}, {u"mesageContent"_s, u"  The service pauses at 2:00.  "_s},
            {u"strBtn"_s, button}, {u"strUrl"_s, url}, {u"strAction"_s, QCborValue(nullptr)}};
  }
  // An entry of the list travels as compact JSON text, not as a nested map. The count goes in as a
  // number and comes out on the card as text, 2 as "2".
  static QString item(const QString& title, int count) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"title"_s, title}, {u"strNum"_s, count}, {u"actionUrl"_s, u""_s}})
                                 .toJson(QJsonDocument::Compact));
  }
  // Goes through the sub-window dispatcher rather than to the widget, so a widget has to be open
  // before the call for the update to reach it.
  static void update(const QCborMap& notifications) {
    const QCborMap payload{{u"messageTitle"_s, u"Second"_s}, {u"messageContent"_s, u"text"_s}, {u"strBtn"_s, u""_s},
                           {u"strUrl"_s, u""_s}, {u"multItem"_s, true}, {u"notifications"_s, notifications}};
    vn::test::awaitTask(
        AppSubWindowsListenerManager::share().dispatchMessage(u"NotifyMessageUpdate"_s, payload, QString()));
  }
  // The last placement in the log wins, while the corner and margins are checked for each one
  // recorded. With none recorded the result is a default QSizeF, whose width and height are -1.
  QSizeF placed() const {
    QSizeF size;
    for (const auto& op : host.operations) {
      if (op.operation == u"setAlignmentPosition"_s) {
        EXPECT_EQ(op.arguments.value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::topRight));
        EXPECT_EQ(op.arguments.value(u"v"_s).toDouble(), 20);
        EXPECT_EQ(op.arguments.value(u"hm"_s).toDouble(), 20);
        size = QSizeF(op.arguments.value(u"w"_s).toDouble(), op.arguments.value(u"h"_s).toDouble());
      }
    }
    return size;
  }
};

TEST_F(NotifyTest, FirstMessageShowsAloneSizedToItsContent) {
  auto widget = open(message(u"https://news.example/a?redirect_id=r-7"_s));
  EXPECT_EQ(widget->titleBar()->titleText(), u"Maintenance"_s);
  EXPECT_EQ(widget->messageText(), u"The service pauses at 2:00."_s);
  EXPECT_EQ(widget->linkText(), u"View"_s);
  const QSizeF size = placed();
  EXPECT_EQ(size.width(), 340);
  // The height follows from the content laid out at the window's width, so the expected value is
  // computed from the same layout and not written as a fixed number.
  EXPECT_EQ(size.height(), widget->content()->layout()->totalHeightForWidth(340) + 2);
  EXPECT_GT(size.height(), 100);
  EXPECT_TRUE(host.operationNames(kWindow).contains(u"setCornerRadius"_s));
  EXPECT_EQ(services->events.first(), (QStringList{u"常在消息弹窗"_s, u"消息中心弹窗"_s, u"r-7"_s}));
  // Without a link: no link row, a smaller window; the opening event still goes with an empty value.
  services->events.clear();
  host.operations.clear();
  // The button text is still given, so the missing link row comes from the empty address alone.
  auto plain = open(message(QString(), u"View"_s));
  EXPECT_EQ(plain->linkText(), QString());
  EXPECT_LT(placed().height(), size.height());
  EXPECT_EQ(services->events.first(), (QStringList{u"常在消息弹窗"_s, u"消息中心弹窗"_s, QString()}));
}

TEST_F(NotifyTest, LinksOpenTheBrowserOrTheAppAndOtherSchemesOnlyClose) {
  struct Case {
    QString url;
    bool browser;
    QString value;
  };
  for (const Case& c : {Case{u"https://news.example/a"_s, true, u"https://news.example/a"_s},
                        Case{u"ftp://x"_s, false, u"ftp://x"_s}}) {
    // Each round starts with empty logs, so the count of opened pages and the last event belong to
    // its own address.
    services->browsed.clear();
    services->events.clear();
    host.operations.clear();
    auto widget = open(message(c.url));
    vn::test::awaitTask(widget->_handleSingleClick());
    EXPECT_EQ(services->browsed.size(), c.browser ? 1 : 0) << c.url.toStdString();
    EXPECT_EQ(services->events.last(), (QStringList{u"常在消息弹窗"_s, u"消息中心弹窗_点击弹窗文字链"_s, c.value}));
    // The close is waited for, so the test does not depend on it being recorded by the time the
    // click's task ends.
    EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); })) << c.url.toStdString();
  }
  // The app's own address jumps inside the app.
  host.operations.clear();
  auto own = open(message(u"vornic://home/news?tab=2"_s));
  vn::test::awaitTask(own->_handleSingleClick());
  EXPECT_EQ(services->jumped, QStringList{u"vornic://home/news?tab=2"_s});
  EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
  // An address that is not valid keeps the window and sends nothing.
  host.operations.clear();
  services->events.clear();
  auto broken = open(message(u"http://exa mple.com/%zz"_s));
  // Not even the opening event goes out: trackValue has no value at all for this address, unlike a
  // missing link, which gives an empty one.
  EXPECT_TRUE(services->events.isEmpty());
  vn::test::awaitTask(broken->_handleSingleClick());
  QCoreApplication::processEvents();
  EXPECT_FALSE(closed());
}

TEST_F(NotifyTest, FurtherMessagesTurnItIntoAListWhoseCardsOpenTheMessageCentre) {
  auto widget = open(message(u"https://news.example/a"_s));
  update({{u"3"_s, item(u"Security notice"_s, 2)}});
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(widget->titleBar()->titleText(), u"Tarvel Remote Control"_s);
  EXPECT_EQ(widget->cards(), (QList<std::pair<QString, QString>>{{u"Security notice"_s, u"2"_s}}));
  // Key 3 comes again with a new count and still gives one card, now "3" instead of "2". Key 15
  // adds the second card.
  update({{u"3"_s, item(u"Security notice"_s, 3)}, {u"15"_s, item(u"Team"_s, 1)}});
  EXPECT_EQ(widget->cards(),
            (QList<std::pair<QString, QString>>{{u"Security notice"_s, u"3"_s}, {u"Team"_s, u"1"_s}}));
  // The window is measured with the new list in it: both cards (52 high each) below the title bar.
  host.operations.clear();
  // The log was emptied after the update and before these rounds, so the placement read next is
  // one made with both cards in the list.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_GE(placed().height(), 40 + 2 * 52);
  // An update replaces the whole list, so an empty map removes both cards. The click below still
  // sends its message with no card left.
  update({});
  EXPECT_TRUE(widget->cards().isEmpty());
  vn::test::awaitTask(widget->_handleMuiltClick());
  const QList<QCborMap> sent = sentToMain(u"showCenterMessageWeb"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent.first().value(u"keyCode"_s).toString(), u"NotifyMessage"_s);
  EXPECT_EQ(sent.first().value(u"windowId"_s).toString(), u"-1"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
}

TEST_F(NotifyTest, TheCloseMarkDropsTheRegistryEntryByKeyCode) {
  auto widget = open(message(u"https://news.example/a"_s));
  widget->titleBar()->closeMark()->setFocus();
  vn::test::awaitTask(widget->_handleClose());
  const QList<QCborMap> sent = sentToMain(u"removeMainWindowDataByKeyCode"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent.first().value(u"rootType"_s).toString(), u"badgeMessageNotify"_s);
  EXPECT_TRUE(host.operationNames(kWindow).contains(u"close"_s));
  // The address has no redirect_id, so the event carries it whole.
  EXPECT_EQ(services->events.last(), (QStringList{u"常在消息弹窗"_s, u"消息中心弹窗_点击关闭按钮"_s, u"https://news.example/a"_s}));
}

TEST(NotifyTrackValueTest, RedirectIdOrTheWholeAddress) {
  EXPECT_EQ(UbwBadgeNotifyWidget::trackValue(u"https://a.example/x?redirect_id=42&b=1"_s), u"42"_s);
  EXPECT_EQ(UbwBadgeNotifyWidget::trackValue(u"vornic://home/news"_s), u"vornic://home/news"_s);
  // No address gives an empty value and the event is still sent. An address that cannot be parsed
  // gives nullopt, which holds the event back.
  EXPECT_EQ(UbwBadgeNotifyWidget::trackValue(std::nullopt), QString());
  EXPECT_EQ(UbwBadgeNotifyWidget::trackValue(u"http://exa mple.com/%zz"_s), std::nullopt);
}

}  // namespace
