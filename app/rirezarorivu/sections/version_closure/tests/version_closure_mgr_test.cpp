// The version-closure dialog driven by the three service messages, over a real window.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "localization_scope.h"
#include "recording_logger.h"
#include "version_closure_mgr.h"
#include "vn_logger.h"
#include "vn_msg_header_view.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the keys fromJsonText reads. The default empty linkname and link are still written, and
// an empty linkname reads as no link button.
QString record(int type, const QString& title, const QString& content, bool isupgrade = false,
               const QString& linkname = {}, const QString& link = {}) {
  return QString::fromUtf8(QJsonDocument(QJsonObject{{u"type"_s, type}, {u"title"_s, title}, {u"content"_s, content},
                                                     {u"isupgrade"_s, isupgrade}, {u"linkname"_s, linkname},
                                                     {u"link"_s, link}})
                               .toJson(QJsonDocument::Compact));
}

// Drives the real manager through its message callback with the outside hooks replaced. The hooks
// append to asked and steps, so a test can check both what was called and in which order.
class VersionClosureMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    Global::resetForTest();
    window.resize(1000, 640);
    window.show();
    // The manager is one per process, so the old one is dropped before share() makes a fresh one
    // with no record left from an earlier test.
    VersionClosureMgr::resetForTest();
    manager = VersionClosureMgr::share();
    // The property hook notes the name it was asked for and answers with whatever the test last
    // put in property; an unset property stands for a service that gives none.
    manager->setServices({.closureProperty = [this](const QString& name) -> std::optional<QString> {
                            asked << name;
                            return property;
                          },
                          .uninitServers = [this] { steps << u"uninitServers"_s; },
                          .shutDown = [this] { steps << u"shutDown"_s; },
                          .openBrowser = [this](const QString& url) { steps << u"open "_s + url; },
                          .hasPublish = [this] { return published; },
                          .startUpgrade = [this](bool required) { steps << (required ? u"upgrade required"_s : u"upgrade"_s); },
                          .host = [this] { return &window; }});
  }
  // Takes the dialog off and unregisters the manager while the window and the logger still exist.
  // The fixture's own pointer keeps the object itself alive a little longer.
  void TearDown() override {
    VersionClosureMgr::resetForTest();
    Global::resetForTest();
    VnLogger::setImpl(nullptr);
  }
  // Calls the callback directly, so init() is not needed. The dialog is built from a zero timer,
  // so it exists only after the event loop has been turned.
  void post(int id) {
    manager->callbackVNRPCMsgNotify(id, {0}, vn::core_link::VNMsgHeaderView(nullptr));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // Null as soon as removeInfoPage has run, because the manager forgets the layer before the layer
  // is deleted.
  PexaAlertDialog* dialog() const {
    return manager->closureEntry() ? manager->closureEntry()->findChild<PexaAlertDialog*>() : nullptr;
  }
  // Reads the options the dialog was built from, not its labels; the list is empty when no dialog
  // is shown.
  QStringList texts() const {
    QStringList found;
    if (dialog() == nullptr) return found;
    const PexaAlertDialog::Options& options = dialog()->options();
    found << options.title.value_or(QString()) << options.content.value_or(QString());
    return found;
  }
  // Needs a shown dialog, as the pointer is used unchecked. Hidden buttons are left out, so an
  // empty list means that no button can be seen.
  QStringList buttons() const {
    QStringList found;
    for (const PexaButton* button : dialog()->findChildren<PexaButton*>()) {
      if (button->isVisible()) found << button->options().text;
    }
    return found;
  }
  void tapClose() {
    QWidget* close = nullptr;
    for (QWidget* child : dialog()->findChildren<QWidget*>()) {
      // The glyph is found by the end of its class name, so renaming that class breaks the lookup.
      // With several matches the last one wins.
      if (QByteArray(child->metaObject()->className()).endsWith("CloseBox")) close = child;
    }
    // A failed assertion here leaves tapClose but not the calling test, which goes on to its next
    // line.
    ASSERT_NE(close, nullptr) << "the dialog has its close glyph";
    QTest::mouseClick(close, Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  vn::test::RecordingLogger log;
  QWidget window;
  // Declared after window, so it is released before the window it laid its layer on.
  std::shared_ptr<VersionClosureMgr> manager;
  std::optional<QString> property;
  bool published = false;
  QStringList asked;
  // One list for all the action hooks, which lets steps.last() prove that one action came after
  // another.
  QStringList steps;
};

TEST_F(VersionClosureMgrTest, ANoticeShowsAModalDialogWithOnlyItsCloseButton) {
  property = record(1, u"T"_s, u"C"_s);
  post(1214);
  EXPECT_EQ(asked, QStringList{u"1"_s});
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(texts(), (QStringList{u"T"_s, u"C"_s}));
  // No linkname hides the cancel button and isupgrade false hides the sure button, so the whole
  // footer is off.
  EXPECT_TRUE(buttons().isEmpty());
  EXPECT_EQ(manager->closureEntry()->geometry(), window.rect()) << "the layer covers the whole window";
  EXPECT_EQ(log.matching(u"[version_closure_mgr] recived RpcClientMsgIDType.wmVersionClosureNotice"_s).size(), 1);
  // The layer takes the clicks meant for the window beneath.
  EXPECT_EQ(window.childAt(QPoint(10, 10)), manager->closureEntry());

  // A second notice while shown leaves the dialog as it is.
  property = record(1, u"T2"_s, u"C2"_s);
  // Comparing the pointer shows that the layer was kept, not rebuilt with equal content. The
  // manager's stored text has moved on to T2 all the same, so the show after the close builds from
  // T2.
  QWidget* first = manager->closureEntry();
  post(1214);
  EXPECT_EQ(manager->closureEntry(), first);
  EXPECT_EQ(texts(), (QStringList{u"T"_s, u"C"_s}));

  // Closing hides it but keeps the record: the next show brings it back.
  tapClose();
  EXPECT_EQ(manager->closureEntry(), nullptr);
  // The record has type 1, so closing stops before the exit flag and shutDown.
  EXPECT_TRUE(steps.isEmpty());
  manager->showVersionClosure();
  QCoreApplication::processEvents();
  EXPECT_NE(dialog(), nullptr);
}

TEST_F(VersionClosureMgrTest, AWithdrawalRemovesTheDialogAndForgetsTheRecord) {
  property = record(1, u"T"_s, u"C"_s);
  post(1214);
  ASSERT_NE(dialog(), nullptr);
  post(1222);
  EXPECT_EQ(manager->closureEntry(), nullptr);
  EXPECT_TRUE(manager->closureText().isEmpty());
  // With the record forgotten, an explicit show takes the removal path and builds nothing.
  manager->showVersionClosure();
  QCoreApplication::processEvents();
  EXPECT_EQ(manager->closureEntry(), nullptr);
}

TEST_F(VersionClosureMgrTest, AClosedVersionStopsTheServersAndItsCloseButtonShutsDown) {
  property = record(2, u"Closed"_s, u"Gone"_s, false, u"More"_s, u"https://example.com/more"_s);
  post(1215);
  EXPECT_EQ(asked, QStringList{u"2"_s});
  // The servers are stopped by the message itself, before any button is pressed.
  EXPECT_EQ(steps, QStringList{u"uninitServers"_s});
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(buttons(), QStringList{u"More"_s});
  // Following the link leaves the layer up, which is why tapClose still finds a dialog afterwards.
  QTest::mouseClick(dialog()->findChildren<PexaButton*>().first(), Qt::LeftButton);
  EXPECT_EQ(steps.last(), u"open https://example.com/more"_s);
  tapClose();
  EXPECT_TRUE(Global::isExitApp().value());
  EXPECT_EQ(steps.last(), u"shutDown"_s);
  EXPECT_EQ(log.matching(u"[version_closure_mgr] [showVersionClosure] version closure exit"_s).size(), 1);
}

TEST_F(VersionClosureMgrTest, UpdateNowWithNothingPublishedOffersContactSupport) {
  property = record(1, u"T"_s, u"C"_s, true);
  post(1214);
  ASSERT_EQ(buttons(), QStringList{u"Update Now"_s});
  // published is still false, so the click swaps the dialog for the no-update one: the title stays
  // T and the content is replaced.
  QTest::mouseClick(dialog()->findChildren<PexaButton*>().first(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(texts(), (QStringList{u"T"_s, u"No update available yet."_s}));
  ASSERT_EQ(buttons(), QStringList{u"Contact Support"_s});
  QTest::mouseClick(dialog()->findChildren<PexaButton*>().first(), Qt::LeftButton);
  // The address comes from an install setting, so just its scheme is checked.
  EXPECT_TRUE(steps.last().startsWith(u"open https://"_s));
  EXPECT_EQ(manager->closureEntry(), nullptr) << "a notice's Contact Support also closes it";
  EXPECT_TRUE(manager->closureText().isEmpty());

  // With a published version the update starts; a closed version's update is required.
  published = true;
  // Contact Support cleared the record, so a new message has to fetch one. Type 2 in the record is
  // what makes the update required.
  property = record(2, u"T"_s, u"C"_s, true);
  post(1215);
  QTest::mouseClick(dialog()->findChildren<PexaButton*>().first(), Qt::LeftButton);
  EXPECT_EQ(steps.last(), u"upgrade required"_s);
  EXPECT_EQ(manager->closureEntry(), nullptr);
}

TEST_F(VersionClosureMgrTest, ARecordThatIsNotJsonShowsNothing) {
  // Broken JSON makes the decoder throw, which logs one error. A missing property becomes an empty
  // text, which is a plain removal and logs none; hence one error for two rounds.
  for (const std::optional<QString>& text : {std::optional<QString>(u"{broken"_s), std::optional<QString>()}) {
    property = text;
    post(1214);
    EXPECT_EQ(manager->closureEntry(), nullptr);
  }
  EXPECT_EQ(log.matching(u"error:[version_closure_mgr] [showVersionClosure] failed: "_s).size(), 1);
  // An unrelated id returns before the log line, so the count stays at the two notices above.
  post(1099);
  EXPECT_EQ(log.matching(u"recived"_s).size(), 2) << "other messages are ignored";
}

}  // namespace
