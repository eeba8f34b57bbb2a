// The session-log notices through the real router and the kit's alert card, on the manual clock;
// the recording manager is a recorder.
#include <QtCore/QCborMap>
#include <QtCore/QCryptographicHash>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "cloud_record_video_sink.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "feature_notification_service.h"
#include "global.h"
#include "install_settings.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "temp_dir_test.h"
#include "theme_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class BrowserRecorder final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public Q_SLOTS:
  void handle(const QUrl& url) { opened << url; }
};

class RecordingVideoMgr final : public CloudRecordVideoSink {
 public:
  void startRecord(const QString& fastcode, const QString& filename, const QString& remoteid, qint64 seqnum, qint64 sid,
                   qint64 starttime) override {
    calls << u"start %1 %2 %3 %4 %5 %6"_s.arg(fastcode, filename, remoteid).arg(seqnum).arg(sid).arg(starttime);
  }
  void endRecord(qint64 endtime, const QString& digest, qint64 size, const QString& filename) override {
    calls << u"end %1 %2 %3 %4"_s.arg(endtime).arg(digest).arg(size).arg(filename);
  }
  QStringList calls;
};

class FeatureNotificationServiceTest : public vn::kit::test::KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(900, 640);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, root());
    layout->addWidget(delegate->build(root()));
    Global::setHomeRouterDelegate(delegate);
    // As the main window has it: the kit's dialogs close through the window's root delegate.
    PexaRootRouter::install(root(), delegate);
    showRoot();
    passLock();
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "handle");
    recorder = std::make_shared<RecordingVideoMgr>();
    CloudRecordVideoSink::install(recorder);
    service().resetForTest();
  }
  void TearDown() override {
    service().resetForTest();
    CloudRecordVideoSink::install(nullptr);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    Global::setHomeRouterDelegate(nullptr);
    PexaRouterDelegate::clearEngineCallbacks();
    KitTest::TearDown();
  }
  static FeatureNotificationService& service() { return FeatureNotificationService::share(); }
  void passLock() {
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }
  void notice(bool recording, bool aiReporting) {
    service().handleShowDialog(QCborMap{{u"isRecording"_s, recording}, {u"isAiReporting"_s, aiReporting}});
  }
  // The alert cards of the dialog pages on the stack, bottom first (a closed card may linger
  // until it is deleted, so the stack decides).
  QList<PexaAlertDialog*> openDialogs() const {
    QList<PexaAlertDialog*> dialogs;
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    for (const PexaPagePtr& page : delegate->getPages()) {
      QWidget* route = navigator != nullptr ? navigator->widgetFor(*page) : nullptr;
      auto* dialog = route != nullptr ? route->findChild<PexaAlertDialog*>() : nullptr;
      if (dialog != nullptr) dialogs << dialog;
    }
    return dialogs;
  }
  PexaAlertDialog* alert() const { return openDialogs().isEmpty() ? nullptr : openDialogs().last(); }
  QStringList shownTexts() const {
    QStringList texts;
    for (PexaAlertDialog* dialog : openDialogs()) texts << dialog->options().content.value_or(QString());
    return texts;
  }
  void press(bool sure) {
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    PexaButton* button = sure ? footer->sureButton() : footer->cancelButton();
    ASSERT_NE(button, nullptr);
    click(button);
    router_test::settle();
    passLock();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  PexaRouterDelegate* delegate = nullptr;
  BrowserRecorder browser;
  std::shared_ptr<RecordingVideoMgr> recorder;
};

TEST_F(FeatureNotificationServiceTest, AiAndCloudWithinTheGatheringGiveOneDialogWithBothTexts) {
  notice(false, true);
  advance(500);
  notice(true, false);
  router_test::settle();
  EXPECT_EQ(alert(), nullptr) << "still gathering";
  advance(700);
  router_test::settle();
  passLock();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Tips"_s);
  EXPECT_EQ(shownTexts(), QStringList{u"Log generated. Check recordings and AI audit in the management platform"_s});
  EXPECT_EQ(alert()->options().cancelText, u"Cancel"_s);
  EXPECT_EQ(alert()->options().sureText, u"Go Now"_s);
  EXPECT_FALSE(alert()->options().showCloseButton);

  press(true);
  const QString host = vn::platform::installSetting(u"web_console"_s, u"host"_s);
  EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(u"https://"_s + host + u"/personal/log"_s)});
  EXPECT_TRUE(shownTexts().isEmpty());
  EXPECT_FALSE(service().isShowing());
}

