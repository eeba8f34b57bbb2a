// The feature guide and the session-log notice's actions, on a test router with the window
// framework's push-and-pop contract and a fake of the notice service that keeps the state the
// actions use as the service does; browser launches reach a recording handler.

#include <QtGui/QDesktopServices>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "feature_guide/feature_guide_widget.h"
#include "feature_guide/feature_notification_actions.h"
#include "install_settings.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "recording_logger.h"
#include "test_root_router.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::TestRootRouter;

namespace {

// Runs the guide dialog and the notice actions against a router that opens its dialogs under
// root(). In the guide tests showGuide() opens the dialog, helpers find its parts through the
// router's top card, a click closes it, and awaiting the task gives the answer. In the notice
// tests a host object holds the shown and pending names, the actions change them in place, and the
// outcome is read from that object, the router's dialog names and the addresses recorded here. Qt
// calls the recorder by method name, so handle must stay a slot.
class BrowserRecorder final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public Q_SLOTS:
  void handle(const QUrl& url) { opened << url; }
};

// The notice service as far as the actions use it, with its enqueue and its dialog page, every
// call logged.
class FakeNoticeService final : public FeatureNotificationHost {
 public:
  // Keeps a plain pointer, so the router must outlive the service. The tests make the service a
  // local, which is gone before TearDown() resets the router.
  explicit FakeNoticeService(TestRootRouter* router) : _router(router) {}

  bool isShowing() const override { return showing; }
  void setShowing(bool value) override { showing = value; }
  // Returned by reference, so a removal by the actions acts on this object's own set and lets
  // enqueue() present that kind again.
  QSet<QString>& shownTypes() override { return shown; }
  QStringList& pendingTypes() override { return pending; }
  QWidget* appContext() const override { return _router->content(); }
  // Updates the state before opening the dialog, and ignores the widget it is given, since the
  // dialog goes to the router from the constructor.
  void presentDialog(QWidget*, NotificationType type) override {
    calls << u"present "_s + notificationTypeName(type);
    showing = true;
    shown.insert(notificationTypeName(type));
    _router->showDialog({.builder = [type](QWidget* page) { return new QLabel(notificationTypeName(type), page); },
                         .barrierDismissible = false,
                         .name = u"/notice-"_s + notificationTypeName(type),
                         .useLock = false});
  }
  // What the service does with a notice that arrives (without its merge window).
  void enqueue(NotificationType type) {
    const QString name = notificationTypeName(type);
    // A kind that is already shown is dropped before the queue is looked at. With ai open,
    // enqueuing cloud, both and cloud again leaves cloud and both pending, as the second cloud
    // finds its own name there.
    if (shown.contains(name)) return;
    if (showing) {
      if (!pending.contains(name)) pending << name;
      return;
    }
    presentDialog(appContext(), type);
  }

  bool showing = false;
  QSet<QString> shown;
  QStringList pending;
  QStringList calls;

 private:
  TestRootRouter* _router;
};

class FeatureGuideTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    KitTest::SetUp();
    root()->resize(1000, 800);
    router = std::make_unique<TestRootRouter>(root());
    // The URL handler and the logger are plain pointers to members of this fixture, so TearDown()
    // must take both back before the members are destroyed.
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "handle");
    VnLogger::setImpl(&log);
    showRoot();
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    router.reset();
    // Carries out deletions posted with deleteLater without an event loop, while the base fixture
    // still stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KitTest::TearDown();
    qunsetenv("VN_ASSETS_DIR");
  }
  // The dialog is already open when this returns, but the task finishes only once it closes. A
  // test must hold the task, act on the dialog and then await it.
  QCoro::Task<std::optional<bool>> showGuide(QWidget* trailing = nullptr) {
    return FeatureGuideWidget::showFutureDialog(router->content(), u"Apps of the remote host join this desktop."_s,
                                                PexaImageProvider(u"assets/images/img_device_configuring.png"_s),
                                                u"Try it"_s, u"Remote apps"_s, trailing);
  }
  // Null when the top card is not an alert dialog. footer() and the button helpers dereference the
  // result, so they need the guide to be open.
  PexaAlertDialog* card() const { return qobject_cast<PexaAlertDialog*>(router->topCard()); }
  PexaAlertDialogFooter* footer() const { return qobject_cast<PexaAlertDialogFooter*>(card()->footer()); }
  PexaButton* sureButton() const { return footer()->sureButton(); }
  PexaButton* cancelButton() const { return footer()->cancelButton(); }

  std::unique_ptr<TestRootRouter> router;
  BrowserRecorder browser;
  vn::test::RecordingLogger log;
};

