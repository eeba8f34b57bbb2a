#pragma once

#include "await_task.h"
#include "event_channel.h"
#include "method_channel.h"
#include "plugin_runner.h"
#include "standin_control_client.h"
#include "standin_control_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tablet_plugin::test {

using namespace Qt::Literals::StringLiterals;

// The engine's view: counts the input that reaches it.
class RecordingView final : public QWidget {
 public:
  RecordingView() { setMouseTracking(true); }
  int inputEvents = 0;

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        ++inputEvents;
        return true;
      default:
        return QWidget::event(event);
    }
  }
};

inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

inline void settle(int ms = 50) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// An engine with a shown view and the tablet bridge loaded through the runner.
class TabletBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(tablePath());
    view = std::make_unique<RecordingView>();
    view->setGeometry(200, 150, 320, 240);
    view->show();
    runner = std::make_unique<vn::toolkit::plugins::PluginRunner>(withView ? view.get() : nullptr);
    ASSERT_TRUE(runner->load(QString::fromUtf8(VN_TABLET_BRIDGE_PATH), u"TabletPluginCApiRegisterWithRegistrar"_s));
  }

  void TearDown() override {
    subscription.reset();
    runner.reset();
    view.reset();
  }

  static QString tablePath() { return vn::standin::runtimeDir() + u"/vn-hid-standin.json"_s; }
  static void writeTable(const QByteArray& json) {
    QFile file(tablePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
  }

  QVariant call(const QString& method) {
    return vn::test::awaitTask(vn::toolkit::MethodChannel(u"tablet_plugin"_s).invokeMethod(method));
  }

  void listen() {
    subscription = vn::toolkit::EventChannel(u"tablet_plugin/pen_events"_s).listen();
    QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived,
                     [this](const QVariant& event) { events.append(event.toByteArray()); });
  }

  static QByteArray control(const QByteArray& line) {
    return vn::standin::sendControlCommand(u"vn-pointer-standin.sock"_s, line);
  }

  // Injects a pointer message at view-relative client coordinates; waits until it was handled,
  // seen either as an event or as input that reached the view.
  void inject(const QByteArray& fields) {
    const int eventsBefore = static_cast<int>(events.size());
    const int inputBefore = view->inputEvents;
    ASSERT_EQ(control("{\"cmd\":\"inject\"," + fields + "}"), QByteArray("{\"ok\":true}"));
    ASSERT_TRUE(waitUntil([&] { return events.size() > eventsBefore || view->inputEvents > inputBefore; }));
    settle();
  }

  bool withView = true;
  std::unique_ptr<RecordingView> view;
  std::unique_ptr<vn::toolkit::plugins::PluginRunner> runner;
  std::unique_ptr<vn::toolkit::EventSubscription> subscription;
  QList<QByteArray> events;
};

}  // namespace tablet_plugin::test
