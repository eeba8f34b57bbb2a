/*
 * Runs method calls from invokeMethod through the process-wide registry to a handler and back,
 * covering the outcomes a caller can see: a value, a PlatformException with code, message and
 * details, a MissingPluginException, or a CodecError for arguments that cannot be encoded.
 * Handlers may answer at once, later, or from another thread; the awaiting caller resumes on its
 * own thread. Both ends find each other by channel name, so separate channel objects can serve one
 * call.
 */
#include "channel_registry.h"
#include "method_channel.h"

#include "await_task.h"
#include "wait_until.h"

#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {
namespace {

using vn::test::awaitTask;

// Each case uses its own channel name and removes its handler, since the registry is process-wide.
class MethodChannelTest : public ::testing::Test {
 protected:
  void TearDown() override { channel.setMethodCallHandler({}); }

  MethodChannel channel{QString::fromUtf8(
      ::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(MethodChannelTest, NoHandlerIsNotImplemented) {
  try {
    awaitTask(MethodChannel(u"nobody_here"_s).invokeMethod(u"ping"_s));
    ADD_FAILURE() << "no exception";
  } catch (const MissingPluginException& e) {
    EXPECT_TRUE(e.message().contains(u"ping"_s)) << e.what();
    EXPECT_TRUE(e.message().contains(u"nobody_here"_s)) << e.what();
  }
}

TEST_F(MethodChannelTest, HandlerAnswersEachOutcome) {
  channel.setMethodCallHandler([](const MethodCall& call, const MethodResult& result) {
    if (call.method == u"echo"_s) {
      result.success(call.arguments);
    } else if (call.method == u"fail"_s) {
      result.error(u"E_DENIED"_s, u"not allowed"_s, QVariantMap{{u"retry"_s, false}});
    } else {
      result.notImplemented();
    }
  });

  // Echo sends this through the codec in both directions. The byte array contains a NUL and needs
  // its explicit length 2; the list covers a null, a double, a string and a bool.
  const QVariant args = QVariantMap{{u"n"_s, qint64(5)},
                                    {u"bytes"_s, QByteArray("\0z", 2)},
                                    {u"list"_s, QVariantList{QVariant(), 2.5, u"t"_s, true}}};
  EXPECT_EQ(awaitTask(channel.invokeMethod(u"echo"_s, args)), args);

  try {
    awaitTask(channel.invokeMethod(u"fail"_s));
    ADD_FAILURE() << "no exception";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), u"E_DENIED"_s);
    EXPECT_EQ(e.message(), u"not allowed"_s);
    EXPECT_EQ(e.details(), (QVariantMap{{u"retry"_s, false}}));
  }
  EXPECT_THROW(awaitTask(channel.invokeMethod(u"other"_s)), MissingPluginException);
}

TEST_F(MethodChannelTest, HandlerMayAnswerLaterFromAnotherThread) {
  std::thread answerer;
  channel.setMethodCallHandler([&answerer](const MethodCall& call, const MethodResult& result) {
    // Result and call are captured by copy because the handler returns, and its references end,
    // before the thread answers.
    answerer = std::thread([result, call] {
      QThread::msleep(20);
      result.success(call.arguments.toLongLong() * 2);
      result.success(-1);  // only the first answer counts
    });
  });
  QThread* const caller = QThread::currentThread();
  const auto task = [&]() -> QCoro::Task<QThread*> {
    auto call = channel.invokeMethod(u"double"_s, 21);
    const QVariant value = co_await call;
    EXPECT_EQ(value.toLongLong(), 42);
    co_return QThread::currentThread();
  };
  EXPECT_EQ(awaitTask(task()), caller);
  // The thread may still be making its second answer when the call completes, and destroying a
  // joinable std::thread would terminate the process.
  answerer.join();
}

TEST_F(MethodChannelTest, HandlerWithContextRunsOnTheContextsThread) {
  QThread pluginThread;
  pluginThread.start();
  QObject context;
  context.moveToThread(&pluginThread);
  channel.setMethodCallHandler(
      [](const MethodCall&, const MethodResult& result) {
        result.success(QThread::currentThread()->objectName());
      },
      &context);
  pluginThread.setObjectName(u"plugin"_s);
  EXPECT_EQ(awaitTask(channel.invokeMethod(u"where"_s)).toString(), u"plugin"_s);
  // The loop has to run until the answer is in, and the thread has to finish before the QThread
  // and context are destroyed on return.
  pluginThread.quit();
  pluginThread.wait();
}

TEST_F(MethodChannelTest, HandlerGoesAwayWithItsContext) {
  auto context = std::make_unique<QObject>();
  channel.setMethodCallHandler([](const MethodCall&, const MethodResult& r) { r.success(1); },
                               context.get());
  EXPECT_TRUE(ChannelRegistry::instance().hasHandler(channel.name()));
  // Destroying the context alone unregisters the handler; the channel itself is not touched.
  context.reset();
  EXPECT_FALSE(ChannelRegistry::instance().hasHandler(channel.name()));
  EXPECT_THROW(awaitTask(channel.invokeMethod(u"x"_s)), MissingPluginException);
}

TEST_F(MethodChannelTest, FaultsOfTheHandlerSideReachTheCallerAsErrors) {
  channel.setMethodCallHandler([](const MethodCall& call, const MethodResult& result) {
    if (call.method == u"throw"_s) {
      throw std::runtime_error("boom");
    }
    if (call.method == u"throwPlatform"_s) {
      throw PlatformException(u"E1"_s, u"typed"_s);
    }
    if (call.method == u"badResult"_s) {
      result.success(QUrl(u"https://example.invalid"_s));
    }
    // "forget": the result is dropped unanswered
  });
  // Turns a failed call into its code and message; a call that succeeds gives two empty strings,
  // which would fail the comparisons below.
  const auto errorOf = [&](const QString& method) -> std::pair<QString, QString> {
    try {
      awaitTask(channel.invokeMethod(method));
    } catch (const PlatformException& e) {
      return {e.code(), e.message()};
    }
    return {};
  };
  EXPECT_EQ(errorOf(u"throw"_s), std::make_pair(u"error"_s, u"boom"_s));
  EXPECT_EQ(errorOf(u"throwPlatform"_s), std::make_pair(u"E1"_s, u"typed"_s));
  EXPECT_EQ(errorOf(u"badResult"_s).first, u"codec_error"_s);
  // Dropping the last copy of an unanswered result counts as not implemented, so the caller is not
  // left waiting.
  EXPECT_THROW(awaitTask(channel.invokeMethod(u"forget"_s), std::chrono::seconds(2)),
               MissingPluginException);
}

TEST_F(MethodChannelTest, UnsupportedArgumentsFailAtTheCaller) {
  bool called = false;
  channel.setMethodCallHandler([&](const MethodCall&, const MethodResult& r) {
    called = true;
    r.success();
  });
  // Encoding fails before the handler is reached, which is why its flag stays false.
  EXPECT_THROW(awaitTask(channel.invokeMethod(u"x"_s, QUrl())), CodecError);
  EXPECT_FALSE(called);
}

TEST_F(MethodChannelTest, MalformedMessageToAHandlerGivesACodecError) {
  channel.setMethodCallHandler([](const MethodCall&, const MethodResult& r) { r.success(); });
  // Goes straight to the registry to deliver a raw byte that did not come from encodeMethodCall.
  // The handler side answers with an error envelope, and decodeEnvelope turns that into the
  // exception.
  const auto answer =
      awaitTask(ChannelRegistry::instance().send(channel.name(), QByteArray("\x7f", 1)));
  ASSERT_TRUE(answer.has_value());
  try {
    StandardCodec::decodeEnvelope(*answer);
    ADD_FAILURE() << "no error";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), u"codec_error"_s);
  }
}

TEST_F(MethodChannelTest, CallOnATemporaryChannelObjectCompletes) {
  channel.setMethodCallHandler([](const MethodCall&, const MethodResult& result) {
    std::thread([result] {
      QThread::msleep(10);
      result.success(u"late"_s);
    }).detach();
  });
  // The temporary channel is gone at the end of this statement, before the late answer comes; the
  // task must not depend on it.
  auto task = MethodChannel(channel.name()).invokeMethod(u"x"_s);
  EXPECT_EQ(awaitTask(std::move(task)).toString(), u"late"_s);
}

}  // namespace
}  // namespace vn::toolkit
