// The common page events: which log line "writeLog" leaves, how "openUrl" opens an outside address
// (once within half a second), and that data of the wrong shape or an excluded event does nothing.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDesktopServices>

#include <gtest/gtest.h>

#include "dialog/pexa_alert_dialog.h"
#include "fake_desktop_apps.h"
#include "app_localizations.h"
#include "l10n.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "opened_addresses.h"
#include "recording_logger.h"
#include "routed_kit_test.h"
#include "time_source.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "web_channel_handle.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends messages straight to the common dispatcher, with no page, controller or router behind
// them. Effects are read from three recorders: the log, the manual clock's half-second window and
// the addresses handed to `browser`.
class WebChannelEventTest : public ::testing::Test {
 protected:
  // Logger and clock are in place before the event state is reset. Without the reset, an address
  // opened in one test could count as a repeat in the next.
  void SetUp() override {
    VnLogger::setImpl(&log);
    vn::toolkit::installTimeSource(time);
    WebChannelEvent::resetForTest();
  }
  // The logger is a member of the fixture, so the global pointer to it has to be cleared before
  // the fixture is destroyed.
  void TearDown() override {
    vn::toolkit::installTimeSource(nullptr);
    VnLogger::setImpl(nullptr);
  }
  void send(const QString& event, const QJsonValue& data, const QStringList& exclude = {}) {
    webChannelEventHandler(QJsonObject{{u"event"_s, event}, {u"data"_s, data}}, nullptr, nullptr, exclude);
  }
  // Lets the launcher's task hand the address over.
  void settle() {
    // Opening runs as a task that may need more than one turn of the event loop. Five passes give
    // it those turns without waiting on real time.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  vn::test::RecordingLogger log;
  // This clock moves only through advance(), so the tests step over the half-second window without
  // sleeping.
  std::shared_ptr<vn::toolkit::ManualTimeSource> time = std::make_shared<vn::toolkit::ManualTimeSource>();
  OpenedAddresses browser;
};

TEST_F(WebChannelEventTest, WriteLogLogsTheTextAtTheLevelItNames) {
  struct Case {
    QJsonValue level;
    QString prefix;
  };
  // A level that is not known ("verbose") and a missing level both fall back to info.
  for (const Case& row : {Case{u"warn"_s, u"warning:"_s}, Case{u"error"_s, u"error:"_s}, Case{u"debug"_s, u"debug:"_s},
                          Case{u"info"_s, u"info:"_s}, Case{u"verbose"_s, u"info:"_s}, Case{QJsonValue(), u"info:"_s}}) {
    log.clear();
    QJsonObject data{{u"message"_s, u"page said hello"_s}};
    // A null level stands for "no level": the key is left out, so the row tests a missing field
    // and not a null one.
    if (!row.level.isNull()) data.insert(u"level"_s, row.level);
    send(u"writeLog"_s, data);
    EXPECT_EQ(log.lines(), QStringList{row.prefix + u"[web_channel_event][writeLog]page said hello"_s})
        << row.level.toString().toStdString();
  }
  log.clear();
  // The number 42 is not turned into text. A message that is not a string, or data that is not an
  // object, leaves no line at all.
  send(u"writeLog"_s, QJsonObject{{u"level"_s, u"warn"_s}, {u"message"_s, 42}});
  send(u"writeLog"_s, u"not an object"_s);
  EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST_F(WebChannelEventTest, WriteLogMasksSecretsInThePagesText) {
  send(u"writeLog"_s, QJsonObject{{u"message"_s, uR"(response {"access_token":"tok-123","password":"pw-9"})"_s}});
  // value(0) gives an empty string when nothing was logged, so the next check fails cleanly where
  // an index would go out of range. That check also matters for the two below it, which an empty
  // line would pass.
  const QString line = log.lines().value(0);
  EXPECT_TRUE(line.startsWith(u"info:[web_channel_event][writeLog]"_s)) << line.toStdString();
  EXPECT_FALSE(line.contains(u"tok-123"_s)) << line.toStdString();
  EXPECT_FALSE(line.contains(u"pw-9"_s)) << line.toStdString();
}

TEST_F(WebChannelEventTest, TheSameOutsideAddressOpensOnceWithinHalfASecond) {
  const QJsonObject a{{u"url"_s, u"https://help.example.test/a"_s}};
  const QJsonObject b{{u"url"_s, u"https://help.example.test/b"_s}};
  // At 0 ms address a opens. At 200 ms the repeat of a is swallowed, while b opens, because only
  // the same address counts as a repeat.
  send(u"openUrl"_s, a);
  time->advance(200);
  send(u"openUrl"_s, a);
  send(u"openUrl"_s, b);
  settle();
  EXPECT_EQ(browser.opened, (QStringList{u"https://help.example.test/a"_s, u"https://help.example.test/b"_s}));
  // The clock is now at 800 ms, 600 ms after b was opened, so the window has passed and b opens a
  // second time: three addresses in all.
  time->advance(600);
  send(u"openUrl"_s, b);
  settle();
  EXPECT_EQ(browser.opened.size(), 3);
  // Nothing to open, or data that is not an object.
  send(u"openUrl"_s, QJsonObject{{u"url"_s, u""_s}});
  // A bare string is not taken as an address, even a valid one, and a "jump" without an address is
  // ignored.
  send(u"openUrl"_s, u"https://help.example.test/c"_s);
  send(u"jump"_s, QJsonObject{});
  settle();
  EXPECT_EQ(browser.opened.size(), 3);
}

TEST_F(WebChannelEventTest, AnAppAddressJumpsInTheAppInsteadOfTheBrowser) {
  for (const QString& event : {u"openUrl"_s, u"inAppJump"_s, u"jump"_s, u"inClientJump"_s}) {
    // Cleared for each event, so that every one of the four has to leave its own line. With no
    // router passed, the navigator's "context is null" line is the proof that the address took the
    // in-app road.
    log.clear();
    send(event, QJsonObject{{u"url"_s, u"vornic://home"_s}});
    settle();
    EXPECT_TRUE(log.contains(u"[navigator_utils] [handleRouteJump] context is null"_s)) << event.toStdString();
  }
  // An outside address: the browser for "openUrl", nothing for "inClientJump".
  send(u"inClientJump"_s, QJsonObject{{u"url"_s, u"https://help.example.test/z"_s}});
  settle();
  EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(WebChannelEventTest, CallNumberOpensTheNumbersTelephoneAddress) {
  vn::test::FakeDesktopApps desktop;
  desktop.handle({u"tel"_s});
  // Telephone addresses go to the recorder's open() slot. The handler has to be removed again
  // before the test ends, since `browser` is destroyed with the fixture.
  QDesktopServices::setUrlHandler(u"tel"_s, &browser, "open");
  send(u"callNumber"_s, QJsonObject{{u"num"_s, u"10086"_s}});
  // The number may come as JSON text or as a JSON number; 5551234 becomes "tel:5551234" with no
  // exponent or decimal point.
  send(u"callNumber"_s, QJsonObject{{u"num"_s, 5551234}});
  settle();
  QDesktopServices::unsetUrlHandler(u"tel"_s);
  EXPECT_EQ(browser.opened, (QStringList{u"tel:10086"_s, u"tel:5551234"_s}));
}

TEST_F(WebChannelEventTest, ExcludedAndUnknownEventsDoNothing) {
  send(u"writeLog"_s, QJsonObject{{u"message"_s, u"hidden"_s}}, {u"writeLog"_s});
  send(u"openUrl"_s, QJsonObject{{u"url"_s, u"https://help.example.test/x"_s}}, {u"openUrl"_s});
  // Event names are compared with their case, so "WriteLog" is an unknown event and not a log
  // request.
  send(u"WriteLog"_s, QJsonObject{{u"message"_s, u"case matters"_s}});
  for (const QString& event : {u"closeWindow"_s, u"reload"_s, u"share"_s, u"web_http_response"_s}) {
    send(event, QJsonObject{{u"url"_s, u"https://help.example.test/y"_s}});
  }
  settle();
  EXPECT_TRUE(browser.opened.isEmpty());
  EXPECT_FALSE(log.contains(u"hidden"_s));
  EXPECT_FALSE(log.contains(u"case matters"_s));
}

TEST_F(WebChannelEventTest, APrivacyModeWithoutABooleanModeIsLoggedAsInvalid) {
  // Only a real boolean is accepted. The text "true" is not converted, and data that is not an
  // object is invalid too; both leave a debug line that shows the data as it came.
  send(u"setWindowPrivacyMode"_s, QJsonObject{{u"mode"_s, true}});
  EXPECT_TRUE(log.lines().isEmpty());
  send(u"setWindowPrivacyMode"_s, QJsonObject{{u"mode"_s, u"true"_s}});
  send(u"setWindowPrivacyMode"_s, 5);
  EXPECT_EQ(log.matching(u"data is invalid"_s),
            (QStringList{uR"(debug:[web_channel_event] [handleSetWindowPrivacyMode] event: setWindowPrivacyMode, data is invalid, data: {"mode":"true"})"_s,
                         u"debug:[web_channel_event] [handleSetWindowPrivacyMode] event: setWindowPrivacyMode, data is invalid, data: 5"_s}));
}

// The page's dialogs, shown over the page's router.
class WebChannelDialogTest : public vn::kit::test::RoutedKitTest {
 protected:
  // The base fixture is set up before the page is shown at a fixed size, as the dialogs open over
  // its router.
  void SetUp() override {
    RoutedKitTest::SetUp();
    showAt(QSize(800, 600));
  }
  // Finds the dialog by its object name and gives null while none exists, which is what the waits
  // below test for.
  PexaAlertDialog* dialog() const { return router->findChild<PexaAlertDialog*>(u"webChannelEventDialog"_s); }
  void send(const QString& event, const QJsonValue& data) {
    webChannelEventHandler(QJsonObject{{u"event"_s, event}, {u"data"_s, data}}, nullptr, router);
    QCoreApplication::processEvents();
  }

  // Pins the language for the test's lifetime, so the dialog's title and l10n().app_name() are
  // read in the same locale.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(WebChannelDialogTest, AlertShowsThePagesTextWithoutACancelAndConfirmWithOne) {
  struct Case {
    QString event;
    QJsonValue data;
    QString content;
    bool cancel;
  };
  // The last row sends an object where text is expected: the dialog still opens, with empty
  // content.
  for (const Case& row : {Case{u"alert"_s, u"Saved."_s, u"Saved."_s, false},
                          Case{u"confirm"_s, u"Leave?"_s, u"Leave?"_s, true},
                          Case{u"prompt"_s, u"Name?"_s, u"Name?"_s, true},
                          Case{u"alert"_s, QJsonObject{{u"text"_s, u"x"_s}}, QString(), false}}) {
    send(row.event, row.data);
    ASSERT_TRUE(vn::test::waitUntil([this] { return dialog() != nullptr; }, 2000)) << row.event.toStdString();
    const PexaAlertDialog::Options& options = dialog()->options();
    EXPECT_EQ(options.title, std::optional<QString>(l10n().app_name())) << row.event.toStdString();
    // The "-" stands for content that was never set. As it equals none of the expected texts, the
    // last row passes only when the content is present and empty.
    EXPECT_EQ(options.content.value_or(u"-"_s), row.content) << row.event.toStdString();
    EXPECT_EQ(options.showCancelBtn, row.cancel) << row.event.toStdString();
    EXPECT_TRUE(options.showCloseButton);
    // Asserted before the call below, since calling an empty std::function throws.
    ASSERT_TRUE(options.sureCallback);
    // Any button only closes the dialog.
    options.sureCallback();
    passLock();
    // Closed can mean deleted or only hidden, so both count. The next row searches by the same
    // object name and must not find this dialog.
    ASSERT_TRUE(vn::test::waitUntil([this] { return dialog() == nullptr || !dialog()->isVisible(); }, 2000))
        << row.event.toStdString();
    QCoreApplication::processEvents();
    passLock();
  }
}

}  // namespace

namespace {

// Stands in for the desktop's opener: a program first on PATH that notes each address it gets,
// and handlers of the schemes a page might try.
class RecordingOpeners final : public QObject {
  Q_OBJECT

 public:
  // Writes a small script named xdg-open into a temporary directory and puts that directory first
  // on PATH, so a search by name finds it ahead of the real one. The old PATH is kept for the
  // destructor.
  RecordingOpeners() : _previousPath(qgetenv("PATH")) {
    const QString script = _dir.filePath(u"xdg-open"_s);
    QFile file(script);
    if (file.open(QIODevice::WriteOnly)) {
      file.write("#!/bin/sh\necho \"$@\" >> \"" + _dir.filePath(u"opened.log"_s).toUtf8() + "\"\n");
    }
    // Closing flushes the script to disk before it gets its execute permission and can be run.
    file.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", _dir.path().toUtf8() + ':' + _previousPath);
    for (const QString& scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // The handlers point at this object, so they are removed before it is gone, and PATH gets its
  // former value back.
  ~RecordingOpeners() override {
    for (const QString& scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
    qputenv("PATH", _previousPath);
  }
  // The script creates the log with its first append, so the file exists only if the program was
  // run at least once.
  bool programRan() const { return QFile::exists(_dir.filePath(u"opened.log"_s)); }

  QStringList opened;

 public Q_SLOTS:
  // Qt calls this slot by the name "open" given to setUrlHandler(), so renaming it means changing
  // that string as well.
  void open(const QUrl& url) { opened << url.toString(); }

 private:
  inline static const QStringList kSchemes = {u"file"_s, u"smb"_s, u"ftp"_s, u"x-scheme-handler"_s};
  QTemporaryDir _dir;
  QByteArray _previousPath;
};

}  // namespace

// A page has only web addresses opened outside the app: a file or another program's scheme never
// reaches the desktop's opener, by either of the page's two ways of asking.
TEST_F(WebChannelEventTest, APageOpensOnlyWebAddresses) {
  RecordingOpeners openers;
  // "https:" has an accepted scheme but no host, so the scheme alone is not enough for an address
  // to pass.
  for (const QString& address : {u"file:///etc/hostname"_s, u"smb://10.0.0.1/share"_s, u"ftp://example.test/x"_s,
                                 u"https:"_s, u"javascript:alert(1)"_s}) {
    send(u"openUrl"_s, QJsonObject{{u"url"_s, address}});
    WebChannelHandle::handleWebChannelEvent(
        QJsonObject{{u"event"_s, u"vnrc_framework_openBlankUrl"_s}, {u"data"_s, QJsonObject{{u"url"_s, address}}}},
        u"test"_s, {}, {});
    // Moves past the half-second window, so no address is held back as a repeat in place of being
    // refused.
    time->advance(600);
  }
  settle();
  EXPECT_TRUE(openers.opened.isEmpty()) << openers.opened.join(u' ').toStdString();
  EXPECT_TRUE(browser.opened.isEmpty()) << browser.opened.join(u' ').toStdString();
  EXPECT_FALSE(openers.programRan());
  // Five addresses, each asked for in two ways, give the ten refusals.
  EXPECT_GE(log.matching(u"refused an address that is not http or https"_s).size(), 10);
  // A web address still opens.
  send(u"openUrl"_s, QJsonObject{{u"url"_s, u"https://help.example.test/ok"_s}});
  settle();
  EXPECT_EQ(browser.opened, QStringList{u"https://help.example.test/ok"_s});
}

#include "web_channel_event_test.moc"