TEST_F(FeatureGuideTest, TheDialogReportsConfirmCancelAndABarrierPressApart) {
  struct Case {
    const char* name;
    std::function<void()> close;
    // Three outcomes need an optional: true for confirm, false for cancel and empty for a press
    // outside the card.
    std::optional<bool> result;
  };
  const Case cases[] = {
      {"confirm", [this] { click(sureButton()); }, true},
      {"cancel", [this] { click(cancelButton()); }, false},
      {"a press on the dimmed background", [this] { click(router->topBarrier(), QPoint(5, 5)); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QCoro::Task<std::optional<bool>> shown = showGuide();
    ASSERT_NE(card(), nullptr);
    // A press on the card itself closes nothing.
    click(card(), QPoint(300, 420));
    ASSERT_EQ(router->dialogNames().size(), 1);
    c.close();
    EXPECT_EQ(vn::test::awaitTask(std::move(shown)), c.result);
    EXPECT_TRUE(router->dialogNames().isEmpty());
  }
}

TEST_F(FeatureGuideTest, TheDialogIs600WideWithItsButtonsAtTheFootersRightEnd) {
  QCoro::Task<std::optional<bool>> shown = showGuide();
  PexaAlertDialog* dialog = card();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->header(), nullptr) << "no title bar and no close glyph";
  QWidget* box = dialog->card();
  EXPECT_EQ(box->width(), 600);
  const QRect sure(sureButton()->mapTo(box, QPoint(0, 0)), sureButton()->size());
  const QRect cancel(cancelButton()->mapTo(box, QPoint(0, 0)), cancelButton()->size());
  // QRect::right() is the last column inside, x + width - 1, so 1 is added to get the edge: 600
  // less the 28 px margin is 572.
  EXPECT_EQ(sure.right() + 1, 600 - 28);
  EXPECT_LT(cancel.right(), sure.left()) << "Cancel before the confirm button";
  EXPECT_EQ(footer()->height(), 80);
  EXPECT_NEAR(sure.center().y(), box->height() - 40, 1) << "centred in the 80-high footer";
  EXPECT_EQ(QPoint(dialog->body()->mapTo(box, QPoint(0, 0))), QPoint(0, 0)) << "the body touches the card's edges";
  EXPECT_EQ(sureButton()->options().text, u"Try it"_s);
  EXPECT_EQ(cancelButton()->options().text, getLocalizations(dialog).cancel());
  click(cancelButton());
  // The first task is finished before the second guide opens, so the helpers then find the low
  // dialog as the top card.
  vn::test::awaitTask(std::move(shown));

  // A window too low for the guide: the body scrolls between the top and the footer.
  root()->resize(1000, 400);
  QCoreApplication::processEvents();
  QCoro::Task<std::optional<bool>> low = showGuide();
  EXPECT_LE(card()->card()->height(), 400);
  // Content taller than the scroll area shows that the body keeps its full height and scrolls
  // instead of being squeezed.
  EXPECT_GT(card()->body()->widget()->height(), card()->body()->height());
  click(cancelButton());
  vn::test::awaitTask(std::move(low));
}

TEST_F(FeatureGuideTest, TheBodyHasThePictureTheTitleWithItsTrailingAndTheDescription) {
  auto* link = new QLabel(u"Details"_s);
  link->setFixedSize(60, 20);
  FeatureGuideWidget& body = *new FeatureGuideWidget({.image = PexaImageProvider(u"assets/images/none.png"_s),
                           .title = u"Remote apps on this desktop, with a title far too long for one line of the dialog"_s,
                           .titleTrailing = link,
                           .description = u"Open the apps of the remote host as windows of this desktop. "_s
                                          u"They keep their own taskbar entries."_s},
                                                      root());
  // The description wraps, so the height depends on the width and is asked for at 600 before the
  // resize.
  body.resize(600, body.heightForWidth(600));
  body.show();
  EXPECT_EQ(body.pictureRect(), QRect(0, 0, 600, 336));
  const QRect title = body.titleRect();
  EXPECT_EQ(title.topLeft(), QPoint(28, 336 + 24));
  EXPECT_EQ(title.height(), 32) << "20 px at a line height of 1.6";
  EXPECT_TRUE(body.shownTitle().endsWith(u"…"_s)) << "cut to leave room for the trailing element";
  EXPECT_EQ(link->geometry().left(), title.right() + 1);
  EXPECT_LE(link->geometry().right(), 600 - 28);
  const QRect description = body.descriptionRect();
  // The parts add up from the top: picture 336, gap 24, title 32 and gap 8 put the description at
  // y = 400, with 16 px for each wrapped line.
  EXPECT_EQ(description.top(), title.bottom() + 1 + 8);
  EXPECT_EQ(description.height(), 16 * body.descriptionLines().size());
  EXPECT_GE(body.descriptionLines().size(), 2);

  // No picture (it could not be loaded): the picture area's own colour, with rounded top corners.
  const QImage shown = picture(&body);
  EXPECT_RGB(shown.pixel(300, 300), 0xFFBAE8EEu);
  EXPECT_RGB(shown.pixel(599, 335), 0xFFBAE8EEu) << "square at the bottom";
  EXPECT_RGB(shown.pixel(0, 0), 0xFFFFFFFFu) << "round at the top";
}

TEST_F(FeatureGuideTest, ConfirmingANoticeOpensTheLogPageAndShowsTheFirstPendingAtOnce) {
  const QString host = vn::platform::installSetting(u"web_console"_s, u"host"_s);
  ASSERT_FALSE(host.isEmpty()) << "the web console's host is an installation setting";
  FakeNoticeService service(router.get());
  service.enqueue(NotificationType::ai);
  service.enqueue(NotificationType::cloud);
  service.enqueue(NotificationType::both);
  service.enqueue(NotificationType::cloud);
  ASSERT_EQ(service.pending, (QStringList{u"cloud"_s, u"both"_s}));

  // The notice's card is handed over so the action can close it. Afterwards ai has left the shown
  // set, cloud has moved there from pending, and showing is true because cloud's dialog is open.
  FeatureNotificationActions::confirm(service, NotificationType::ai, router->topCard());
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(u"https://"_s + host + u"/personal/log"_s)});
  EXPECT_EQ(service.calls, (QStringList{u"present ai"_s, u"present cloud"_s}));
  EXPECT_EQ(service.pending, QStringList{u"both"_s}) << "the second stays pending";
  EXPECT_EQ(service.shown, QSet<QString>{u"cloud"_s});
  EXPECT_TRUE(service.showing);
  EXPECT_EQ(router->dialogNames(), QStringList{u"/notice-cloud"_s}) << "the ai notice closed, the cloud one open";
}

