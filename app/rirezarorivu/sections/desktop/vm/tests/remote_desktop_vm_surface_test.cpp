// The view model's drawing surface against the stand-in core and the view plug-in's native side:
// binding, the refresh chain, release, sizing and following the display.

#include <QtCore/QDir>
#include <QtGui/QImage>

#include "texture_view.h"
#include "vm_fixture.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;
using vn::plugins::uikit_texture::CreateTextureAnswer;

namespace {

class SurfaceTest : public VmTest {};

// The picture of `widget` under the build folder's screens, for looking at side by side.
QImage photograph(QWidget& widget, const QString& name) {
  const QImage picture = widget.grab().toImage();
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  picture.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + name + u".png"_s);
  return picture;
}

// The stand-in's test picture is red on its left half and blue on its right.
void expectStandinPicture(const QImage& picture, const QRect& area) {
  ASSERT_FALSE(picture.isNull());
  const QColor left = picture.pixelColor(area.left() + area.width() / 4, area.center().y());
  const QColor right = picture.pixelColor(area.left() + area.width() * 3 / 4, area.center().y());
  EXPECT_GT(left.red(), 200);
  EXPECT_LT(left.blue(), 50);
  EXPECT_GT(right.blue(), 200);
  EXPECT_LT(right.red(), 50);
}

TEST_F(SurfaceTest, TwoIdTextureBindsItsViewShowsTheCorePictureAndIsReleasedAsTexture) {
  auto connector = connectDesktop(u"S1"_s);
  ASSERT_TRUE(connector);
  const qint64 pid = *connector->_pluginId();
  const qint64 mark = harness().mark();
  auto vm = makeVm(u"S1"_s);
  ASSERT_GT(vm->textureId, 0);
  ASSERT_GT(vm->nativeViewId, 0);
  EXPECT_NE(vm->textureId, vm->nativeViewId);
  const QString view = QString::number(vm->nativeViewId);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_bind_view"_s), (QList<QJsonArray>{QJsonArray{pid, view, 0}}));

  // The harness paints the core's picture through the texture.
  TextureView harnessView(vm->textureId, window.get());
  harnessView.setGeometry(0, 0, 640, 360);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vn::toolkit::TextureRegistry::frame(vm->textureId).isNull(); }));
  expectStandinPicture(photograph(*window, u"RemoteDesktopVmBoundFit"_s), QRect(0, 0, 640, 360));

  // A bound surface stays: a second refresh makes nothing.
  awaitTask(vm->refreshTexture());
  EXPECT_EQ(pluginCalls(u"createTexture"_s).size(), 1);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_bind_view"_s).size(), 1);

  const qint64 texture = vm->textureId;
  const qint64 releaseMark = harness().mark();
  awaitTask(vm->releaseTexture());
  EXPECT_EQ(harness().argsOf(releaseMark, u"control_desktop_unbind_view"_s),
            (QList<QJsonArray>{QJsonArray{pid, view, 1, 0}}));
  EXPECT_EQ(pluginCalls(u"releaseTexture"_s), (QVariantList{QVariantMap{{u"viewid"_s, texture}}}));
  EXPECT_TRUE(pluginCalls(u"releaseNativeView"_s).isEmpty());
  EXPECT_EQ(vm->textureId, -1);
  EXPECT_EQ(vm->nativeViewId, -1);
  window->hide();
}

TEST_F(SurfaceTest, AnswerShapesDecideTheIdsAndWhatIsBound) {
  struct Row {
    CreateTextureAnswer answer;
    bool bound;
    bool sameIds;
  };
  const Row rows[] = {{CreateTextureAnswer::nothing, false, true},
                      {CreateTextureAnswer::one, true, true},
                      {CreateTextureAnswer::two, true, false}};
  int n = 0;
  for (const Row& row : rows) {
    const QString id = u"SA"_s + QString::number(n++);
    auto connector = connectDesktop(id);
    vn::plugins::uikit_texture::setCreateTextureAnswer(row.answer);
    const qint64 mark = harness().mark();
    auto vm = makeVm(id);
    EXPECT_EQ(!harness().argsOf(mark, u"control_desktop_bind_view"_s).isEmpty(), row.bound) << n;
    EXPECT_EQ(vm->textureId == vm->nativeViewId, row.sameIds) << n;
    if (!row.bound) {
      EXPECT_EQ(vm->textureId, -1);
    }
    // A texture is always given back as a texture.
    vn::plugins::uikit_texture::clearCalls();
    awaitTask(vm->releaseTexture());
    EXPECT_EQ(pluginCalls(u"releaseTexture"_s).size(), row.bound ? 1 : 0) << n;
    EXPECT_TRUE(pluginCalls(u"releaseNativeView"_s).isEmpty());
  }
}

