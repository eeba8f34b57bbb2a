#include "plugin_runner.h"

#include "await_task.h"
#include "channel_exceptions.h"
#include "event_channel.h"
#include "method_channel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QLibrary>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit::plugins {

namespace {

const QString kProbe = QString::fromUtf8(VN_PROBE_PLUGIN_PATH);

QVariant callProbe(const QString& method, const QVariant& arguments = {}) {
  return vn::test::awaitTask(MethodChannel(u"probe"_s).invokeMethod(method, arguments));
}

int destroyedCount() {
  QLibrary library(kProbe);
  using Fn = int (*)();
  const auto fn = reinterpret_cast<Fn>(library.resolve("ProbePluginDestroyedCount"));
  return fn != nullptr ? fn() : -1;
}

}  // namespace

TEST(PluginRunnerTest, RegistersALibraryOncePerEngineAndDropsItAtShutdown) {
  QWidget view;
  PluginRunner runner(&view);
  ASSERT_TRUE(runner.load(kProbe, u"ProbePluginRegister"_s));
  ASSERT_TRUE(runner.load(kProbe, u"ProbePluginRegister"_s));
  EXPECT_EQ(callProbe(u"registrations"_s).toInt(), 1);
  EXPECT_EQ(callProbe(u"hasView"_s), QVariant(true));
  EXPECT_EQ(runner.loadedLibraries().size(), 1);

  const int before = destroyedCount();
  runner.shutdown();
  EXPECT_EQ(destroyedCount(), before + 1);
  EXPECT_THROW(callProbe(u"registrations"_s), MissingPluginException);
  runner.shutdown();
}

TEST(PluginRunnerTest, RefusesMissingLibrariesAndExports) {
  PluginRunner runner(nullptr);
  EXPECT_FALSE(runner.load(u"/nonexistent/libnothing.so"_s, u"ProbePluginRegister"_s));
  EXPECT_FALSE(runner.load(kProbe, u"NoSuchExport"_s));
  EXPECT_TRUE(runner.loadedLibraries().isEmpty());
  EXPECT_EQ(runner.loadDefaultPlugins(u"/nonexistent"_s), 0);
}

TEST(PluginRunnerTest, CallsFromOtherThreadsAreAnsweredOnTheMainThread) {
  PluginRunner runner(nullptr);
  ASSERT_TRUE(runner.load(kProbe, u"ProbePluginRegister"_s));
  EXPECT_EQ(callProbe(u"hasView"_s), QVariant(false));
  std::atomic<int> answer{-1};
  std::thread caller([&answer] {
    answer = vn::test::awaitTask(MethodChannel(u"probe"_s).invokeMethod(u"onMainThread"_s)).toBool() ? 1 : 0;
  });
  QDeadlineTimer deadline(3000);
  while (answer == -1 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  caller.join();
  EXPECT_EQ(answer, 1);
}

TEST(PluginRunnerTest, CarriesErrorsEventsAndRefusals) {
  PluginRunner runner(nullptr);
  ASSERT_TRUE(runner.load(kProbe, u"ProbePluginRegister"_s));
  try {
    callProbe(u"fail"_s);
    FAIL() << "no error";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), u"E_PROBE"_s);
    EXPECT_EQ(e.message(), u"asked to fail"_s);
    EXPECT_EQ(e.details().toInt(), 7);
  }
  EXPECT_THROW(callProbe(u"unknown"_s), MissingPluginException);

  QStringList refusals;
  auto refused = EventChannel(u"probe/events"_s).listen(u"refuse"_s);
  QObject::connect(refused.get(), &EventSubscription::errorReceived,
                   [&refusals](const QString& code) { refusals.append(code); });
  QVariantList received;
  auto subscription = EventChannel(u"probe/events"_s).listen();
  QObject::connect(subscription.get(), &EventSubscription::eventReceived,
                   [&received](const QVariant& event) { received.append(event); });
  EXPECT_EQ(callProbe(u"emit"_s, QVariantMap{{u"k"_s, 1}}), QVariant(true));
  QDeadlineTimer deadline(3000);
  while ((received.isEmpty() || refusals.isEmpty()) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  EXPECT_EQ(refusals, QStringList{u"E_REFUSED"_s});
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].toMap().value(u"k"_s).toInt(), 1);
}

}  // namespace vn::toolkit::plugins