TEST_F(FeatureNotificationServiceTest, TheOpenKindIsDroppedAnotherWaitsAndShowsAfterCancel) {
  notice(false, true);
  advance(FeatureNotificationService::kGatherMs);
  router_test::settle();
  passLock();
  ASSERT_EQ(shownTexts(), QStringList{u"Log generated. Check AI audit in the management platform"_s});
  notice(false, true);  // ai again: dropped
  notice(true, false);  // cloud: waits
  notice(true, false);  // once
  EXPECT_EQ(service().pendingTypes(), QStringList{u"cloud"_s});
  advance(FeatureNotificationService::kGatherMs);
  router_test::settle();
  EXPECT_EQ(shownTexts().size(), 1);

  press(false);
  EXPECT_TRUE(browser.opened.isEmpty()) << "Cancel opens nothing";
  EXPECT_EQ(shownTexts(), QStringList{u"Log generated. Check recordings in the management platform"_s});
  EXPECT_TRUE(service().pendingTypes().isEmpty());
  press(false);
  EXPECT_TRUE(shownTexts().isEmpty());
  notice(false, false);  // neither flag: the merged text
  advance(FeatureNotificationService::kGatherMs);
  router_test::settle();
  passLock();
  EXPECT_EQ(shownTexts(), QStringList{u"Log generated. Check recordings and AI audit in the management platform"_s});
}

class CloudRecordHandOverTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    recorder = std::make_shared<RecordingVideoMgr>();
    CloudRecordVideoSink::install(recorder);
  }
  void TearDown() override { CloudRecordVideoSink::install(nullptr); }
  std::shared_ptr<RecordingVideoMgr> recorder;
};

TEST_F(CloudRecordHandOverTest, StartPassesTheFieldsWithDefaultsForMissingOrWrongKinds) {
  FeatureNotificationService::share().handleStartCloudRecordVideo(
      QCborMap{{u"filename"_s, u"a.mp4"_s}, {u"fastcode"_s, u"123"_s}, {u"remoteid"_s, u"r9"_s},
               {u"sid"_s, 7}, {u"seqnum"_s, 2}, {u"starttime"_s, 1700}});
  FeatureNotificationService::share().handleStartCloudRecordVideo(
      QCborMap{{u"filename"_s, 5}, {u"sid"_s, u"x"_s}});
  EXPECT_EQ(recorder->calls, (QStringList{u"start 123 a.mp4 r9 2 7 1700"_s, u"start    0 0 0"_s}));
}

TEST_F(CloudRecordHandOverTest, UploadEndsTheRecordOnlyForARealFileWithAnEndTime) {
  const QByteArray content = QByteArray("recorded frames ").repeated(1000);
  const QString file = writeFile(u"video.mp4"_s, content);
  const QString digest = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().toUpper());
  FeatureNotificationService& service = FeatureNotificationService::share();
  vn::test::awaitTask(service.handleUploadCloudRecordVideo(QCborMap{{u"filename"_s, file}, {u"endtime"_s, 0}}));
  vn::test::awaitTask(service.handleUploadCloudRecordVideo(QCborMap{{u"filename"_s, filePath(u"missing.mp4"_s)}, {u"endtime"_s, 9}}));
  vn::test::awaitTask(service.handleUploadCloudRecordVideo(QCborMap{{u"filename"_s, writeFile(u"empty.mp4"_s, {})}, {u"endtime"_s, 9}}));
  vn::test::awaitTask(service.handleUploadCloudRecordVideo(QCborMap{{u"endtime"_s, 9}}));
  EXPECT_TRUE(recorder->calls.isEmpty());
  vn::test::awaitTask(service.handleUploadCloudRecordVideo(QCborMap{{u"filename"_s, file}, {u"endtime"_s, 1800}}));
  EXPECT_EQ(recorder->calls, QStringList{u"end 1800 %1 %2 %3"_s.arg(digest).arg(content.size()).arg(file)});
}

}  // namespace

#include "feature_notification_service_test.moc"