TEST_F(SurfaceTest, RefreshesRunInTurnAndAFailingOneReleasesAndLetsTheNextRun) {
  auto connector = connectDesktop(u"S2"_s);
  auto vm = makeVm(u"S2"_s);
  awaitTask(vm->releaseTexture());
  log.clear();

  QCoro::Task<> first = vm->refreshTexture();
  QCoro::Task<> second = vm->refreshTexture();
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  const QStringList lines = log.matching(u"refreshTexture "_s);
  ASSERT_EQ(lines.size(), 4) << lines.join(u"\n"_s).toStdString();
  const QString bound = QString::number(vm->nativeViewId);
  EXPECT_TRUE(lines[0].contains(u"refreshTexture start viewId=-1,textureId=-1"_s));
  EXPECT_TRUE(lines[1].contains(u"refreshTexture end viewId="_s + bound));
  EXPECT_TRUE(lines[2].contains(u"refreshTexture start viewId="_s + bound));
  EXPECT_TRUE(lines[3].contains(u"refreshTexture end viewId="_s + bound));
  // The second found the first's surface bound and made none of its own (the start-up made one).
  EXPECT_EQ(pluginCalls(u"createTexture"_s).size(), 2);

  awaitTask(vm->releaseTexture());
  vn::plugins::uikit_texture::setCreateTextureAnswer(CreateTextureAnswer::fail);
  log.clear();
  awaitTask(vm->refreshTexture());
  EXPECT_TRUE(log.contains(u"refreshTexture catch err "_s));
  EXPECT_TRUE(log.contains(u"refreshTexture end viewId=-1,textureId=-1"_s));
  vn::plugins::uikit_texture::setCreateTextureAnswer(CreateTextureAnswer::two);
  awaitTask(vm->refreshTexture());
  EXPECT_GT(vm->nativeViewId, 0);
}

TEST_F(SurfaceTest, WithoutPluginIdTheRefreshStopsWithItsLine) {
  auto vm = makeVm(u"nobody"_s);
  log.clear();
  awaitTask(vm->refreshTexture());
  EXPECT_TRUE(log.contains(u"refreshTexture error no pluginid viewId=-1,textureId=-1 _disposed=false"_s));
  EXPECT_TRUE(pluginCalls(u"createTexture"_s).isEmpty());
}

TEST_F(SurfaceTest, FollowDisplaySendsNewMetricsOnceAndSkipsTheSame) {
  auto connector = connectDesktop(u"S3"_s);
  const qint64 pid = *connector->_pluginId();
  auto vm = makeVm(u"S3"_s);
  vm->propertyData.currentDisplayWithControl = true;
  vm->propertyData.currentFps = FPSType::fps60;
  vm->propertyData.currentRotation = BoxRotation::ninety;
  awaitTask(tabs->setFullScreenAndRebuildRebuildMenu(true));
  vmServices->ratio = 1.25;
  const qint64 mark = harness().mark();
  awaitTask(vm->onScreenSizeChanged(QSizeF(2560, 1440)));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_followdisplayex"_s),
            (QList<QJsonArray>{QJsonArray{pid, 1, 2560, 1440, 1, 60, 125}}));
  log.clear();
  awaitTask(vm->onScreenSizeChanged(QSizeF(2560, 1440)));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_followdisplayex"_s).size(), 1);
  EXPECT_TRUE(log.contains(
      u"[remote_desktop_vm_refresh] [onScreenSizeChanged] skip re-apply, same metrics 2560x1440@1.25"_s));
}

}  // namespace

