// Where a session window opens and how it follows the remote picture: the default size and
// position from the last session, the minimum sizes, the fitting of the window to the picture,
// the phone window's turn and the saved position.

#include "remote_desktop_vm_init_window.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

RdPropertyData lastWindow(double w, double h, double imageW, double imageH) {
  RdPropertyData properties;
  properties.lastWindowWidth = w;
  properties.lastWindowHeight = h;
  properties.lastImageWidth = imageW;
  properties.lastImageHeight = imageH;
  return properties;
}

TEST(RemoteDesktopInitWindowTest, DefaultSizeComesFromTheLastWindowOrTheMonitor) {
  struct Row {
    const char* name;
    RdPropertyData properties;
    bool mobile;
    std::optional<QSizeF> host;
    QSizeF monitor;
    double ratio;
    QSizeF size;
    QPointF offset;
  };
  const Row rows[] = {
      {"saved, width limits", lastWindow(1200, 800, 1920, 1080), false, std::nullopt, {2560, 1440}, 2.0,
       {1200, 707}, {0, 46.5}},
      {"saved phone, height limits", lastWindow(1200, 800, 1080, 2340), true, std::nullopt, {}, 1.0,
       {280 + 1080 * (768.0 / 2340), 800}, {0, 0}},
      {"saved, height limits", lastWindow(1600, 800, 1920, 1080), false, std::nullopt, {}, 1.0,
       {1920 * (768.0 / 1080), 800}, {(1600 - 1920 * (768.0 / 1080)) / 2, 0}},
      {"first session", RdPropertyData(), false, QSizeF(1920, 1080), {2560, 1440}, 1.5,
       {1920 * (928.0 / 1080) / 1.5, 640}, {0, 0}},
      {"portrait monitor", RdPropertyData(), false, std::nullopt, {1080, 1920}, 1.0, {720, 405}, {0, 0}},
  };
  for (const Row& row : rows) {
    const auto result =
        RemoteDesktopInitWindow::getDefaultWindowsSize(row.host, row.ratio, row.mobile, row.properties, row.monitor);
    ASSERT_TRUE(result) << row.name;
    EXPECT_NEAR(result->Size.width(), row.size.width(), 0.01) << row.name;
    EXPECT_NEAR(result->Size.height(), row.size.height(), 0.01) << row.name;
    EXPECT_NEAR(result->Offset.x(), row.offset.x(), 0.01) << row.name;
    EXPECT_NEAR(result->Offset.y(), row.offset.y(), 0.01) << row.name;
  }
  EXPECT_NEAR(RemoteDesktopInitWindow::getDefaultWindowsSize(QSizeF(1920, 1080), 1.5, false, RdPropertyData(),
                                                             {2560, 1440})->Size.width(),
              1099.9, 0.05);
  // Without a saved window and without a monitor there is no size.
  EXPECT_FALSE(RemoteDesktopInitWindow::getDefaultWindowsSize(std::nullopt, 1.0, false, RdPropertyData(), {}));
  // A saved entry of the shown remote screen wins over the last window.
  RdPropertyData perScreen = lastWindow(1200, 800, 1920, 1080);
  perScreen.lastScreenIndexWindowsSize.insert(0, LastScreenIndexWindowsSize{1000, 600, 1920, 1080});
  const QSizeF fromEntry = RemoteDesktopInitWindow::getDefaultWindowsSize(std::nullopt, 1.0, false, perScreen, {})->Size;
  EXPECT_NEAR(fromEntry.width(), 1000, 1e-9);
  EXPECT_NEAR(fromEntry.height(), 594.5, 1e-9);
}

TEST(RemoteDesktopInitWindowTest, SavedPositionStaysOnTheMonitorAndAboveItsDock) {
  RdPropertyData properties = lastWindow(1200, 800, 1920, 1080);
  properties.lastDeviceWidth = 1920;
  properties.lastDeviceHeight = 1080;
  properties.lastWindowsScale = 1;
  properties.lastWindowsGlobalOffsetX = 2900;
  properties.lastWindowsGlobalOffsetY = 400;
  properties.lastWindowsOffsetX = 980;  // past the right edge: 980 + 1200 > 1920
  properties.lastWindowsOffsetY = 400;  // 400 + 46.5 + 707 > 1080 - 48
  const auto position =
      RemoteDesktopInitWindow::getDefaultWindowsOffset(std::nullopt, 1.0, false, properties, {}, 48);
  ASSERT_TRUE(position);
  EXPECT_NEAR(position->x(), 2900 - (980 - 720), 1e-9);
  EXPECT_NEAR(position->y(), 400 + (1080 - 707 - 48 - 400), 1e-9);
  // Inside the monitor the offset of the shrunk window applies.
  properties.lastWindowsOffsetX = 100;
  properties.lastWindowsOffsetY = 100;
  properties.lastWindowsGlobalOffsetX = 100;
  properties.lastWindowsGlobalOffsetY = 100;
  EXPECT_EQ(*RemoteDesktopInitWindow::getDefaultWindowsOffset(std::nullopt, 1.0, false, properties, {}, 48),
            QPointF(100, 146.5));
  // Without the saved monitor there is no position.
  properties.lastDeviceWidth = 0;
  EXPECT_FALSE(RemoteDesktopInitWindow::getDefaultWindowsOffset(std::nullopt, 1.0, false, properties, {}, 48));
}

