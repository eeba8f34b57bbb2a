#include "core_dispatch_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_link::test;

namespace {

using FeatureDecoderTest = CoreDispatchTest;

QByteArray rawHeader(quint32 scope, quint32 type, quint32 id, const QByteArray& argBytes) {
  QByteArray header = headerBytes(scope, type, id);
  header.replace(16, argBytes.size(), argBytes);
  return header;
}

TEST_F(FeatureDecoderTest, ConsoleCursorReadsTheSixteenBitViews) {
  const QByteArray args = QByteArray::fromHex("5000190003000400 78002C0107000000 000000004F001800");
  ASSERT_EQ(args.size(), 24);
  dispatch(message(rawHeader(5, 6, static_cast<quint32>(coreId), args)));
  EXPECT_EQ(calls(), QStringList{u"ControlCMDListener.onChangeCursor(Coord(X: 80, Y: 25), "
                                 u"Coord(X: 3, Y: 4), Coord(X: 120, Y: 300), "
                                 u"SmallRect(L: 0, T: 0, R: 79, B: 24), 7)"_s});

  clearRecords();
  const QByteArray negative =
      QByteArray::fromHex("0000000000000000 00000000FFFFFFFF FFFF0100FEFF0200");
  dispatch(message(rawHeader(5, 4, static_cast<quint32>(coreId), negative)));
  EXPECT_EQ(calls(), QStringList{u"ControlCMDListener.onChangeSize(SmallRect(L: -1, T: 1, R: -2, B: 2), -1)"_s});
}

TEST_F(FeatureDecoderTest, ConsoleBufferAndUnlistedTypes) {
  dispatch(5, 5, {}, {QVariant(QByteArray("\x01\xff", 2))});
  EXPECT_EQ(calls(), QStringList{u"ControlCMDListener.onChangeScreenBuffer([1, 255])"_s});
  clearRecords();
  dispatch(5, 5, {}, {QVariant(u"text"_s)});
  EXPECT_TRUE(calls().isEmpty());
  ASSERT_EQ(console().size(), 1);
  EXPECT_TRUE(console().at(0).contains(u"not a byte list"_s));
  clearRecords();
  dispatch(5, 9);
  EXPECT_TRUE(calls().isEmpty());
  EXPECT_EQ(console(), QStringList{u"hdr type 9"_s});
}

TEST_F(FeatureDecoderTest, GlobalLogLinesKeepTheirTextAndPickTheLevel) {
  struct Case {
    qint64 level;
    QString logged;
  };
  const Case cases[] = {{4, u"error: x"_s},  {2, u"warning: x"_s}, {8, u"debug: x"_s},
                        {3, u"info: x"_s},   {1, u"info: x"_s},    {4294967300LL, u"info: x"_s}};
  for (const auto& c : cases) {
    clearRecords();
    QByteArray header = headerBytes(0, 0, 0);
    std::memcpy(header.data() + 16, &c.level, sizeof c.level);
    dispatch(message(header, {QVariant(u"x"_s)}));
    EXPECT_EQ(logger.lines, QStringList{c.logged}) << c.level;
  }
  clearRecords();
  dispatch(message(headerBytes(0, 1, 0, {{4, 0}}), {QVariant(u"x"_s)}));
  EXPECT_TRUE(logger.lines.isEmpty());
  dispatch(message(headerBytes(0, 0, 0, {{4, 0}}), {QVariant(QByteArray("x"))}));
  EXPECT_TRUE(logger.lines.isEmpty());
  EXPECT_EQ(console().size(), 1);
}

TEST_F(FeatureDecoderTest, FileMessages) {
  const QString f = u"ControlFileListener."_s;
  // args[0] = 5 000 000 000 as one 64-bit value; args[1] = eventId 7 with flag bytes 01 00 01 00.
  QByteArray header = headerBytes(3, 6, static_cast<quint32>(coreId));
  const qint64 size = 5000000000LL;
  std::memcpy(header.data() + 16, &size, sizeof size);
  header.replace(24, 8, QByteArray::fromHex("0700000001000100"));
  dispatch(message(header, {QVariant(u"C:/a.bin"_s)}));
  EXPECT_EQ(calls(), QStringList{f + u"onFileTransfered(\"C:/a.bin\", 5000000000, 7, true, false, true)"_s});

  struct Case {
    quint32 type;
    std::initializer_list<Halves> args;
    QVariantList payload;
    QString call;
  };
  const Case cases[] = {
      {1, {}, {}, f + u"onPluginRun("_s + QString::number(coreId) + u')'},
      {2, {{1, 0}}, {QVariant(u"{\"full_path\":\"C:/d\",\"is_dir\":true,\"items\":[{}]}"_s)},
       f + u"onEunmRemoteFile(FileItem(full_path: \"C:/d\", is_dir: true, data_len: null, items: 1), true)"_s},
      {2, {}, {QVariant(u"[]"_s)}, {}},
      {2, {}, {QVariant(u"{not json"_s)}, {}},
      {2, {}, {QVariant(u"{\"is_dir\":\"yes\"}"_s)}, {}},
      {3, {{0, 0}}, {QVariant(u"t"_s)}, f + u"onDeleteRemoteFile(\"t\", false)"_s},
      {4, {{1, 0}}, {QVariant(u"t"_s)}, f + u"onCreateRemoteFile(\"t\", true)"_s},
      {5, {{1, 0}}, {QVariant(u"a"_s), QVariant(u"b"_s)}, f + u"onRenameRemoteFile(\"a\", \"b\", true)"_s},
      {5, {{1, 0}}, {QVariant(u"a"_s)}, {}},
      {7, {{9, 1}}, {QVariant(u"p"_s)}, f + u"onFileTransfering(\"p\", 9, true)"_s},
      {8, {{0, 0}}, {}, f + u"onQueueTransfered(false)"_s},
      {9, {}, {}, {}},
  };
  for (const auto& c : cases) {
    clearRecords();
    QVariantList list{QVariant(headerBytes(3, c.type, static_cast<quint32>(coreId), c.args))};
    list.append(c.payload);
    dispatch(list);
    EXPECT_EQ(calls(), c.call.isEmpty() ? QStringList{} : QStringList{c.call}) << "type " << c.type;
  }
}

TEST_F(FeatureDecoderTest, UsbAndSshMessages) {
  const QString u = u"ControlUsbipListener."_s;
  struct Case {
    quint32 scope;
    quint32 type;
    std::initializer_list<Halves> args;
    QVariantList payload;
    QString call;
  };
  const Case cases[] = {
      {6, 1, {{3, 0}}, {QVariant(u"1-1"_s)}, u + u"OnDeviceStatus(\"1-1\", UsbipDeviceStatus.mapped)"_s},
      {6, 1, {{7, 0}}, {QVariant(u"1-1"_s)}, {}},
      {6, 1, {{-1, 0}}, {QVariant(u"1-1"_s)}, {}},
      {6, 2, {}, {}, u + u"OnDeviceListChanged()"_s},
      {6, 3, {}, {QVariant(u"[]"_s)}, u + u"OnDevicePerf([])"_s},
      {6, 3, {}, {QVariant(u"[{}]"_s)},
       u + u"OnDevicePerf([UsbipDevicePerfReport(busid: \"\", tick: 0, recv: UsbipPacketCounter(count: 0, "
           u"size: 0), send: UsbipPacketCounter(count: 0, size: 0))])"_s},
      {6, 3, {}, {QVariant(u"{}"_s)}, {}},
      {6, 3, {}, {QVariant(u"[1]"_s)}, {}},
      {4, 1, {}, {QVariant(u"10.0.0.1"_s)}, u"ControlSSHListener.onPluginConnected(\"10.0.0.1\")"_s},
      {4, 3, {{-5, 0}}, {QVariant(u"e"_s)}, u"ControlSSHListener.onNotifyEvent(-5, \"e\")"_s},
      {8, 5, {{1, 0}}, {QVariant(u"a"_s)}, u"ControlRdpListener.OnConnectChannel(\"a\", true)"_s},
      {8, 3, {}, {}, u"ControlRdpListener.InjectSas()"_s},
      {14, 2, {}, {}, u"ControlAuxiliaryChannelListener.onPluginDisconnected()"_s},
      {14, 3, {}, {}, {}},
  };
  for (const auto& c : cases) {
    clearRecords();
    QVariantList list{QVariant(headerBytes(c.scope, c.type, static_cast<quint32>(coreId), c.args))};
    list.append(c.payload);
    dispatch(list);
    EXPECT_EQ(calls(), c.call.isEmpty() ? QStringList{} : QStringList{c.call})
        << "scope " << c.scope << " type " << c.type;
  }
}

TEST_F(FeatureDecoderTest, CameraPrintsBeforeCallingTheListener) {
  dispatch(7, 2, {{4, 1}});
  dispatch(7, 3, {{640, 480}});
  dispatch(7, 9, {{1, 2}});
  const QStringList& events = timeline();
  ASSERT_EQ(events.size(), 5);
  EXPECT_TRUE(events[0].endsWith(u"] -----DispatchCameraMsg onOperation deviceId 4 notifyType 1"_s));
  EXPECT_EQ(events[1], u"ControlCameraListener.onOperation(4, 1)"_s);
  EXPECT_TRUE(events[2].endsWith(u"] -----DispatchCameraMsg onImageSize width 640 height 480"_s));
  EXPECT_EQ(events[3], u"ControlCameraListener.onImageSize(640, 480)"_s);
  EXPECT_EQ(events[4], u"ControlCameraListener.onConnectCount(1, 2)"_s);
}

// A console reports its screen thousands of times a command: the events it handles print nothing.
TEST_F(FeatureDecoderTest, HandledConsoleEventsPrintNoLine) {
  const QByteArray args = QByteArray::fromHex("5000190003000400 78002C0107000000 000000004F001800");
  for (const quint32 type : {1u, 2u, 3u, 4u, 6u}) {
    clearRecords();
    dispatch(message(rawHeader(5, type, static_cast<quint32>(coreId), args)));
    EXPECT_EQ(calls().size(), 1) << type;
    EXPECT_TRUE(console().isEmpty()) << type << ": " << console().join(u'|').toStdString();
  }
  clearRecords();
  dispatch(5, 5, {}, {QVariant(QByteArray("\x01\xff", 2))});
  EXPECT_EQ(calls().size(), 1);
  EXPECT_TRUE(console().isEmpty()) << console().join(u'|').toStdString();
}

}  // namespace
