#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include "await_task.h"
#include "channel_exceptions.h"
#include "method_channel.h"
#include "qstring_print.h"
#include "uikit_w8.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A native side that answers every call with `answer` and keeps what it was asked.
class FakeNativeSide {
 public:
  FakeNativeSide() {
    vn::toolkit::MethodChannel(u"uikit_w8"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          calls << call.method;
          arguments << call.arguments;
          if (failWith.isEmpty()) {
            result.success(answer);
          } else {
            result.error(u"box_error"_s, failWith);
          }
        });
  }
  ~FakeNativeSide() { vn::toolkit::MethodChannel(u"uikit_w8"_s).setMethodCallHandler({}); }

  QVariant answer;
  QString failWith;
  QStringList calls;
  QVariantList arguments;
};

using vn::test::awaitTask;

}  // namespace

TEST(UikitW8ChannelTest, SendsEachOperationWithItsArgumentMap) {
  FakeNativeSide side;
  UikitW8& w8 = w8Instance();
  awaitTask(w8.open(u"1080P"_s));
  awaitTask(w8.mouseEventButtons(u"lbdown"_s, 10, 32767));
  awaitTask(w8.keyDown(0x41));
  awaitTask(w8.setLedStatus(0));
  awaitTask(w8.playRemoteSound(true));
  awaitTask(w8.writeW8DataToDB(u"/f/"_s, u"e30="_s, u"SN"_s));
  awaitTask(w8.isVidPidExist());
  EXPECT_EQ(side.calls, (QStringList{u"open"_s, u"mouseEventButtons"_s, u"keyDown"_s, u"setLedStatus"_s,
                                     u"playRemoteSound"_s, u"writeW8DataToDB"_s, u"isVidPidExist"_s}));
  EXPECT_EQ(side.arguments.at(0).toMap(), (QVariantMap{{u"quality"_s, u"1080P"_s}}));
  EXPECT_EQ(side.arguments.at(1).toMap(), (QVariantMap{{u"type"_s, u"lbdown"_s}, {u"x"_s, 10}, {u"y"_s, 32767}}));
  EXPECT_EQ(side.arguments.at(2).toMap(), (QVariantMap{{u"func"_s, 0}, {u"key"_s, 0x41}}));
  EXPECT_EQ(side.arguments.at(3).toMap(), (QVariantMap{{u"ledStatus"_s, 0}}));
  EXPECT_EQ(side.arguments.at(5).toMap(),
            (QVariantMap{{u"path"_s, u"/f/"_s}, {u"utf8_base64"_s, u"e30="_s}, {u"sn"_s, u"SN"_s}}));
  EXPECT_FALSE(side.arguments.at(6).isValid());
}

TEST(UikitW8ChannelTest, AnswersOfTheWrongKindGiveEmptyValues) {
  FakeNativeSide side;
  UikitW8& w8 = w8Instance();
  const QVariantList wrong = {QVariant(), QVariant(u"text"_s), QVariant(3.5), QVariant(QVariantMap{{u"a"_s, 1}}),
                              QVariant(QByteArray("\x01\x02"))};
  for (const QVariant& answer : wrong) {
    side.answer = answer;
    EXPECT_FALSE(awaitTask(w8.isVidPidExist()));
    EXPECT_EQ(awaitTask(w8.getSize()), QSize(0, 0));
    EXPECT_EQ(awaitTask(w8.writeW8DataToDB(u"/f/"_s, u"x"_s, u"SN"_s)), 0);
    EXPECT_EQ(awaitTask(w8.readAllW8UnUploadDataFromDB(u"/f/"_s)), answer.typeId() == QMetaType::QString ? answer.toString() : QString());
    EXPECT_EQ(awaitTask(w8.getUpgradeProgress()), (QList<int>{-2, -2}));
    EXPECT_EQ(awaitTask(w8.setW8DevInfo(u"n"_s)), -1);
  }
  side.answer = QVariantList{u"W0.8"_s, 7, u"1"_s};
  EXPECT_EQ(awaitTask(w8.getW8DevInfo()), QStringList());
  side.answer = QVariantMap{{u"width"_s, 0}, {u"height"_s, 0}};
  EXPECT_EQ(awaitTask(w8.getSize()), QSize(0, 0));
  side.answer = QVariantMap{{u"width"_s, 1920.0}, {u"height"_s, 1080}};
  EXPECT_EQ(awaitTask(w8.getSize()), QSize(1920, 1080));
  side.answer = QVariantMap{{u"width"_s, -5}, {u"height"_s, 1080}};
  EXPECT_EQ(awaitTask(w8.getSize()), QSize(0, 0));
}

TEST(UikitW8ChannelTest, AFailingCallRaisesItsException) {
  FakeNativeSide side;
  side.failWith = u"no W0.8 box on this machine"_s;
  EXPECT_THROW(awaitTask(w8Instance().open(u"1080P"_s)), vn::toolkit::PlatformException);
  EXPECT_THROW(awaitTask(w8Instance().release()), vn::toolkit::PlatformException);
}

TEST(UikitW8ChannelTest, ReplacedPlatformTakesTheCalls) {
  class Absent final : public UikitW8Platform {
   public:
    QCoro::Task<bool> isVidPidExist() override { co_return true; }
    QCoro::Task<QStringList> getDeviceList() override { co_return {}; }
    QCoro::Task<bool> open(QString) override { co_return false; }
    QCoro::Task<bool> setVideoQuality(QString) override { co_return false; }
    QCoro::Task<> release() override { co_return; }
    QCoro::Task<QSize> getSize() override { co_return {}; }
    QCoro::Task<int64_t> createTexture() override { co_return 0; }
    QCoro::Task<> bindTexture(int64_t) override { co_return; }
    QCoro::Task<> normalColor() override { co_return; }
    QCoro::Task<> bestColor() override { co_return; }
    QCoro::Task<bool> initKmProxy() override { co_return false; }
    QCoro::Task<> mouseMove(int, int) override { co_return; }
    QCoro::Task<> mouseEventButtons(QString, int, int) override { co_return; }
    QCoro::Task<> mouseWheel(int, int, int) override { co_return; }
    QCoro::Task<> keyDown(int) override { co_return; }
    QCoro::Task<> keyUp(int) override { co_return; }
    QCoro::Task<> setLedStatus(int) override { co_return; }
    QCoro::Task<> playRemoteSound(bool) override { co_return; }
    QCoro::Task<QStringList> getW8DevInfo() override { co_return {}; }
    QCoro::Task<int> setW8DevInfo(QString) override { co_return 0; }
    QCoro::Task<int> reqUpgradeFirmware(QString) override { co_return 0; }
    QCoro::Task<QList<int>> getUpgradeProgress() override { co_return {}; }
    QCoro::Task<int64_t> writeW8DataToDB(QString, QString, QString) override { co_return 0; }
    QCoro::Task<QString> readAllW8UnUploadDataFromDB(QString) override { co_return {}; }
    QCoro::Task<bool> updateDbW8UnUploadData(int64_t) override { co_return false; }
  };
  UikitW8Platform::setInstance(std::make_shared<Absent>());
  EXPECT_TRUE(awaitTask(w8Instance().isVidPidExist()));
  UikitW8Platform::setInstance(nullptr);
  FakeNativeSide side;
  side.answer = false;
  EXPECT_FALSE(awaitTask(w8Instance().isVidPidExist()));
  EXPECT_EQ(side.calls, QStringList{u"isVidPidExist"_s});
}
