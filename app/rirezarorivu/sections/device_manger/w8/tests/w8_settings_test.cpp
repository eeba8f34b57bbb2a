/*
 * Pins down the rules behind the box's settings and layout without opening a window: how stored
 * values become enum choices, which setters emit changed, and how the surface size follows from
 * the window and the picture. Each test builds its own W8DesktopVM or W8DevInfo, so nothing
 * carries over from one test to the next. The layout tests first put the picture size and the
 * full-screen flag into the model, then call refreshSurfaceViewSize, which works from them and
 * writes the surface size and the scrollbar flag back into the same model.
 */
#include <QtTest/QSignalSpy>
#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include "qstring_print.h"
#include "w8_bubble_menu_vm.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;

// A stored number selects its choice by value and by type: 1 and 1.0 both count as one, while the
// text "1" and the bool true do not. Quality falls back differently from the others: 0 gives 1080
// and the remaining rows give 720, so an unset value reads as 720 although a new model starts at
// 1080.
TEST(W8SettingsTest, ReadRulesFollowTheStoredNumbers) {
  struct Row {
    QVariant stored;
    bool flag;
    VideoDrawType fit;
    VideoColorType color;
    VideoQualityType quality;
  };
  const QList<Row> rows = {
      {1, true, VideoDrawType::origin, VideoColorType::best, VideoQualityType::quality_720},
      {1.0, true, VideoDrawType::origin, VideoColorType::best, VideoQualityType::quality_720},
      {0, false, VideoDrawType::auto_, VideoColorType::normal, VideoQualityType::quality_1080},
      {2, false, VideoDrawType::auto_, VideoColorType::normal, VideoQualityType::quality_720},
      {u"1"_s, false, VideoDrawType::auto_, VideoColorType::normal, VideoQualityType::quality_720},
      {true, false, VideoDrawType::auto_, VideoColorType::normal, VideoQualityType::quality_720},
      {QVariant(), false, VideoDrawType::auto_, VideoColorType::normal, VideoQualityType::quality_720},
  };
  for (const Row& row : rows) {
    // The type name is part of the trace because 1, 1.0 and the text "1" all print as 1.
    SCOPED_TRACE(QString(row.stored.toString() + u" "_s + QString::fromLatin1(row.stored.typeName())).toStdString());
    EXPECT_EQ(W8DesktopVM::readFlag(row.stored), row.flag);
    EXPECT_EQ(W8DesktopVM::readFitMode(row.stored), row.fit);
    EXPECT_EQ(W8DesktopVM::readColorType(row.stored), row.color);
    EXPECT_EQ(W8DesktopVM::readQualityType(row.stored), row.quality);
  }
}

TEST(W8SettingsTest, StartValuesAndTextForms) {
  W8DesktopVM vm;
  EXPECT_FALSE(vm.configLoaded);
  EXPECT_TRUE(vm.checkW8Exist);
  EXPECT_EQ(vm.videoColorType, VideoColorType::best);
  EXPECT_EQ(vm.videoQualityType, VideoQualityType::quality_1080);
  EXPECT_EQ(vm.widgetTextureId(), -1);
  EXPECT_EQ(toString(VideoDrawType::auto_), u"VideoDrawType.auto"_s);
  EXPECT_EQ(toString(VideoColorType::normal), u"VideoColorType.normal"_s);
  EXPECT_EQ(toString(VideoQualityType::quality_720), u"VideoQualityType.quality_720"_s);
}

// The count runs 0 for the start size, 1 for the first new size and still 1 for its repeat, 2 for
// the picture size, and 3 for the first setShowScrollbars(true). The full-screen and texture calls
// pass the start values, so they add nothing.
TEST(W8SettingsTest, SizesNotifyOnlyOnChange) {
  W8DesktopVM vm;
  QSignalSpy spy(&vm, &W8DesktopVM::changed);
  vm.setSurfaceViewSize(QSizeF(0, 0));
  EXPECT_EQ(spy.count(), 0);
  vm.setSurfaceViewSize(QSizeF(1223.11, 688));
  vm.setSurfaceViewSize(QSizeF(1223.11, 688));
  EXPECT_EQ(spy.count(), 1);
  vm.setVideoSourceSize(QSizeF(1920, 1080));
  vm.setBigVideoFullScreen(false);
  vm.setWidgetTextureId(-1);
  vm.setShowScrollbars(true);
  vm.setShowScrollbars(true);
  EXPECT_EQ(spy.count(), 3);
}

TEST(W8SettingsTest, MenuAnchorText) {
  EXPECT_EQ(W8DesktopVM::readAnchor(uR"({"xPointScale":0.25,"yPointScale":0.5})"_s), (BubbleAnchorPointScale{0.25, 0.5}));
  EXPECT_EQ(W8DesktopVM::readAnchor(u"not json"_s), (BubbleAnchorPointScale{0, 0}));
  EXPECT_EQ(W8DesktopVM::readAnchor(u"[1,2]"_s), (BubbleAnchorPointScale{0, 0}));
}