TEST_F(FeatureGuideTest, ConfirmingTheLastNoticeLeavesTheServiceIdleAndTheSameKindCanComeAgain) {
  FakeNoticeService service(router.get());
  service.enqueue(NotificationType::cloud);
  // Turned away by the shown set and not queued, so nothing is left to present once the first one
  // is confirmed.
  service.enqueue(NotificationType::cloud);
  EXPECT_EQ(service.calls.size(), 1) << "a notice that is open is not queued again";
  FeatureNotificationActions::confirm(service, NotificationType::cloud, router->topCard());
  EXPECT_FALSE(service.showing);
  EXPECT_TRUE(service.shown.isEmpty());
  EXPECT_TRUE(router->dialogNames().isEmpty());
  service.enqueue(NotificationType::cloud);
  EXPECT_EQ(service.calls, (QStringList{u"present cloud"_s, u"present cloud"_s}));
}

TEST_F(FeatureGuideTest, APendingNameOfNoKindIsDroppedAndTheNextOneShows) {
  FakeNoticeService service(router.get());
  // Written directly, since enqueue() takes enumeration values and could not add an unknown name.
  // One call then drops video with a log line, presents both and leaves ai waiting.
  service.pending = {u"video"_s, u"both"_s, u"ai"_s};
  FeatureNotificationActions::showNext(service, router->content());
  EXPECT_EQ(service.calls, QStringList{u"present both"_s});
  EXPECT_EQ(service.pending, QStringList{u"ai"_s});
  EXPECT_TRUE(log.contains(u"[feature_notification_service] [_showNext] no notice of type video"_s));
  service.pending.clear();
  service.calls.clear();
  // showing is still true from the dialog of both; with an empty list the call presents nothing
  // more.
  FeatureNotificationActions::showNext(service, router->content());
  EXPECT_TRUE(service.calls.isEmpty()) << "nothing pending: nothing happens";
}

}  // namespace

#include "feature_guide_test.moc"

namespace {

// The two spellings differ in use: the short name is the key in the shown and pending lists, while
// the long one puts the type's name and a point in front.
TEST(NotificationTypeText, IsTheEnumerationNamePointValue) {
  EXPECT_EQ(notificationTypeName(NotificationType::both), QStringLiteral("both"));
  EXPECT_EQ(notificationTypeText(NotificationType::both), QStringLiteral("NotificationType.both"));
  EXPECT_EQ(notificationTypeText(NotificationType::ai), QStringLiteral("NotificationType.ai"));
  EXPECT_EQ(notificationTypeText(NotificationType::cloud), QStringLiteral("NotificationType.cloud"));
}

}  // namespace
