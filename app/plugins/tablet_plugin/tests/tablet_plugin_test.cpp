// The tablet plug-in's app side against a native side registered on its channels: the answers'
// defaults, the device list, and the pen stream with a record too short to read.

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QVariantList>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "await_task.h"
#include "event_channel.h"
#include "method_channel.h"
#include "tablet_plugin_platform.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class TabletPluginTest : public ::testing::Test {
 protected:
  ~TabletPluginTest() override {
    vn::toolkit::MethodChannel(u"tablet_plugin"_s).setMethodCallHandler({});
    vn::toolkit::EventChannel(u"tablet_plugin/pen_events"_s).setStreamHandler({});
  }
  void answer(const QVariant& value) {
    vn::toolkit::MethodChannel(u"tablet_plugin"_s)
        .setMethodCallHandler([this, value](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          calls << call.method;
          result.success(value);
        });
  }
  QStringList calls;
};

TEST_F(TabletPluginTest, ListeningAnswersTrueOnlyForTrue) {
  answer(true);
  EXPECT_TRUE(vn::test::awaitTask(TabletPlugin::startListening()));
  EXPECT_TRUE(vn::test::awaitTask(TabletPlugin::stopListening()));
  EXPECT_EQ(calls, (QStringList{u"startListening"_s, u"stopListening"_s}));
  answer(QVariant());
  EXPECT_FALSE(vn::test::awaitTask(TabletPlugin::startListening())) << "no answer is false";
}

TEST_F(TabletPluginTest, TheDeviceListKeepsMapsOnlyWithTheirDefaults) {
  answer(QVariantList{QVariantMap{{u"pid"_s, 0x374}, {u"productName"_s, u"Pen"_s}, {u"usagePage"_s, 13}},
                      u"not a device"_s});
  const QList<HidDeviceInfo> devices = vn::test::awaitTask(TabletPlugin::getHidDeviceInfo());
  ASSERT_EQ(devices.size(), 1);
  EXPECT_EQ(devices[0].vid, 0);
  EXPECT_EQ(devices[0].toString(), u"HidDeviceInfo(vid=0x0, pid=0x374, pidVid=, productName=Pen, companyName=, "
                                   u"productVer=, usage=0, usagePage=13)"_s);
  answer(QVariant());
  EXPECT_TRUE(vn::test::awaitTask(TabletPlugin::getHidDeviceInfo()).isEmpty());
}

TEST_F(TabletPluginTest, PenEventsAreReadAndAShortRecordIsAnErrorNotAnEvent) {
  vn::toolkit::EventSink sink;
  vn::toolkit::StreamHandler handler;
  handler.onListen = [&sink](const QVariant&, vn::toolkit::EventSink given) -> std::optional<vn::toolkit::PlatformException> {
    sink = given;
    return std::nullopt;
  };
  handler.onCancel = [](const QVariant&) -> std::optional<vn::toolkit::PlatformException> { return std::nullopt; };
  vn::toolkit::EventChannel(u"tablet_plugin/pen_events"_s).setStreamHandler(handler);
  std::unique_ptr<TabletPenStream> stream = TabletPlugin::penEvents();
  QList<DigiPenData> pens;
  QStringList errors;
  QObject::connect(stream.get(), &TabletPenStream::penEvent, [&pens](const DigiPenData& pen) { pens << pen; });
  QObject::connect(stream.get(), &TabletPenStream::penError, [&errors](const QString& e) { errors << e; });
  QByteArray record(31, '\0');
  record[0] = 10;
  record[23] = 1;
  ASSERT_TRUE(sink.success(record));
  ASSERT_TRUE(sink.success(QByteArray(30, '\0')));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pens.size() + errors.size() >= 2; }, 5000));
  ASSERT_EQ(pens.size(), 1);
  EXPECT_EQ(pens[0].x, 10);
  EXPECT_EQ(pens[0].pressure, 1u);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(u"byteOffset"_s));
}

}  // namespace
