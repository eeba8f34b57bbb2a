// The local-mouse test and the mouse event monitor as an engine asks them, answered by this
// platform's native side and scripted from outside with vn-mousehelper-ctl.
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "await_task.h"
#include "mouse_helper.h"
#include "mouse_helper_native.h"
#include "mouse_helper_standin.h"
#include "multiwindow/runtime_dir.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class MouseHelperStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = vn::toolkit::ensureRuntimeDir();
    ASSERT_FALSE(folder.isEmpty());
    QFile::remove(folder + u'/' + vn::plugins::mouse_helper::stateFileName());
    vn::plugins::mouse_helper::install();
  }
  void TearDown() override { vn::plugins::mouse_helper::uninstall(); }

  // The tool's exit status and output.
  static std::pair<int, QString> control(const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromUtf8(MOUSEHELPER_CTL_PATH), arguments);
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
  }
  static std::optional<bool> isLocal() { return awaitTask(MouseHelper::isLocalMouse()); }

  QString folder;
};

}  // namespace

TEST_F(MouseHelperStandinTest, LocalMouseAnswersAsScriptedInEveryForm) {
  EXPECT_EQ(isLocal(), std::optional<bool>(true));  // nothing scripted: the local user's input
  EXPECT_EQ(control({u"local"_s, u"false"_s}), std::pair(0, uR"({"local":"false"})"_s));
  EXPECT_EQ(isLocal(), std::optional<bool>(false));
  control({u"local"_s, u"none"_s});
  EXPECT_EQ(isLocal(), std::nullopt);
  control({u"local"_s, u"error"_s});
  EXPECT_ANY_THROW(isLocal());
  control({u"local"_s, u"true"_s});
  EXPECT_EQ(isLocal(), std::optional<bool>(true));
  EXPECT_EQ(control({u"state"_s}).second, uR"({"local":"true"})"_s);
  const QList<QJsonObject> lines = vn::plugins::mouse_helper::calls();
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines.first().value(u"method"_s).toString(), u"isLocalMouse"_s);
  EXPECT_EQ(lines.first().value(u"channel"_s).toString(), u"mouse_helper/mouse_event"_s);
}

TEST_F(MouseHelperStandinTest, BadScriptsAreRefusedAndAnUnreadableOneCountsAsLocal) {
  control({u"local"_s, u"false"_s});
  for (const QStringList& bad : {QStringList{u"local"_s}, QStringList{u"local"_s, u"maybe"_s},
                                 QStringList{u"local"_s, u"true"_s, u"false"_s}, QStringList{u"remote"_s},
                                 QStringList{}}) {
    EXPECT_EQ(control(bad).first, 2) << bad.join(u' ').toStdString();
  }
  EXPECT_EQ(isLocal(), std::optional<bool>(false));  // the refused scripts changed nothing
  QFile state(folder + u'/' + vn::plugins::mouse_helper::stateFileName());
  ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
  state.write("{not json");
  state.close();
  EXPECT_EQ(isLocal(), std::optional<bool>(true));
}

TEST_F(MouseHelperStandinTest, MonitorCallsAreServedAndLogged) {
  EXPECT_TRUE(awaitTask(MouseHelper::startMouseEventMonitor()));
  EXPECT_TRUE(vn::plugins::mouse_helper::isMonitoring());
  EXPECT_TRUE(awaitTask(MouseHelper::stopMouseEventMonitor()));
  EXPECT_FALSE(vn::plugins::mouse_helper::isMonitoring());
  QFile log(folder + u"/mouse-helper-calls.jsonl"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(u"\"method\":\"startMouseEventMonitor\""_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"\"method\":\"stopMouseEventMonitor\""_s)) << text.toStdString();
  EXPECT_EQ(vn::plugins::mouse_helper::calls().size(), 2);
}