TEST(W8SettingsTest, NoVideoPictureByLanguage) {
  EXPECT_EQ(w8NoVideoPng(u"zh_CN"_s), u"assets/images/w8_novideo.png"_s);
  EXPECT_EQ(w8NoVideoPng(u"zh-TW"_s), u"assets/images/w8_novideo_zh_TW.png"_s);
  EXPECT_EQ(w8NoVideoPng(u"en"_s), u"assets/images/w8_novideo_en.png"_s);
  EXPECT_EQ(w8NoVideoPng(u"de"_s), u"assets/images/w8_novideo_en.png"_s);
}

// The result says whether a field changed, and one call emits a single signal however many fields
// it fills. A two-entry list leaves the signal status and the version at their start values.
TEST(W8DevInfoTest, UpdateFromListTakesWhatIsThere) {
  W8DevInfo info;
  QSignalSpy spy(&info, &W8DevInfo::changed);
  EXPECT_FALSE(info.updateFromList({}));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(info.updateFromList({u"Lab box"_s, u"SN1"_s}));
  EXPECT_EQ(info.deviceName, u"Lab box"_s);
  EXPECT_EQ(info.sn, u"SN1"_s);
  EXPECT_EQ(info.hdmiStatus, u"0"_s);
  EXPECT_EQ(info.hwVersion, u"1.0.0"_s);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_FALSE(info.updateFromList({u"Lab box"_s, u"SN1"_s}));
  EXPECT_TRUE(info.updateFromList({u"Lab box"_s, u"SN1"_s, u"1"_s, u"1.0.3"_s, u"0"_s}));
  EXPECT_EQ(info.hdmiStatus, u"1"_s);
  EXPECT_EQ(info.hwVersion, u"1.0.3"_s);
  EXPECT_EQ(spy.count(), 2);
}

TEST(W8WidgetMgrTest, ValidIds) {
  for (const QString& id : {QString(), u"-1"_s, u"0"_s}) EXPECT_FALSE(W8WidgetMgr::isValidId(id)) << id.toStdString();
  EXPECT_TRUE(W8WidgetMgr::isValidId(u"7"_s));
}

// The area is the width less the left and right paddings, and the height less 32 for the title bar
// unless full screen. For 1280 x 720 that is 1280 x 688, and a 1920 x 1080 picture scales by 688 /
// 1080 to 1223.11 x 688. The 5 and 5 passed after the side paddings take nothing off the height.
TEST(W8SurfaceSizeTest, FitsOrKeepsThePicture) {
  struct Row {
    const char* name;
    VideoDrawType mode;
    QSizeF source;
    double width, height, left, right;
    bool fullScreen;
    QSizeF surface;
    bool scrollbars;
  };
  const QList<Row> rows = {
      {"auto scales into the area below the title bar", VideoDrawType::auto_, {1920, 1080}, 1280, 720, 0, 0, false,
       {688.0 * 1920 / 1080, 688}, false},
      {"auto full screen has no title bar", VideoDrawType::auto_, {1920, 1080}, 1280, 720, 0, 0, true, {1280, 720}, false},
      {"paddings narrow the area", VideoDrawType::auto_, {1920, 1080}, 1300, 752, 10, 10, false, {1280, 720}, false},
      {"origin larger than the area scrolls", VideoDrawType::origin, {1920, 1080}, 1280, 720, 0, 0, false, {1920, 1080}, true},
      {"origin one pixel over counts as a fit", VideoDrawType::origin, {1281, 689}, 1280, 720, 0, 0, false, {1280, 688}, false},
      {"origin smaller than the area", VideoDrawType::origin, {1280, 720}, 1920, 1112, 0, 0, false, {1280, 720}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    W8DesktopVM vm;
    vm.setBigVideoFullScreen(row.fullScreen);
    vm.setVideoSourceSize(row.source);
    refreshSurfaceViewSize(row.mode, row.width, row.height, row.left, row.right, 5, 5, vm);
    EXPECT_NEAR(vm.surfaceViewSize().width(), row.surface.width(), 0.01);
    EXPECT_NEAR(vm.surfaceViewSize().height(), row.surface.height(), 0.01);
    EXPECT_EQ(vm.showScrollbars(), row.scrollbars);
  }
  EXPECT_NEAR(688.0 * 1920 / 1080, 1223.11, 0.01);
}

TEST(W8SurfaceSizeTest, NothingWithoutASizeOrAPicture) {
  W8DesktopVM vm;
  refreshSurfaceViewSize(VideoDrawType::auto_, 1280, 720, 0, 0, 0, 0, vm);  // no picture yet
  EXPECT_EQ(vm.surfaceViewSize(), QSizeF(0, 0));
  vm.setVideoSourceSize(QSizeF(1920, 1080));
  refreshSurfaceViewSize(VideoDrawType::auto_, 0, 720, 0, 0, 0, 0, vm);
  refreshSurfaceViewSize(VideoDrawType::auto_, 1280, 0, 0, 0, 0, 0, vm);
  EXPECT_EQ(vm.surfaceViewSize(), QSizeF(0, 0));
  // Set beforehand so that the last check shows the refresh clearing the flag.
  vm.setShowScrollbars(true);
  // The area would be 10 - 40 = -30 wide and 20 - 32 = -12 high.
  refreshSurfaceViewSize(VideoDrawType::auto_, 10, 20, 20, 20, 0, 0, vm);  // no room: scale falls back to 1
  EXPECT_EQ(vm.surfaceViewSize(), QSizeF(1920, 1080));
  EXPECT_FALSE(vm.showScrollbars());
}
