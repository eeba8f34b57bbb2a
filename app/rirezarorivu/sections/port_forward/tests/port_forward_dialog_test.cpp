#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "localization_scope.h"
#include "manual_time_source.h"
#include "button/pexa_button.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "port_forward_rows.h"
#include "recording_logger.h"
#include "set_port_forward_dialog.h"
#include "temp_dir_test.h"
#include "time_source.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PortForwardRowsTest, OnlyEnabledRowsAreCheckedAndOldErrorsOfDisabledRowsGo) {
  QList<PortForwardRow> rows{{u"abc"_s, u"x y"_s, u"0"_s, false, u"old"_s, u"old"_s, u"old"_s},
                             {u""_s, u"192.168.1.100"_s, u"3389"_s, true}};
  EXPECT_FALSE(PortForwardRows::check(rows, u"bad"_s));
  EXPECT_EQ(rows[0].localPortError, std::nullopt);
  EXPECT_EQ(rows[0].remotePortError, std::nullopt);
  EXPECT_EQ(PortForwardRows::result(rows), (QList<PortForwardRule>{{u""_s, u"192.168.1.100"_s, u"3389"_s, true, 0}}));
  rows[1].remotePort.clear();
  rows[1].localPort = u"65536"_s;
  EXPECT_TRUE(PortForwardRows::check(rows, u"bad"_s));
  EXPECT_EQ(rows[1].localPortError, u"bad"_s);
  EXPECT_EQ(rows[1].hostError, std::nullopt);
  EXPECT_EQ(rows[1].remotePortError, u"bad"_s);
}

class SetPortForwardDialogTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    rulesPath = filePath(u"accounts/a/hosts/7/portForward"_s);
    SetPortForwardDialog::setRulesFileSource([this](const QString&) { return std::optional<QString>(rulesPath); });
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    SetPortForwardDialog::setRulesFileSource({});
    PortForwardRows::setWriteForTest({});
    VnLogger::setImpl(nullptr);
  }
  static QList<QLineEdit*> edits(QWidget& dialog, const QString& name) {
    QList<QLineEdit*> found;
    for (auto* edit : dialog.findChildren<QLineEdit*>(name)) found << edit;
    return found;
  }
  static void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void tap(QWidget* widget) {
    QApplication::processEvents();  // lets new rows take their place
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  static QLabel* visibleError(QWidget& dialog, const QString& name) {
    QApplication::processEvents();  // rebuilt rows show once the loop runs
    for (auto* label : dialog.findChildren<QLabel*>(name)) {
      if (label->isVisibleTo(&dialog)) return label;
    }
    return nullptr;
  }
  QJsonArray savedRows() const {
    QFile file(rulesPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).array();
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  QString rulesPath;
  vn::test::RecordingLogger log;
};

TEST_F(SetPortForwardDialogTest, StartWithOneValidRowClosesWithItsRuleAndSavesEveryRow) {
  SetPortForwardDialog dialog(u"7"_s);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
  auto* start = dialog.findChild<PexaButton*>(u"startPortForward"_s);
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->options().disabled) << "no row enabled yet";
  EXPECT_EQ(dialog.findChild<QLabel*>(u"enableTitle"_s)->text(), u"Enable（0）"_s);
  EXPECT_TRUE(dialog.findChild<PexaButton*>(u"deleteRow"_s)->options().disabled);

  tap(dialog.findChild<PexaButton*>(u"addPortForwardRule"_s));
  ASSERT_EQ(edits(dialog, u"host"_s).size(), 2);
  type(edits(dialog, u"host"_s)[0], u"192.168.1.100"_s);
  type(edits(dialog, u"remotePort"_s)[0], u"3389"_s);
  type(edits(dialog, u"remotePort"_s)[1], u"12ab34"_s);  // the port field takes digits only
  tap(dialog.findChildren<PexaSwitch*>()[0]->switchWidget());
  EXPECT_EQ(dialog.findChild<QLabel*>(u"enableTitle"_s)->text(), u"Enable（1）"_s);
  EXPECT_FALSE(start->options().disabled);

  tap(start);
  EXPECT_EQ(dialog.QDialog::result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.startedRules());
  EXPECT_EQ(*dialog.startedRules(),
            (QList<PortForwardRule>{{u""_s, u"192.168.1.100"_s, u"3389"_s, true, 0}}));
  const QJsonArray saved = savedRows();
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(saved[1].toObject().value(u"remotePort"_s).toString(), u"1234"_s);
  EXPECT_FALSE(saved[1].toObject().value(u"enabled"_s).toBool());
}