TEST(RemoteDesktopInitWindowTest, MinimumSizesKeepThePictureAspectAboveTheTitleBar) {
  const auto min = [](double w, double h, double ratio, bool mobile) {
    return RemoteDesktopInitWindow::minSizeInDesktop(w, h, ratio, mobile);
  };
  EXPECT_NEAR(min(1920, 1080, 1, false).width(), 533.3333, 1e-3);
  EXPECT_NEAR(min(1920, 1080, 1, false).height(), 332, 1e-9);
  EXPECT_NEAR(min(1080, 1920, 1, false).width(), 300, 1e-9);
  EXPECT_NEAR(min(1080, 1920, 1, false).height(), 565.3333, 1e-3);
  EXPECT_NEAR(min(0, 0, 2, false).width(), 1066.6667, 1e-3);
  EXPECT_NEAR(min(0, 0, 2, false).height(), 664, 1e-9);
  EXPECT_EQ(min(1920, 1080, 1.25, true), QSizeF(840, 742.5));
  EXPECT_EQ(RemoteDesktopInitWindow::mobileMinSize(false, lastWindow(0, 0, 0, 0), 1.25), std::nullopt);
  RdPropertyData wasPhone;
  wasPhone.lastIsRemoteMobile = true;
  EXPECT_EQ(RemoteDesktopInitWindow::mobileMinSize(false, wasPhone, 1.25), QSizeF(840, 742.5));
}

class WindowSizeTest : public VmTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> fittedVm(double imageW, double imageH, double winW, double winH) {
    auto vm = makeVm(u"WS"_s);
    // A session window with split screen on: the image size getters read the stored size.
    vm->propertyData.splitScreenEnable = true;
    vm->remoteImageWidth = int(imageW);
    vm->remoteImageHeight = int(imageH);
    vm->bubbleMenuData.screenWidth = winW;
    vm->bubbleMenuData.screenHeight = winH;
    vmServices->frames.clear();
    vmServices->minSizes.clear();
    vmServices->windowCalls.clear();
    vmServices->aspectLocks.clear();
    log.clear();
    return vm;
  }
};

TEST_F(WindowSizeTest, TheWindowFollowsThePictureKeepingItsCentre) {
  auto vm = fittedVm(1920, 1080, 1000, 800);
  // The window layer answers in physical pixels; at ratio 1 they are the logical ones.
  vmServices->frame = QVariantMap{{u"relX"_s, 40}, {u"relY"_s, 60}, {u"width"_s, 1000}, {u"height"_s, 800}};
  EXPECT_TRUE(awaitTask(vm->warpWindowSize()));
  ASSERT_EQ(vmServices->frames.size(), 1);
  EXPECT_NEAR(vmServices->frames[0].x(), 40, 1e-9);
  EXPECT_NEAR(vmServices->frames[0].y(), 60 + 102.75, 1e-9);
  EXPECT_NEAR(vmServices->frames[0].width(), 1000, 1e-9);
  EXPECT_NEAR(vmServices->frames[0].height(), 594.5, 1e-9);
  EXPECT_EQ(vmServices->minSizes.size(), 1);

  // A window that already fits within two pixels is left alone, with a warning.
  vm->bubbleMenuData.screenHeight = 596;
  vmServices->frames.clear();
  EXPECT_TRUE(awaitTask(vm->warpWindowSize()));
  EXPECT_TRUE(vmServices->frames.isEmpty());
  EXPECT_EQ(log.matching(u"warning:[remote_desktop_vm_refresh] [warpWindowSize] no resize needed - resizeHeight:"_s).size(), 1)
      << log.lines().join(u"\n"_s).toStdString();

  // A tall picture: the width follows, the minimum width bounds it.
  auto tall = fittedVm(1080, 1920, 1000, 532);
  vmServices->frame = QVariantMap{{u"relX"_s, 0}, {u"relY"_s, 0}};
  EXPECT_TRUE(awaitTask(tall->warpWindowSize()));
  ASSERT_EQ(vmServices->frames.size(), 1);
  EXPECT_NEAR(vmServices->frames[0].width(), 300, 1e-9);
  EXPECT_NEAR(vmServices->frames[0].x(), 350, 1e-9);
  EXPECT_NEAR(vmServices->frames[0].height(), 532, 1e-9);
}

