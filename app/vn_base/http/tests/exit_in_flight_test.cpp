// An engine that ends with an HTTP call still open lets its network thread go with the
// application object, not later in the process's exit, where that thread crashed on the data the
// exit was taking down.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

TEST(HttpExitTest, ACallInFlightAtTheEndLeavesNoNetworkThreadBehindTheApplication) {
  QProcess program;
  program.start(QString::fromUtf8(VN_EXIT_IN_FLIGHT_PATH), {});
  ASSERT_TRUE(program.waitForFinished(30000));
  const QByteArray out = program.readAllStandardOutput();
  ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed";
  ASSERT_EQ(program.exitCode(), 0) << out.constData();
  const QJsonObject report = QJsonDocument::fromJson(out.trimmed()).object();
  ASSERT_TRUE(report.contains(QStringLiteral("networkThreads"))) << out.constData();
  EXPECT_EQ(report.value(QStringLiteral("networkThreads")).toInt(), 0);
}