TEST_F(SetPortForwardDialogTest, AnInvalidEnabledRowKeepsTheDialogOpenWithTheErrorUnderTheField) {
  for (const QString& remote : {u"0"_s, u""_s}) {
    SCOPED_TRACE(remote.toStdString());
    SetPortForwardDialog dialog(u"7"_s, {{u""_s, u"192.168.1.100"_s, remote, true}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
    tap(dialog.findChild<PexaButton*>(u"startPortForward"_s));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.startedRules());
    QLabel* error = visibleError(dialog, u"remotePortError"_s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), u"Invalid IP or port"_s);
    EXPECT_FALSE(visibleError(dialog, u"hostError"_s));
    EXPECT_FALSE(visibleError(dialog, u"localPortError"_s));
  }
}

TEST_F(SetPortForwardDialogTest, MoreThanTwentySavedRowsShowTheLimitNoticeForEightSeconds) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  QList<PortForwardRow> rows(25, PortForwardRow{u"1"_s, u"h"_s, u"2"_s, false});
  SetPortForwardDialog dialog(u"7"_s, rows);
  EXPECT_FALSE(dialog.isLimitNoticeShown());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isLimitNoticeShown());
  auto* notice = dialog.findChild<QWidget*>(u"portForwardLimitNotice"_s);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->y(), 20);
  EXPECT_TRUE(notice->findChildren<QLabel*>().last()->text() == u"Exceeded limit. Max 20 rules"_s);
  clock->advance(7'999);
  EXPECT_TRUE(notice->isVisible());
  clock->advance(1);
  EXPECT_FALSE(notice->isVisible());
  // At the limit a new row is refused with the notice again.
  dialog.addRow();
  EXPECT_EQ(dialog.rows().size(), 25);
  EXPECT_TRUE(dialog.isLimitNoticeShown());
}

TEST_F(SetPortForwardDialogTest, AFailedWriteKeepsThePreviousFileByteForByte) {
  SetPortForwardDialog first(u"7"_s, {{u"8080"_s, u"10.0.0.2"_s, u"80"_s, true}});
  first.handleStartForward();
  QFile file(rulesPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  ASSERT_FALSE(before.isEmpty());

  PortForwardRows::setWriteForTest([](QIODevice& device, const QByteArray& bytes) {
    device.write(bytes.left(bytes.size() / 2));
    return qint64(-1);  // the disk filled up half-way
  });
  SetPortForwardDialog second(u"7"_s, {{u"9090"_s, u"10.0.0.3"_s, u"22"_s, true}});
  second.handleStartForward();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_TRUE(log.contains(u"[portforward_setting_widget] [handleStartForward] fail error "_s));
  // The start check goes on: the rule still starts.
  ASSERT_TRUE(second.startedRules());
  EXPECT_EQ(second.startedRules()->first().localPort, u"9090"_s);
  EXPECT_EQ(QDir(QFileInfo(rulesPath).absolutePath()).entryList(QDir::Files), QStringList{u"portForward"_s});
}

TEST_F(SetPortForwardDialogTest, ClosingSavesTheRowsAndGivesNoResult) {
  SetPortForwardDialog dialog(u"7"_s, {{u"1"_s, u"h"_s, u"2"_s, true}, {u"3"_s, u"i"_s, u"4"_s, false}});
  dialog.show();
  tap(dialog.findChild<QWidget*>(u"portForwardClose"_s));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.startedRules());
  const auto loaded = PortForwardRows::load(rulesPath);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size(), 2);
  EXPECT_TRUE(loaded->at(0).enabled);
  EXPECT_EQ(loaded->at(1).host, u"i"_s);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SetPortForwardDialogTest, TheSavedRulesOpenWithTheirSwitchesAndEnabledRowsCannotBeEdited) {
  writeBytes(rulesPath, R"([{"localPort":"8080","host":"h","remotePort":"22","enabled":true},{"enabled":"true"},7,
                           {"localPort":9000,"host":"db"}])");
  SetPortForwardDialog dialog(u"7"_s);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
  QApplication::processEvents();
  ASSERT_EQ(dialog.rows().size(), 3);
  EXPECT_TRUE(dialog.rows()[0].enabled);
  EXPECT_FALSE(dialog.rows()[1].enabled) << "only the boolean true switches a row on";
  EXPECT_EQ(dialog.rows()[2].localPort, u"9000"_s);
  const QList<PexaSwitch*> switches = dialog.findChildren<PexaSwitch*>();
  ASSERT_EQ(switches.size(), 3);
  EXPECT_TRUE(switches[0]->options().enabled);
  EXPECT_FALSE(switches[1]->options().enabled);
  EXPECT_EQ(edits(dialog, u"host"_s)[0]->text(), u"h"_s);
  EXPECT_FALSE(edits(dialog, u"host"_s)[0]->isEnabled()) << "an enabled row's fields are locked";
  EXPECT_TRUE(edits(dialog, u"host"_s)[1]->isEnabled());
}

