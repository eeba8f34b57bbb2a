#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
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

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PortForwardRowsTest, FieldChecks) {
  struct Row {
    QString text;
    bool local, remote, ip;
  };
  const Row rows[] = {
      {u""_s, true, false, false},          {u"0"_s, true, false, false},
      {u"1"_s, true, true, false},          {u"65535"_s, true, true, false},
      {u"65536"_s, false, false, false},    {u"abc"_s, false, false, true},
      {u"-1"_s, false, false, false},       {u"192.168.1.100"_s, false, false, true},
      {u"256.1.1.1"_s, false, false, false}, {u"1.2.3"_s, false, false, false},
      {u"db.office.lan"_s, false, false, true}, {u"bad_host"_s, false, false, false},
      {u"-lead.example"_s, false, false, false}, {u"a..b"_s, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.toStdString());
    EXPECT_EQ(PortForwardRows::isValidLocalPort(row.text), row.local);
    EXPECT_EQ(PortForwardRows::isValidRemotePort(row.text), row.remote);
    EXPECT_EQ(PortForwardRows::isValidIp(row.text), row.ip);
  }
}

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
  auto* start = dialog.findChild<PexaButton*>(u"startPortForward"_s);
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->options().disabled) << "no row enabled yet";
  EXPECT_EQ(dialog.findChild<QLabel*>(u"enableTitle"_s)->text(), u"Enable（0）"_s);
  EXPECT_TRUE(dialog.findChild<PexaButton*>(u"deleteRow"_s)->options().disabled);

  tap(dialog.findChild<PexaButton*>(u"addPortForwardRule"_s));
  ASSERT_EQ(edits(dialog, u"host"_s).size(), 2);
  type(edits(dialog, u"host"_s)[0], u"192.168.1.100"_s);
  type(edits(dialog, u"remotePort"_s)[0], u"3389"_s);
  type(edits(dialog, u"remotePort"_s)[1], u"oops"_s);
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
  EXPECT_EQ(saved[1].toObject().value(u"remotePort"_s).toString(), u"oops"_s);
  EXPECT_FALSE(saved[1].toObject().value(u"enabled"_s).toBool());
}

TEST_F(SetPortForwardDialogTest, AnInvalidEnabledRowKeepsTheDialogOpenWithTheErrorUnderTheField) {
  for (const QString& remote : {u"0"_s, u""_s}) {
    SCOPED_TRACE(remote.toStdString());
    SetPortForwardDialog dialog(u"7"_s, {{u""_s, u"192.168.1.100"_s, remote, true}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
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

}  // namespace