namespace {

TEST_F(SurfaceTest, NativeViewThatAnswersNothingIsBoundAsMinusTwoAndReleasedAsNativeView) {
  auto connector = connectDesktop(u"N1"_s);
  const qint64 pid = *connector->_pluginId();
  auto vm = makeVm(u"N1"_s);
  awaitTask(vm->releaseTexture());
  vm->isSupportNativeView = true;
  vm->propertyData.currentRenderMode = RenderMode::d3D;
  vn::plugins::uikit_texture::clearCalls();
  const qint64 mark = harness().mark();
  awaitTask(vm->refreshTexture());
  EXPECT_EQ(vm->nativeViewId, -2);
  EXPECT_EQ(vm->textureId, -1);
  EXPECT_EQ(pluginCalls(u"createNativeView"_s).size(), 1);
  EXPECT_EQ(pluginCalls(u"setTitle"_s).size(), 1);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_bind_view"_s), (QList<QJsonArray>{QJsonArray{pid, u"-2"_s, 0}}));
  awaitTask(vm->releaseTexture());
  EXPECT_EQ(pluginCalls(u"releaseNativeView"_s), (QVariantList{QVariantMap{{u"viewid"_s, qint64(-2)}}}));
  EXPECT_TRUE(pluginCalls(u"releaseTexture"_s).isEmpty());
}

TEST_F(SurfaceTest, AFailedRefreshLeavesFullScreenOnlyForAnEmptySeamlessPath) {
  struct Row {
    std::optional<QString> path;
    QList<bool> fullScreenCalls;
  };
  const Row rows[] = {{std::nullopt, {}}, {u""_s, {false}}, {u"C:/app.exe"_s, {}}};
  int n = 0;
  for (const Row& row : rows) {
    const QString id = u"FS"_s + QString::number(n++);
    connectDesktop(id);
    auto vm = makeVm(id);
    awaitTask(vm->releaseTexture());
    vm->seamlessPath = row.path;
    vmServices->fullScreenCalls.clear();
    vn::plugins::uikit_texture::setCreateTextureAnswer(CreateTextureAnswer::fail);
    awaitTask(vm->refreshTexture());
    EXPECT_EQ(vmServices->fullScreenCalls, row.fullScreenCalls) << n;
    vn::plugins::uikit_texture::setCreateTextureAnswer(CreateTextureAnswer::two);
  }
}

TEST_F(SurfaceTest, TheShownTabCapturesAndAHiddenOneStops) {
  auto connector = connectDesktop(u"T1"_s);
  const qint64 pid = *connector->_pluginId();
  TabVisibilityNotifier notifier;
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"T1"_s;
  arguments.multipleTabController = tabs;
  arguments.tabVisibilityNotifier = &notifier;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
  const qint64 mark = harness().mark();
  notifier.onTabShow();
  notifier.onTabHide();
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_capture"_s),
            (QList<QJsonArray>{QJsonArray{pid, 1, 0}, QJsonArray{pid, 0, 0}}));
  vm->dispose();
  notifier.onTabShow();
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_capture"_s).size(), 2);
}

// A recording goes on filming the remote screen while its tab is in the background: hiding the
// tab leaves the capture on, and it stops once the tab is hidden with nothing recording.
TEST_F(SurfaceTest, AHiddenTabKeepsCapturingWhileItsSessionRecords) {
  auto connector = connectDesktop(u"T2"_s);
  const qint64 pid = *connector->_pluginId();
  TabVisibilityNotifier notifier;
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"T2"_s;
  arguments.multipleTabController = tabs;
  arguments.tabVisibilityNotifier = &notifier;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
  const qint64 mark = harness().mark();
  vm->isRecording = true;
  notifier.onTabShow();
  notifier.onTabHide();
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_capture"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  vm->isRecording = false;
  notifier.onTabShow();
  notifier.onTabHide();
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_capture"_s),
            (QList<QJsonArray>{QJsonArray{pid, 1, 0}, QJsonArray{pid, 1, 0}, QJsonArray{pid, 0, 0}}));
}

}  // namespace
