/*
 * Runs the pages inside the test process and checks their widgets, geometry and actions directly.
 * The fixture resets the event bus, reports the service link as up and installs actions that only
 * record their calls; the tests then send status messages, click buttons or change the language,
 * and compare the visible texts and the recorded calls. The bus, the actions and the top bar
 * builder are shared by the whole process, so whatever a test installs there has to be cleared
 * again.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "bad_certificate_widget.h"
#include "button/pexa_button.h"
#include "exception_widget.h"
#include "localization_scope.h"
#include "network_connect_widget.h"
#include "rpcclient_events.h"
#include "rpcclient_test_support.h"
#include "scoped_env.h"
#include "vn_event_bus.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ExceptionViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VNEventBus::resetForTest();
    // The service link up unless a case says otherwise.
    vn::rpcclient_test::MessageFactory messages;
    // Has to come before a page is built, because the network page reads the link's state in its
    // constructor.
    vNRpcClientEventDispatch(QVariant(messages.status(1)));
    // The three actions write to one list, so a test can compare their order as well as their
    // arguments. The bool is formatted as a number: true is recorded as "off=1".
    BadCertificateWidget::setActions({[this](bool on) {
                                        calls << u"certificate check off=%1"_s.arg(on);
                                        return true;
                                      },
                                      [this] { calls << u"exit"_s; },
                                      [this](const QString& value) { calls << u"track "_s + value; }});
  }
  void TearDown() override {
    // The recorded actions capture this fixture, so they must not stay installed after it is
    // destroyed.
    BadCertificateWidget::setActions({});
    VNEventBus::resetForTest();
  }
  // The page is returned only after waiting for its window to be exposed: the geometry checks need
  // the resize handler to have run, and isVisible() is false for the children of a hidden window.
  std::unique_ptr<ExceptionWidget> show(ExceptionEventType type) {
    auto page = std::make_unique<ExceptionWidget>(type);
    page->resize(1000, 640);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    return page;
  }
  static QStringList texts(const QWidget& root) {
    QStringList all;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
      // isVisible() is also false if a parent is hidden, so labels in a hidden reasons box drop
      // out without a check of their own.
      if (label->isVisible() && !label->text().isEmpty()) all << label->text();
    }
    return all;
  }

  // Members are constructed before SetUp() runs, so the asset directory and the language are in
  // place before a test can build a page.
  vn::test::ScopedEnv assets{"VN_ASSETS_DIR", VN_APP_SOURCE_DIR};
  LocalizationScope english{vn::l10n::Locale(u"en")};
  QStringList calls;
};

}  // namespace

TEST_F(ExceptionViewsTest, TheNetworkPageShowsThePictureTitleAndReasons) {
  vn::rpcclient_test::MessageFactory messages;
  vNRpcClientEventDispatch(QVariant(messages.status(1)));
  const auto page = show(ExceptionEventType::networkFailure);
  auto* view = qobject_cast<NetworkConnectWidget*>(page->view());
  ASSERT_NE(view, nullptr);
  // The view takes the whole page; room is not set aside for a top bar.
  EXPECT_EQ(view->geometry(), page->rect());
  const QLabel* picture = view->findChild<QLabel*>(u"plugin_connect_net_failed"_s);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(80, 80));
  // The label has a fixed size and would pass the check above even with no picture.
  EXPECT_FALSE(picture->pixmap().isNull()) << "the picture asset did not load";
  const QStringList shown = texts(*page);
  EXPECT_TRUE(shown.contains(u"Network or connection error"_s));
  EXPECT_TRUE(shown.contains(u"Possible reasons："_s));
  // The label holds markup, so only a part of it is compared. This line has no character that
  // escaping would change.
  EXPECT_TRUE(view->reasonsBox()->findChild<QLabel*>(u"networkReasonsTips"_s)->text().contains(
      u"2. Check proxy settings: ensure proxy is configured correctly"_s));
  // Centred from top to bottom: picture, title, then the framed box, inside the page.
  const QRect pictureBox(picture->mapTo(page.get(), QPoint()), picture->size());
  const QRect titleBox(view->title()->mapTo(page.get(), QPoint()), view->title()->size());
  const QRect reasons(view->reasonsBox()->mapTo(page.get(), QPoint()), view->reasonsBox()->size());
  EXPECT_LT(pictureBox.bottom(), titleBox.top());
  EXPECT_LT(titleBox.bottom(), reasons.top());
  EXPECT_NEAR(pictureBox.center().x(), 500, 1);
  EXPECT_NEAR(reasons.center().x(), 500, 1);
  // Equal stretches above and below put the middle of the content at 640 / 2 = 320; the tolerance
  // allows for rounding.
  EXPECT_NEAR((pictureBox.top() + reasons.bottom()) / 2, 320, 4);
  // 20 px is the side margin of the row that holds the box.
  EXPECT_GE(reasons.left(), 20);
  // The drag strip across the top stays above everything.
  const QWidget* strip = view->findChild<QWidget*>(u"exceptionDragStrip"_s);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->geometry(), QRect(0, 0, 1000, 44));
  // The point lies within the strip's 44 px. childAt() returns the topmost child there, so this
  // checks the stacking order, not just the geometry.
  EXPECT_EQ(page->childAt(500, 20), strip);
}

// While the local service is gone the page names the service, not the network, and follows the
// link as it comes and goes.
TEST_F(ExceptionViewsTest, TheNetworkPageNamesTheServiceWhileItsLinkIsDown) {
  vn::rpcclient_test::MessageFactory messages;
  // Sent before the page exists, so this first part covers what the constructor reads. The
  // dispatches further down cover the listener.
  vNRpcClientEventDispatch(QVariant(messages.status(0)));
  const auto page = show(ExceptionEventType::networkFailure);
  auto* view = qobject_cast<NetworkConnectWidget*>(page->view());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->namesTheService());
  EXPECT_TRUE(texts(*page).contains(u"Service error, temporarily unavailable"_s)) << texts(*page).join(u" | "_s).toStdString();
  EXPECT_FALSE(texts(*page).contains(u"Network or connection error"_s));
  EXPECT_FALSE(view->reasonsBox()->isVisible()) << "no network tips for a service that is gone";

  vNRpcClientEventDispatch(QVariant(messages.status(1)));
  // Checked without running the event loop, so the listener has to be called within the dispatch
  // itself.
  EXPECT_FALSE(view->namesTheService());
  EXPECT_TRUE(texts(*page).contains(u"Network or connection error"_s));
  EXPECT_TRUE(view->reasonsBox()->isVisible());
  vNRpcClientEventDispatch(QVariant(messages.status(0)));
  EXPECT_TRUE(texts(*page).contains(u"Service error, temporarily unavailable"_s));
}

TEST_F(ExceptionViewsTest, IgnoringTheCertificateErrorTurnsTheCheckOffAndClearsTheException) {
  // Stays empty until an event arrives, which tells "nothing published" apart from an event whose
  // type is `none`.
  std::optional<ExceptionEvent> published;
  auto subscription = VNEventBus::registerSubscription<ExceptionEvent>(
      u"test"_s, [&](const ExceptionEvent& event) { published = event; });
  const auto page = show(ExceptionEventType::badCertificate);
  auto* view = qobject_cast<BadCertificateWidget*>(page->view());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(texts(*page).contains(u"Certificate verification failed"_s));
  EXPECT_TRUE(texts(*page).contains(u"Ignoring error allows Tarvel to continue\n(This may reduce data security)"_s));
  PexaButton* ignore = view->ignoreButton();
  PexaButton* exit = view->exitButton();
  EXPECT_EQ(ignore->options().text, u"Ignore error"_s);
  EXPECT_EQ(ignore->options().type, BtnType::border);
  EXPECT_EQ(exit->options().text, u"Exit software"_s);
  EXPECT_EQ(exit->options().type, BtnType::primary);
  EXPECT_EQ(ignore->size(), QSize(104, 44));
  EXPECT_EQ(exit->size(), QSize(104, 44));
  // The same sum as for screen rectangles: right() is the last pixel inside, so 1 is taken off to
  // get the 24 px gap.
  EXPECT_EQ(exit->x() - ignore->geometry().right() - 1, 24);
  EXPECT_EQ(ignore->y(), exit->y());

  // (52, 22) is the middle of a 104 x 44 button.
  QTest::mouseClick(ignore, Qt::LeftButton, {}, QPoint(52, 22));
  // Waits up to 2 s, so the event may also be delivered later through the event loop. The
  // assertion stops the test before an empty optional is read.
  ASSERT_TRUE(vn::test::waitUntil([&] { return published.has_value(); }, 2000));
  EXPECT_EQ(published->type, ExceptionEventType::none);
  EXPECT_EQ(published->desc, ExceptionDesc::ignoreCertificate);
  // Order counts: the check is switched off first and the click is tracked after it.
  EXPECT_EQ(calls, (QStringList{u"certificate check off=1"_s, u"track 忽略错误"_s}));

  calls.clear();
  QTest::mouseClick(exit, Qt::LeftButton, {}, QPoint(52, 22));
  // Here tracking must come first, because the real exit action may leave no chance to record
  // anything afterwards.
  EXPECT_EQ(calls, (QStringList{u"track 退出软件"_s, u"exit"_s}));
}

TEST_F(ExceptionViewsTest, NoneShowsNothingAndTheTopBarComesFromItsOwner) {
  // This page is a temporary and is destroyed at the end of the statement, before the builder is
  // installed.
  EXPECT_EQ(show(ExceptionEventType::none)->view(), nullptr);
  ExceptionWidget::setTopBarBuilder([](QWidget* parent) {
    auto* bar = new QLabel(u"top bar"_s, parent);
    bar->setFixedHeight(56);
    return bar;
  });
  const auto page = show(ExceptionEventType::networkFailure);
  // The page has already called the builder in its constructor, so it keeps its bar, and pages
  // built later get none.
  ExceptionWidget::setTopBarBuilder({});
  ASSERT_NE(page->topBar(), nullptr);
  // setGeometry() respects a widget's minimum and maximum size, so the fixed height of 56 holds
  // whatever height the label's size hint gives.
  EXPECT_EQ(page->topBar()->geometry(), QRect(0, 0, 1000, 56));
  // At this point the 44 px drag strip and the 56 px bar overlap. The bar must win, as it is
  // raised above the view that contains the strip.
  EXPECT_EQ(page->childAt(500, 20), page->topBar());
}

TEST_F(ExceptionViewsTest, TheTextsFollowTheLanguage) {
  const auto page = show(ExceptionEventType::networkFailure);
  english.setLocale(vn::l10n::Locale(u"zh"));
  // The change may reach the page through the event loop, hence the wait. The heading is set after
  // the title, so once it is translated the title can be checked without another wait.
  ASSERT_TRUE(vn::test::waitUntil([&] { return texts(*page).contains(u"可能原因："_s); }, 2000));
  EXPECT_TRUE(texts(*page).contains(u"网络或连接异常"_s));
}