TEST_F(WindowSizeTest, NoFittingWithoutAWindowInFullScreenOrMaximised) {
  auto vm = fittedVm(1920, 1080, 1000, 800);
  vmServices->maximized = true;
  EXPECT_FALSE(awaitTask(vm->warpWindowSize()));
  vmServices->maximized = false;
  awaitTask(tabs->setFullScreenAndRebuildRebuildMenu(true));
  EXPECT_FALSE(awaitTask(vm->warpWindowSize()));
  awaitTask(tabs->setFullScreenAndRebuildRebuildMenu(false));
  vmServices->windowId = std::nullopt;
  EXPECT_FALSE(awaitTask(vm->warpWindowSize()));
  EXPECT_TRUE(vmServices->frames.isEmpty());
  // The image size is still taken in.
  EXPECT_EQ(vm->remoteImageWidth, 1920);
}

TEST_F(WindowSizeTest, AFreshReadingOfTheFrameIsDividedByTheRatio) {
  auto vm = fittedVm(1920, 1080, 10, 10);
  vmServices->frame = QVariantMap{{u"relX"_s, 0}, {u"relY"_s, 0}, {u"width"_s, 1000}, {u"height"_s, 800}};
  EXPECT_TRUE(awaitTask(vm->warpWindowSize(true)));
  ASSERT_EQ(vmServices->frames.size(), 1);
  EXPECT_NEAR(vmServices->frames[0].height(), 594.5, 1e-9);
  EXPECT_TRUE(log.contains(u"[remote_desktop_vm_refresh] [warpWindowSize] resize info - resizeWidth:"_s));
}

TEST_F(WindowSizeTest, APhoneTurnedToLandscapeExchangesTheWindowBody) {
  auto vm = fittedVm(1080, 1920, 600, 1000);
  vmServices->frame = QVariantMap{{u"relX"_s, 10}, {u"relY"_s, 20}};
  awaitTask(vm->exchangeMobileWindowsSize(1920, 1080));
  ASSERT_EQ(vmServices->frames.size(), 1);
  // Not a phone here: no side bar; the body's sides trade places under the title bar.
  EXPECT_EQ(vmServices->frames[0], QRectF(10, 20, 1000 - 32, 600 + 32));
  // A window already in the new orientation stays.
  vmServices->frames.clear();
  vm->bubbleMenuData.screenWidth = 1000;
  vm->bubbleMenuData.screenHeight = 600;
  awaitTask(vm->exchangeMobileWindowsSize(1920, 1080));
  EXPECT_TRUE(vmServices->frames.isEmpty());
}

TEST_F(WindowSizeTest, StartUpFitsAndCentresUnlessASavedPlaceOrASecondTabSaysOtherwise) {
  auto vm = fittedVm(1920, 1080, 1000, 800);
  vmServices->frame = QVariantMap{{u"relX"_s, 0}, {u"relY"_s, 0}};
  awaitTask(vm->initWindowSizeByDisplay());
  EXPECT_EQ(vmServices->frames.size(), 1);
  EXPECT_TRUE(vmServices->windowCalls.contains(u"center:3"_s));
  EXPECT_TRUE(vmServices->windowCalls.contains(u"draggable:3:on"_s));
  EXPECT_TRUE(vmServices->windowCalls.contains(u"show:3"_s));

  // A saved place for the host: still fitted, not centred.
  vmServices->windowCalls.clear();
  vmServices->frames.clear();
  vm->propertyData.lastWindowWidth = 1000;
  vm->propertyData.lastWindowHeight = 800;
  vm->propertyData.lastWindowsOffsetX = 30;
  vm->propertyData.lastWindowsOffsetY = 40;
  awaitTask(vm->initWindowSizeByDisplay());
  EXPECT_EQ(vmServices->frames.size(), 1);
  EXPECT_FALSE(vmServices->windowCalls.contains(u"center:3"_s));

  // Two tabs: no fitting, minimum or aspect lock.
  tabs->addTab(u"tab-2"_s, u"second"_s);
  vmServices->frames.clear();
  vmServices->minSizes.clear();
  vmServices->aspectLocks.clear();
  awaitTask(vm->initWindowSizeByDisplay());
  EXPECT_TRUE(vmServices->frames.isEmpty());
  EXPECT_TRUE(vmServices->minSizes.isEmpty());
  EXPECT_TRUE(vmServices->aspectLocks.isEmpty());
}

