#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <memory>

#include "core_dispatch_fixture.h"
#include "guarded_zone.h"
#include "native_port.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_link::test;

namespace {

const QString kNewFrame = u"ControlDesktopListener.onNewFrameEvent()"_s;

using CoreBadInputTest = CoreDispatchTest;

TEST_F(CoreBadInputTest, RejectedMessagesCallNothingAndTheNextOneIsDecoded) {
  struct Case {
    const char* what;
    QVariant message;
    QString logged;       // expected log line, empty for none
    QString consoleTail;  // expected end of the only console line, empty for none
  };
  const QByteArray header = headerBytes(2, 1, static_cast<quint32>(coreId));
  const Case cases[] = {
      {"empty list", QVariant(QVariantList{}), u"error: [native-msg] invalid msg, empty array"_s, {}},
      {"47 bytes", QVariant(QVariantList{QVariant(header.left(47))}),
       u"error: [native-msg] invalid msg size 47"_s, {}},
      {"null address", QVariant(QVariantList{QVariant(qint64{0})}),
       u"error: [native-msg] invalid msg, null header address"_s, {}},
      {"scope 9", QVariant(message(headerBytes(9, 0, 0))), {}, u" [native-msg] scope 9 type 0 id 0"_s},
      {"not a list", QVariant(u"hello"_s), {}, {}},
  };
  for (const auto& c : cases) {
    clearRecords();
    VNCoreLinkEventDispatch(c.message);
    EXPECT_TRUE(calls().isEmpty()) << c.what;
    EXPECT_EQ(logger.lines, c.logged.isEmpty() ? QStringList{} : QStringList{c.logged}) << c.what;
    if (c.consoleTail.isEmpty()) {
      EXPECT_TRUE(console().isEmpty()) << c.what;
    } else {
      ASSERT_EQ(console().size(), 1) << c.what;
      EXPECT_TRUE(console().at(0).endsWith(c.consoleTail)) << console().at(0).toStdString();
    }
    dispatch(message(header));
    EXPECT_EQ(calls(), QStringList{kNewFrame}) << c.what;
  }
}

TEST_F(CoreBadInputTest, APayloadOfTheWrongKindIsPrintedAndDropped) {
  dispatch(2, 21, {}, {QVariant(QByteArray("hi"))});
  EXPECT_TRUE(calls().isEmpty());
  ASSERT_EQ(console().size(), 1);
  EXPECT_TRUE(console().at(0).startsWith(u"[main][Lumo]["_s)) << console().at(0).toStdString();
  EXPECT_TRUE(console().at(0).contains(u"not a text"_s)) << console().at(0).toStdString();

  // A missing element is the same kind of error.
  clearRecords();
  dispatch(2, 21);
  EXPECT_TRUE(calls().isEmpty());
  EXPECT_EQ(console().size(), 1);

  dispatch(2, 21, {}, {QVariant(u"chat"_s)});
  EXPECT_EQ(calls(), QStringList{u"ControlDesktopListener.onReceivedChatMessage(\"chat\")"_s});
}

TEST_F(CoreBadInputTest, ATextHeaderEscapesToTheGuardedZone) {
  EXPECT_THROW(VNCoreLinkEventDispatch(QVariant(QVariantList{QVariant(u"x"_s)})), CoreMessageTypeError);

  QStringList uncaught;
  vn::c_adapter::setUncaughtErrorHandler([&uncaught](const QString& error) { uncaught.append(error); });
  vn::toolkit::NativePort port;
  listenCoreLinkPort(port);
  ASSERT_TRUE(vn::toolkit::NativePort::post(port.id(), QVariantList{QVariant(u"x"_s)}));
  ASSERT_TRUE(vn::toolkit::NativePort::post(port.id(), message(headerBytes(2, 1, static_cast<quint32>(coreId)))));
  QElapsedTimer timer;
  timer.start();
  while (calls().isEmpty() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  vn::c_adapter::setUncaughtErrorHandler({});
  ASSERT_EQ(uncaught.size(), 1);
  EXPECT_TRUE(uncaught.at(0).contains(u"QString"_s)) << uncaught.at(0).toStdString();
  EXPECT_EQ(calls(), QStringList{kNewFrame});
}

TEST_F(CoreBadInputTest, TheDefaultUncaughtHandlerPrintsOneLine) {
  vn::toolkit::NativePort port;
  listenCoreLinkPort(port);
  ASSERT_TRUE(vn::toolkit::NativePort::post(port.id(), QVariantList{QVariant(u"x"_s)}));
  QElapsedTimer timer;
  timer.start();
  while (console().isEmpty() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_EQ(console().size(), 1);
  EXPECT_TRUE(console().at(0).startsWith(u"Uncaught error: "_s));
}

using CoreHeaderFormTest = CoreDispatchTest;

TEST_F(CoreHeaderFormTest, ByteListAndAddressDecodeAlike) {
  const QByteArray header = headerBytes(2, 5, static_cast<quint32>(coreId), {{1920, 1080}});
  dispatch(message(header));
  // The address form: the header lives in native memory that stays valid during the dispatch.
  auto native = std::make_unique<VN_MsgHeader_>();
  std::memcpy(native.get(), header.constData(), sizeof(VN_MsgHeader_));
  dispatch(QVariantList{QVariant(static_cast<qint64>(reinterpret_cast<quintptr>(native.get())))});
  const QString expected = u"ControlDesktopListener.onDisplayChanged(1920, 1080)"_s;
  EXPECT_EQ(calls(), (QStringList{expected, expected}));
}

TEST_F(CoreHeaderFormTest, ExactlyFortyEightBytesAreEnoughAndMoreAreIgnored) {
  QByteArray header = headerBytes(2, 0, static_cast<quint32>(coreId), {{3, 0}});
  ASSERT_EQ(header.size(), 48);
  dispatch(message(header));
  // Bytes past the header would read as a fifth argument if they were taken; they change nothing.
  dispatch(message(header + QByteArray(16, '\x7f')));
  EXPECT_EQ(calls(), (QStringList{u"ControlDesktopListener.onFirstFrameEvent(3)"_s,
                                  u"ControlDesktopListener.onFirstFrameEvent(3)"_s}));
}

}  // namespace
