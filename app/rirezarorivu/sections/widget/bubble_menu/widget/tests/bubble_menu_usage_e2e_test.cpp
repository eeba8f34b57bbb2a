// The toolbar's usage events on the real road: the default services hand them to the analytics
// module (the stand-in module, placed in this binary's modules folder), whose log shows the page,
// the action and the value of a drag and of a click on the recording indicator.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "install_paths.h"
#include "pexa_bubble_menu.h"

namespace {

QList<QJsonObject> trackedEvents(const QTemporaryDir& dir) {
  QList<QJsonObject> events;
  QFile log(dir.filePath(QStringLiteral("usage-stats.log")));
  if (!log.open(QIODevice::ReadOnly)) return events;
  for (const QByteArray& line : log.readAll().split('\n')) {
    const QJsonObject call = QJsonDocument::fromJson(line).object();
    if (call.value(QStringLiteral("fn")).toString() != QStringLiteral("track_data")) continue;
    const QJsonArray args = call.value(QStringLiteral("args")).toArray();
    events.append(QJsonDocument::fromJson(args.at(1).toString().toUtf8()).object());
  }
  return events;
}

void sendMouse(QWidget* menu, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, menu->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(menu, &event);
}

TEST(BubbleMenuUsageTest, DragsAndIndicatorClicksReachTheAnalyticsModule) {
  QTemporaryDir logDir;
  ASSERT_TRUE(logDir.isValid());
  qputenv("VN_USAGE_STATS_STANDIN_DIR", logDir.path().toLocal8Bit());
  QDir().mkpath(vn::platform::modulesDir());
  const QString module = vn::platform::modulesDir() + QStringLiteral("/") +
                         vn::platform::libraryFileName(QStringLiteral("usage-stats"));
  // Another test of this folder may be placing it at the same moment.
  if (!QFile::exists(module)) {
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_USAGE_STATS_STANDIN_PATH), module) || QFile::exists(module));
  }

  QWidget window;
  window.resize(1280, 800);
  auto* body = new QWidget(&window);
  body->setGeometry(0, 32, 1280, 768);
  PexaBubbleMenu::Inputs inputs;
  auto recording = std::make_shared<BubbleMenuItemModel>(
      BubbleMenuItemModel{.isMenuIng = true, .tapType = BubbleMenuTapType::menuRecording});
  inputs.menuData.expandMenuIconList = {std::make_shared<BubbleMenuItemModel>(
                                            BubbleMenuItemModel{.tapType = BubbleMenuTapType::menuTool}),
                                        recording};
  int taps = 0;
  inputs.menuData.tapHandler = [&taps](const std::shared_ptr<BubbleMenuItemModel>&) { ++taps; };
  PexaBubbleMenu menu(std::move(inputs), body);
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!menu.isShownYet() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(menu.isShownYet());

  // A drag of 200 px, then a click on the recording indicator.
  sendMouse(&menu, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  sendMouse(&menu, QEvent::MouseMove, {210, 110}, Qt::LeftButton);
  sendMouse(&menu, QEvent::MouseButtonRelease, {210, 110}, Qt::NoButton);
  QWidget* cell = menu.iconCell(1);
  ASSERT_NE(cell, nullptr);
  const QPointF at = menu.mapFromGlobal(cell->mapToGlobal(QPointF(cell->width() / 2.0, cell->height() / 2.0)));
  sendMouse(&menu, QEvent::MouseButtonPress, at, Qt::LeftButton);
  sendMouse(&menu, QEvent::MouseButtonRelease, at, Qt::NoButton);
  EXPECT_EQ(taps, 1);

  QList<QJsonObject> events;
  waited.restart();
  while (events.size() < 2 && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    events = trackedEvents(logDir);
    if (events.size() < 2) QThread::msleep(20);
  }
  ASSERT_EQ(events.size(), 2);
  for (const QJsonObject& event : events) {
    EXPECT_EQ(event.value(QStringLiteral("client_page")).toString(), QStringLiteral("远程电脑桌面_悬浮球"));
  }
  EXPECT_EQ(events[0].value(QStringLiteral("action")).toString(), QStringLiteral("拖拽"));
  EXPECT_EQ(events[1].value(QStringLiteral("action")).toString(), QStringLiteral("录像"));
  EXPECT_EQ(events[1].value(QStringLiteral("value")).toString(), QStringLiteral("关闭"));
}

}  // namespace