TEST_F(WindowSizeTest, ASplitScreenWindowKeepsTheCascadedFrameItsSessionGaveIt) {
  // Screen 1's window, opened by its session at (230, 130) at the session window's 1200 x 700; the
  // default 1920 x 1080 picture would have it fitted to 1187 wide and, with no saved place, centred.
  auto vm = fittedVm(1920, 1080, 1200, 700);
  vm->isSplitScreenWindow = true;
  vm->propertyData.splitScreenEnable = false;
  vmServices->frame =
      QVariantMap{{u"relX"_s, 230}, {u"relY"_s, 130}, {u"width"_s, 1200}, {u"height"_s, 700}};
  awaitTask(vm->initWindowSizeByDisplay());
  EXPECT_TRUE(vmServices->frames.isEmpty());
  EXPECT_FALSE(vmServices->windowCalls.contains(u"center:3"_s)) << vmServices->windowCalls.join(u" "_s).toStdString();
  EXPECT_TRUE(vmServices->windowCalls.contains(u"show:3"_s));
  EXPECT_EQ(vmServices->minSizes.size(), 1);
  EXPECT_EQ(vmServices->aspectLocks.size(), 1);

  // The host's saved place (the session window's) does not move it either.
  vmServices->windowCalls.clear();
  vm->propertyData.lastWindowWidth = 1000;
  vm->propertyData.lastWindowHeight = 800;
  vm->propertyData.lastWindowsOffsetX = 30;
  vm->propertyData.lastWindowsOffsetY = 40;
  awaitTask(vm->initWindowSizeByDisplay());
  EXPECT_TRUE(vmServices->frames.isEmpty());
  EXPECT_FALSE(vmServices->windowCalls.contains(u"center:3"_s));

  // A later picture of its own still fits it, keeping its centre.
  vm->bubbleMenuData.screenWidth = 1200;
  vm->bubbleMenuData.screenHeight = 700;
  EXPECT_TRUE(awaitTask(vm->warpWindowSize()));
  ASSERT_EQ(vmServices->frames.size(), 1);
  EXPECT_NEAR(vmServices->frames[0].width(), 1920 * (668.0 / 1080), 1e-9);
  EXPECT_NEAR(vmServices->frames[0].x(), 230 + (1200 - 1920 * (668.0 / 1080)) / 2, 1e-9);
  EXPECT_NEAR(vmServices->frames[0].y(), 130, 1e-9);
}

TEST_F(WindowSizeTest, AspectLockFollowsFitModeAndRotation) {
  auto vm = fittedVm(1920, 1080, 1000, 800);
  awaitTask(vm->rotationLock());
  vm->propertyData.currentRotation = BoxRotation::twoSeventy;
  awaitTask(vm->rotationLock());
  vm->propertyData.currentFitMode = DesktopResolutionType::origin;
  awaitTask(vm->rotationLock());
  EXPECT_EQ(vmServices->aspectLocks, (QList<QVariantList>{QVariantList{qint64(3), true, 1920, 1080, 32},
                                                          QVariantList{qint64(3), true, 1080, 1920, 32},
                                                          QVariantList{qint64(3), false, 1080, 1920, 32}}));
}

TEST_F(WindowSizeTest, SavingThePositionRecordsTheFrameAndTheWindowState) {
  auto vm = fittedVm(1920, 1080, 1000, 800);
  vmServices->maximized = true;
  vmServices->frame = QVariantMap{{u"relX"_s, 12}, {u"relY"_s, 34}, {u"x"_s, 1932}, {u"y"_s, 34}};
  const int saves = vmServices->propertySaves;
  EXPECT_TRUE(awaitTask(vm->saveWindowPosition(false)));
  EXPECT_EQ(vm->propertyData.lastWindowsOffsetX, 12);
  EXPECT_EQ(vm->propertyData.lastWindowsOffsetY, 34);
  EXPECT_EQ(vm->propertyData.lastWindowsGlobalOffsetX, 1932);
  EXPECT_TRUE(vm->propertyData.lastIsMax);
  EXPECT_EQ(vm->propertyData.lastWindowsScale, 1.0);
  EXPECT_EQ(vmServices->propertySaves, saves);
  EXPECT_TRUE(log.contains(u"saveWindowPosition x=12,y=34,gx=1932,gy=34"_s));
}

}  // namespace