TEST_F(SetPortForwardDialogTest, SwitchingOnChecksTheRowWithTheSameRulesAsTheValidators) {
  struct Case {
    const char16_t* local;
    const char16_t* host;
    const char16_t* remote;
    bool on;
    const char* wrongField;
  };
  const Case cases[] = {
      {u"", u"10.0.0.5", u"3389", true, nullptr},      {u"0", u"nas.local.", u"22", true, nullptr},
      {u"", u"256.1.1.1", u"1", true, nullptr},       {u"", u"10.0.0.5", u"0", false, "remotePortError"},
      {u"", u"10.0.0.5", u"65536", false, "remotePortError"}, {u"70000", u"h", u"22", false, "localPortError"},
      {u"", u"-a.local", u"22", false, "hostError"},  {u"", u"", u"22", false, "hostError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.host).toStdString() + " " + QString::fromUtf16(c.remote).toStdString());
    SetPortForwardDialog dialog(u"7"_s, {{QString::fromUtf16(c.local), QString::fromUtf16(c.host),
                                          QString::fromUtf16(c.remote), false}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
    QApplication::processEvents();
    tap(dialog.findChild<PexaSwitch*>()->switchWidget());
    EXPECT_EQ(dialog.rows()[0].enabled, c.on);
    EXPECT_EQ(dialog.findChild<PexaSwitch*>()->options().enabled, c.on) << "the switch shows the row";
    for (const QString& name : {u"localPortError"_s, u"hostError"_s, u"remotePortError"_s}) {
      QLabel* error = visibleError(dialog, name);
      if (c.wrongField && name == QLatin1String(c.wrongField)) {
        ASSERT_TRUE(error) << name.toStdString();
        EXPECT_EQ(error->text(), u"Invalid IP or port"_s);
        const QString field = name.chopped(5);
        EXPECT_TRUE(edits(dialog, field)[0]->styleSheet().contains(
            u"border: 1px solid "_s + PexaThemeFunction::currentTheme().danger.name()))
            << "a field with an error has a red border";
      } else {
        EXPECT_FALSE(error) << name.toStdString();
      }
    }
  }
}

TEST_F(SetPortForwardDialogTest, ATapOnAFieldClearsItsErrorAndSwitchingOffKeepsTheErrors) {
  SetPortForwardDialog dialog(u"7"_s, {{u""_s, u"10.0.0.5"_s, u"0"_s, false}});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
  QApplication::processEvents();
  tap(dialog.findChild<PexaSwitch*>()->switchWidget());
  ASSERT_TRUE(visibleError(dialog, u"remotePortError"_s));
  dialog.setRowEnabled(0, false);
  EXPECT_TRUE(visibleError(dialog, u"remotePortError"_s)) << "off keeps the errors";
  tap(edits(dialog, u"remotePort"_s)[0]);
  EXPECT_FALSE(visibleError(dialog, u"remotePortError"_s));
  EXPECT_FALSE(dialog.rows()[0].remotePortError);
}

TEST_F(SetPortForwardDialogTest, PortFieldsTakeSevenDigitsAndTheHostFiftyPrintableCharacters) {
  SetPortForwardDialog dialog(u"7"_s);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
  QApplication::processEvents();
  for (const QString& port : {u"localPort"_s, u"remotePort"_s}) {
    QLineEdit* edit = edits(dialog, port)[0];
    type(edit, u"12a-3 45678901"_s);
    EXPECT_EQ(edit->text(), u"1234567"_s) << port.toStdString();
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    EXPECT_EQ(edit->placeholderText(), port == u"localPort"_s ? u"Enter local port"_s : u"Enter remote port"_s);
  }
  QLineEdit* host = edits(dialog, u"host"_s)[0];
  type(host, u"my host.lan"_s);
  EXPECT_EQ(host->text(), u"myhost.lan"_s) << "no space";
  type(host, QString(60, u'x'));
  EXPECT_EQ(host->text(), QString(50, u'x'));
  host->clear();
  for (const QString& key : {u"h"_s, u"é"_s, u"l"_s, u"l"_s, u"o"_s}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(host, &press);
  }
  EXPECT_EQ(host->text(), u"hllo"_s) << "printable ASCII only";
  EXPECT_EQ(host->placeholderText(), u"Enter target host"_s);
}

TEST_F(SetPortForwardDialogTest, AtTwentyRowsAddShowsTheTipForEightSecondsWithoutRestartingIt) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  SetPortForwardDialog dialog(u"7"_s, QList<PortForwardRow>(20, PortForwardRow{u"1"_s, u"h"_s, u"2"_s, false}));
  dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(dialog.isLimitNoticeShown()) << "twenty rows are allowed";
  tap(dialog.findChild<PexaButton*>(u"addPortForwardRule"_s));
  EXPECT_EQ(dialog.rows().size(), 20);
  EXPECT_TRUE(dialog.isLimitNoticeShown());
  clock->advance(5'000);
  dialog.addRow();
  clock->advance(3'000);
  EXPECT_FALSE(dialog.isLimitNoticeShown()) << "a second press did not extend the tip";
  // Deleting makes room again.
  dialog.removeRow(0);
  QApplication::processEvents();
  dialog.addRow();
  EXPECT_EQ(dialog.rows().size(), 20);
  EXPECT_FALSE(dialog.isLimitNoticeShown());
}

TEST_F(SetPortForwardDialogTest, MoreThanTwentyRowsBringTheTipBackAfterEveryHide) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  SetPortForwardDialog dialog(u"7"_s, QList<PortForwardRow>(21, PortForwardRow{u"1"_s, u"h"_s, u"2"_s, false}));
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.isLimitNoticeShown());
  clock->advance(8'000);
  EXPECT_FALSE(dialog.isLimitNoticeShown());
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isLimitNoticeShown()) << "still 21 rows";
  dialog.removeRow(0);
  QApplication::processEvents();
  clock->advance(8'000);
  QApplication::processEvents();
  EXPECT_FALSE(dialog.isLimitNoticeShown());
}

TEST_F(SetPortForwardDialogTest, ABrokenRuleFileOpensOneEmptyRowAndStaysAsItIsUntilStartOrClose) {
  for (const QByteArray& bytes : {QByteArray("{["), QByteArray("[{\"host\":\"\xff\xfe\"}]")}) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    writeBytes(rulesPath, bytes);
    log.clear();
    SetPortForwardDialog dialog(u"7"_s);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
      ASSERT_EQ(dialog.rows().size(), 1);
    EXPECT_EQ(dialog.rows()[0].host, QString());
    EXPECT_TRUE(log.contains(u"[portforward_setting_widget] [loadLocalPortForward] the rule file of host 7 is no JSON"_s));
    EXPECT_EQ(readBytes(rulesPath), bytes) << "opening does not rewrite the file";
    dialog.closeWithoutStart();
    EXPECT_EQ(QJsonDocument::fromJson(readBytes(rulesPath)).array().size(), 1) << "close saved the table";
  }
}

TEST_F(SetPortForwardDialogTest, SignedOutNothingIsReadOrWrittenAndSignOutClosesTheDialog) {
  SetPortForwardDialog::setRulesFileSource({});
  EXPECT_FALSE(SetPortForwardDialog::rulesFile(u"7"_s)) << "no account, no file";
  SetPortForwardDialog dialog(u"7"_s, {{u""_s, u"10.0.0.5"_s, u"22"_s, true}});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog.isRulesLoaded(); }, 5000));
  QApplication::processEvents();
  // The account's exit closes the dialog without a result and without saving.
  EXPECT_TRUE(SetPortForwardDialog::closeIfShowing());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.startedRules());
  EXPECT_FALSE(SetPortForwardDialog::closeIfShowing()) << "the slot was cleared";
  // Still starts forwarding while signed out.
  SetPortForwardDialog second(u"7"_s, {{u""_s, u"10.0.0.5"_s, u"22"_s, true}});
  second.handleStartForward();
  ASSERT_TRUE(second.startedRules());
  EXPECT_EQ(second.startedRules()->size(), 1);
}

}  // namespace
