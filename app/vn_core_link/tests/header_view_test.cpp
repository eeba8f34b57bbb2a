#include <QtCore/QByteArray>

#include <gtest/gtest.h>

#include <cstring>

#include "vn_msg_header_view.h"

using namespace vn::core_link;

namespace {

QByteArray headerWithArgs(const char* argsHex) {
  QByteArray header(48, '\0');
  const QByteArray args = QByteArray::fromHex(argsHex);
  header.replace(16, args.size(), args);
  return header;
}

TEST(HeaderViewTest, FieldsSitAtTheirOffsets) {
  const QByteArray bytes = QByteArray::fromHex(
      "02000000 15000000 07000000 AABBCCDD"
      "0100000002000000 0300000004000000 0500000006000000 0700000008000000");
  ASSERT_EQ(bytes.size(), 48);
  const VNMsgHeaderView header(bytes.constData());
  EXPECT_EQ(header.scope(), 2U);
  EXPECT_EQ(header.type(), 21U);
  EXPECT_EQ(header.id(), 7U);
  EXPECT_EQ(header.reserved(), 0xDDCCBBAAU);
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(header.args(n).h(), static_cast<int>(2 * n + 1));
    EXPECT_EQ(header.args(n).l(), static_cast<int>(2 * n + 2));
  }
}

TEST(HeaderViewTest, HalvesSignsAndTruthValues) {
  const QByteArray bytes = headerWithArgs("01000000FFFFFFFF");
  const auto arg = VNMsgHeaderView(bytes.constData()).args(0);
  EXPECT_EQ(arg.h(), 1);
  EXPECT_EQ(arg.l(), -1);
  EXPECT_TRUE(vnBool(arg.h()));
  EXPECT_FALSE(vnBool(arg.l()));
  EXPECT_EQ(arg.hu(), 1U);
  EXPECT_EQ(arg.asUnion64().l32().asUInt32(), 4294967295U);
  // h32 is the low-order half of the whole value.
  EXPECT_EQ(arg.q(), static_cast<qint64>(0xFFFFFFFF00000001ULL));
  EXPECT_TRUE(arg.lByte(0));
  EXPECT_EQ(arg.asUnion64().l32().asUnionU32().h16(), 0xFFFFU);
}

TEST(HeaderViewTest, RectAndCoordViews) {
  const QByteArray rect = headerWithArgs("0000010050001900");
  EXPECT_EQ(VNMsgHeaderView(rect.constData()).args(0).rect(), (SmallRect{0, 1, 80, 25}));
  const QByteArray coords = headerWithArgs("FFFF0200FEFF0300");
  const auto arg = VNMsgHeaderView(coords.constData()).args(0);
  EXPECT_EQ(arg.hCoord(), (Coord{-1, 2}));
  EXPECT_EQ(arg.lCoord(), (Coord{-2, 3}));
  // A member view lies over the same memory, at the member's offset.
  EXPECT_EQ(arg.asUnion64().l32().address(), static_cast<const char*>(arg.address()) + 4);
}

TEST(HeaderViewTest, UnalignedHeadersReadTheSame) {
  QByteArray buffer(49, '\0');
  const QByteArray header = headerWithArgs("0700000009000000");
  buffer.replace(1, 48, header);
  const VNMsgHeaderView view(buffer.constData() + 1);
  EXPECT_EQ(view.args(0).h(), 7);
  EXPECT_EQ(view.args(0).l(), 9);
}

TEST(PropertyParamViewTest, TagAndValueViews) {
  VN_PropertyParam_ param{};
  param.type = 7;
  param.data.asPoint = VN_POINT_{-3, 4};
  const VNPropertyParamView view(&param);
  EXPECT_EQ(view.type(), 7);
  EXPECT_EQ(view.data().asPoint().x(), -3);
  EXPECT_EQ(view.data().asPoint().y(), 4);
  param.type = 6;
  param.data.asText = "abc";
  EXPECT_STREQ(view.data().asText(), "abc");
  param.data.asDouble = 2.5;
  EXPECT_DOUBLE_EQ(view.data().asDouble(), 2.5);
}

}  // namespace
