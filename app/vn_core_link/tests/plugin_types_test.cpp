#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plugin_enums.h"
#include "plugin_error.h"
#include "plugin_instance.h"
#include "plugin_item.h"
#include "plugin_type_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ExpressError busyExpressError() {
  ExpressError error(ExpressErrorType::expressFail);
  error.messageTypeCode = 40001;
  error.message = u"busy"_s;
  return error;
}

TEST(PluginTypeUtilsTest, NamesMapExactly) {
  struct Case {
    QString name;
    PluginType type;
  };
  const Case cases[] = {{u"newcamera"_s, PluginType::camera},   {u"camera"_s, PluginType::camera},
                        {u"cmd2"_s, PluginType::cmd},           {u"Desktop"_s, PluginType::unknown},
                        {u"desktop_view"_s, PluginType::desktopWatch},
                        {u"forward"_s, PluginType::portforward}, {u"soundv1"_s, PluginType::audioV1},
                        {u"microphonev2"_s, PluginType::cameraAudio},
                        {u"auxiliary_channel"_s, PluginType::auxchannel},
                        {u"fastcodeProject"_s, PluginType::unknown}, {u""_s, PluginType::unknown}};
  for (const auto& c : cases) {
    EXPECT_EQ(PluginTypeUtils::getPluginType(c.name), c.type) << c.name.toStdString();
  }
}

TEST(PluginTypeUtilsTest, ControlKindIndexes) {
  const std::pair<int, int> ctrl[] = {{20, 0}, {-1, 0}, {1, 0}, {0, 0}, {3, 1},
                                      {4, 2},  {5, 2},  {17, 5}, {19, 0}};
  for (const auto& [type, expected] : ctrl) {
    EXPECT_EQ(PluginTypeUtils::getCtrlTypeIndex(type), expected) << type;
  }
  const std::pair<int, PluginType> back[] = {{2, PluginType::cmd},      {5, PluginType::usbip},
                                             {19, PluginType::desktop}, {3, PluginType::desktop},
                                             {1, PluginType::file},     {0, PluginType::desktop}};
  for (const auto& [index, expected] : back) {
    EXPECT_EQ(PluginTypeUtils::getPluginTypeByCtrlIndex(index), expected) << index;
  }
}

TEST(PluginTypesTest, IndexesAndNativeKinds) {
  EXPECT_EQ(static_cast<int>(PluginType::usbip), 17);
  EXPECT_EQ(static_cast<int>(PluginState::captureStopped), 16);
  EXPECT_EQ(nativePluginKind(PluginType::auxchannel), 16);
  EXPECT_EQ(nativePluginKind(PluginType::chatAudio), 12);
  EXPECT_EQ(nativePluginKind(PluginType::unknown), 1);
  EXPECT_EQ(static_cast<int>(ConnectControlType::connectFastcodeUsbip), 5);
}

TEST(PluginTypesTest, TextForms) {
  EXPECT_EQ(toString(PluginType::desktop), u"PluginType.desktop"_s);
  EXPECT_EQ(toString(PluginState::waitFirstFrame), u"PluginState.waitFirstFrame"_s);
  EXPECT_EQ(toString(PluginState::init), u"PluginState.init"_s);
  EXPECT_EQ(toString(ConnectControlType::connectNull), u"ConnectControlType.connectNull"_s);
  EXPECT_EQ(toString(PluginItemType::powerOff), u"PluginItemType.powerOff"_s);
  EXPECT_EQ(toString(VNUIEventType::remote_file_transfercancel), u"VNUIEventType.remote_file_transfercancel"_s);
  EXPECT_EQ(toString(VNMouseType::x2), u"VNMouseType.x2"_s);
  EXPECT_EQ(toString(ChannelCondition::channelDownload), u"ChannelCondition.channelDownload"_s);
  EXPECT_EQ((PluginInstance{u"a"_s, 3}).toString(), u"PluginInstance(instanceId: a, seq: 3)"_s);
}

TEST(PluginErrorTest, DerivedCodeAndText) {
  const PluginError none(PluginErrorType::pluginConnectFail);
  EXPECT_EQ(none.errCode(), -30000);
  EXPECT_EQ(none.errMsg(), QString());
  const PluginError coded(PluginErrorType::pluginDisConnectFail, 12);
  EXPECT_EQ(coded.errCode(), 12);
  EXPECT_EQ(coded.errMsg(), u"12"_s);
  const PluginError express(PluginErrorType::expressLoginFail, 12, busyExpressError());
  EXPECT_EQ(express.errCode(), 40001);
  EXPECT_EQ(express.errMsg(), u"busy"_s);
  EXPECT_EQ(none.toString(), u"PluginError(type: PluginErrorType.pluginConnectFail, errCode: -30000, errMsg: )"_s);
}

TEST(PluginItemTest, SortOrderAndSupport) {
  std::vector<PluginItemType> items = {PluginItemType::camera, PluginItemType::file, PluginItemType::control};
  std::sort(items.begin(), items.end(),
            [](PluginItemType a, PluginItemType b) { return sortOrder(a) < sortOrder(b); });
  EXPECT_EQ(items, (std::vector<PluginItemType>{PluginItemType::control, PluginItemType::file,
                                                PluginItemType::camera}));
  EXPECT_EQ(usageAction(PluginItemType::rdp), u"设备列表_远程RDP"_s);
  EXPECT_FALSE(usageAction(PluginItemType::ssh).has_value());

  const auto onlyDesktop = [](PluginType type) { return type == PluginType::desktop; };
  PluginItemModel model;
  model.type = PluginItemType::control;
  EXPECT_TRUE(model.isSupportPlugin(onlyDesktop));
  model.type = PluginItemType::watch;
  EXPECT_FALSE(model.isSupportPlugin(onlyDesktop));
  model.type = PluginItemType::extendScreen;
  EXPECT_TRUE(model.isSupportPlugin({}));
  model.type = PluginItemType::restart;
  EXPECT_FALSE(model.isSupportPlugin([](PluginType) { return true; }));
}

}  // namespace
