#include "core_dispatch_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_link::test;

namespace {

using DesktopDecoderTest = CoreDispatchTest;

struct DesktopCase {
  quint32 type;
  std::initializer_list<Halves> args;
  QVariant payload;  // element 1; invalid for none
  QString call;      // empty: nothing is called
};

// Distinct values in every half, so a row that reads the wrong half shows up.
const Halves kA0{11, 12};
const Halves kA1{21, 22};
const Halves kA2{31, 32};
const Halves kA3{41, 42};

TEST_F(DesktopDecoderTest, EveryTypeCallsItsMethodWithItsArguments) {
  const QString d = u"ControlDesktopListener."_s;
  const DesktopCase cases[] = {
      {0, {kA0}, {}, d + u"onFirstFrameEvent(11)"_s},
      {49, {kA0}, {}, d + u"onFirstFrameEvent(11)"_s},
      {1, {}, {}, d + u"onNewFrameEvent()"_s},
      {5, {kA0}, {}, d + u"onDisplayChanged(11, 12)"_s},
      {7, {kA0}, {}, d + u"onSwitchHostEvent(11, 12)"_s},
      {9, {{1, 0}}, {}, d + u"onEnableControl(1)"_s},
      {16, {kA0}, {}, d + u"onNotifyYelvoConnect(11, 12)"_s},
      {20, {{-1, 0}}, {}, d + u"onInstallPrintResult_Windows(false)"_s},
      {20, {{2, 0}}, {}, d + u"onInstallPrintResult_Windows(true)"_s},
      {21, {}, QVariant(u"hi"_s), d + u"onReceivedChatMessage(\"hi\")"_s},
      {22, {}, QVariant(u"cur"_s), d + u"onMouseCursorChange(\"cur\")"_s},
      {23, {{100, 200}, {-1, 0}}, {}, d + u"onCursorLockChange(false, Point(100, 200))"_s},
      {23, {{100, 200}, {0, 0}}, {}, d + u"onCursorLockChange(false, Point(100, 200))"_s},
      {23, {{100, 200}, {1, 0}}, {}, d + u"onCursorLockChange(true, Point(100, 200))"_s},
      {25, {kA0, kA1}, {}, d + u"onInputCursorChange(21, Point(11, 12))"_s},
      {27, {kA0}, {}, d + u"onReceivedAuthorRes(11, 12)"_s},
      {30, {kA0, kA1, kA2, kA3}, {}, d + u"onKvmQueryParamRes(11, 12, 21, 22, 31, 32, 41, 42)"_s},
      {35, {{1, 0}}, {}, d + u"onQueryQvStatus(true, false)"_s},
      {36, {kA0}, {}, {}},
      {39, {kA0, kA1}, QVariant(u"wb"_s), d + u"onRemoteChangeWhiteBoardSetting(11, 12, 21, \"wb\")"_s},
      {40, {}, {}, {}},
      {41, {}, {}, {}},
      {42, {kA0}, QVariant(u"perm"_s), d + u"onPermissionData(\"perm\", 11)"_s},
      {45, {{3, 1}}, {}, d + u"onSubChannelChanged(3, true)"_s},
      {46, {kA0, kA1}, {}, d + u"onControledPriority(11, 12, 21)"_s},
      {50, {kA0, kA1}, {}, d + u"onImageInfo(11, 12, 21)"_s},
      {52, {}, {}, {}},
      {55, {}, {}, d + u"onExtReservedStatus()"_s},
      {56, {{1, 9}}, {}, d + u"onSendLockScreenRes(true, 9)"_s},
      {60, {kA0}, QVariant(u"n"_s), d + u"onReceivedLockState(11, 12, \"n\")"_s},
      {62, {kA0, kA1, {1, 0}}, {}, d + u"onNotifyBlackBorder(11, 12, 21, 22, true)"_s},
      {63, {kA0, kA1, {0, 0}}, {}, d + u"onNotifyLiveBlackBorder(11, 12, 21, 22, false)"_s},
      {66, {}, {}, {}},
      {67, {kA0}, {}, d + u"onChangeControlAuthRsp(11)"_s},
      {68, {{-1, 0}}, {}, d + u"onNotifyScreenCaptureAuthFail(4294967295)"_s},
      {69, {kA0}, {}, {}},
      {1000, {}, {}, {}},
  };
  for (const auto& c : cases) {
    clearRecords();
    std::initializer_list<QVariant> payload = {};
    if (c.payload.isValid()) {
      dispatch(message(headerBytes(2, c.type, static_cast<quint32>(coreId), c.args), {c.payload}));
    } else {
      dispatch(message(headerBytes(2, c.type, static_cast<quint32>(coreId), c.args), payload));
    }
    EXPECT_EQ(calls(), c.call.isEmpty() ? QStringList{} : QStringList{c.call}) << "type " << c.type;
    EXPECT_TRUE(console().isEmpty()) << "type " << c.type;
  }
}

}  // namespace
