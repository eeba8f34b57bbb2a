// vn-camera-scene: the camera window on the stand-in core's moving test picture, in the state
// that VN_CAMERA_SCENE_STATE names: "upright", "quarter" (one rotate tap), "mirrored", "menu"
// (the toolbar's menu open with the clarity sub-menu), "recording" (the recording icon in the
// bar) or "toast" (a screenshot saved, its toast showing). For the screen test; prints one JSON
// line with where the parts lie once the state stands.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <functional>
#include <vector>

#include "camera_vm.h"
#include "localization_scope.h"
#include "pexa_bubble_menu.h"
#include "plugin_manager.h"
#include "plugin_mgr_fixture.h"
#include "remote_camera_page.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "standin_harness.h"
#include "uikit_texture_native.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject cameraSceneRect(const QWidget* root, const QWidget* widget) {
  const QPoint origin = widget->mapTo(root, QPoint(0, 0));
  return QJsonObject{{u"x"_s, origin.x()}, {u"y"_s, origin.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

std::shared_ptr<BubbleMenuItemModel> tap(BubbleMenuTapType type) {
  auto item = std::make_shared<BubbleMenuItemModel>();
  item->tapType = type;
  return item;
}

// The shown label whose text is `text`, in any top-level window.
QWidget* shownText(const QString& text) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QWidget* child : top->findChildren<QWidget*>()) {
      if (!child->isVisible()) continue;
      const QVariant value = child->property("text");
      if (value.isValid() && value.toString() == text) return child;
    }
  }
  return nullptr;
}

QWidget* shownNamed(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QWidget* child : top->findChildren<QWidget*>(name)) {
      if (child->isVisible()) return child;
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString state = qEnvironmentVariable("VN_CAMERA_SCENE_STATE", u"upright"_s);
  QTemporaryDir folder;

  vn::test::StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<vn::test::FakePluginMgrServices>();
  services->answerOnSuccess = vn::test::desktopAnswer();
  VnPluginMgrServices::install(services);
  // The scene's session folder is its own.
  RemoteCameraVMServices::instance().sessionFolder = [&folder]() -> QCoro::Task<QString> {
    QString path = folder.path();
    co_return path;
  };
  const QString remoteId = u"100000001"_s;
  {
    auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}, {u"os"_s, u"linux"_s}});
    QCoro::Task<int> connecting = VNPluginMgr::share().connect(host, PluginType::camera);
    Q_UNUSED(connecting)
  }
  vn::test::StandinHarness::waitFor([&] { return VNPluginMgr::share().cameraInterface(remoteId) != nullptr; }, 10000);

  QWidget window;
  window.setWindowTitle(u"vn-camera-scene"_s);
  window.resize(960, 600);
  vn::plugins::uikit_texture::install(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The connect screen's start: the camera list opens the first camera, whose size it keeps.
  const std::shared_ptr<CameraVM> connectVM = CameraVM::create(remoteId);
  vn::test::StandinHarness::waitFor(
      [&] { return VNPluginMgr::share().state(PluginType::camera, remoteId) == PluginState::success; }, 10000);
  connectVM->onReceiveCameraList();
  vn::test::StandinHarness::waitFor([&] { return connectVM->imageWidth() == 640; }, 10000);
  auto* page = new RemoteCameraPage(remoteId, {}, connectVM, &window);
  layout->addWidget(page);
  window.show();
  RemoteCameraVM& vm = *page->viewModel();

  auto always = [] { return true; };
  std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps;
  steps.push_back({[&] { return vm.isInitDone() && page->pictureArea()->paintedFrames() > 2; }, [] {}});
  if (state == u"quarter"_s) steps.push_back({always, [&] { vm.handlingTapEvents(tap(BubbleMenuTapType::rotateScreen)); }});
  if (state == u"mirrored"_s) {
    // The screenshot of a mirrored view is the mirrored picture.
    steps.push_back({always, [&] { vm.handlingTapEvents(tap(BubbleMenuTapType::mirrorScreen)); }});
    steps.push_back({always, [&] { vm.handlingTapEvents(tap(BubbleMenuTapType::screenShot)); }});
    steps.push_back({[&] { return !QDir(folder.path()).entryList(QDir::Files).isEmpty(); }, [] {}});
  }
  if (state == u"recording"_s) {
    steps.push_back({always, [&] { vm.handlingTapEvents(tap(BubbleMenuTapType::recordVideo)); }});
    steps.push_back({[&] { return vm.isRecording() && page->toolbar()->iconCell(1) != nullptr; }, [] {}});
  }
  if (state == u"toast"_s) {
    steps.push_back({always, [&] { vm.handlingTapEvents(tap(BubbleMenuTapType::screenShot)); }});
    steps.push_back({[] { return shownNamed(u"cameraSavedToast"_s) != nullptr; }, [] {}});
  }
  if (state == u"menu"_s) {
    steps.push_back({[&] { return page->toolbar()->iconCell(0) != nullptr; },
                     [&] { QTest::mouseClick(page->toolbar()->iconCell(0), Qt::LeftButton); }});
    steps.push_back({[] { return shownText(u"Clarity"_s) != nullptr; },
                     [] {
                       QWidget* clarity = shownText(u"Clarity"_s);
                       QTest::mouseMove(clarity, clarity->rect().center());
                       QEnterEvent enter(clarity->rect().center(), clarity->mapToGlobal(clarity->rect().center()),
                                         clarity->mapToGlobal(clarity->rect().center()));
                       QCoreApplication::sendEvent(clarity->parentWidget(), &enter);
                     }});
  }
  size_t next = 0;
  bool reported = false;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (reported) return;
    if (next < steps.size()) {
      if (!steps[next].first()) return;
      steps[next].second();
      ++next;
      return;
    }
    reported = true;
    QTimer::singleShot(800, [&] {
      QJsonObject line{{u"state"_s, state},
                       {u"picture"_s, cameraSceneRect(&window, page->pictureArea())},
                       {u"rotation"_s, vm.rotation()},
                       {u"mirror"_s, vm.isMirror()},
                       {u"recording"_s, vm.isRecording()},
                       {u"textureId"_s, vm.textureId()},
                       {u"imageWidth"_s, vm.imageWidth()},
                       {u"imageHeight"_s, vm.imageHeight()}};
      if (QWidget* cell = page->toolbar()->iconCell(1)) line.insert(u"recordingIcon"_s, cameraSceneRect(&window, cell));
      if (QWidget* bar = page->toolbar()->expandBar()) line.insert(u"bar"_s, cameraSceneRect(&window, bar));
      if (QWidget* sd = shownText(u"SD"_s)) line.insert(u"sd"_s, cameraSceneRect(sd->window(), sd));
      if (QWidget* toast = shownNamed(u"cameraSavedToast"_s)) {
        line.insert(u"toast"_s, cameraSceneRect(toast->window(), toast));
        line.insert(u"toastText"_s, toast->property("text").toString());
      }
      const QStringList saved = QDir(folder.path()).entryList(QDir::Files);
      line.insert(u"saved"_s, QJsonArray::fromStringList(saved));
      if (!saved.isEmpty()) {
        const QImage shot(QDir(folder.path()).filePath(saved.first()));
        line.insert(u"savedSize"_s, QJsonArray{shot.width(), shot.height()});
        if (!shot.isNull()) {
          line.insert(u"savedLeft"_s, qint64(shot.pixel(4, shot.height() / 6)));
          line.insert(u"savedRight"_s, qint64(shot.pixel(shot.width() - 5, shot.height() / 6)));
        }
      }
      std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
  });
  ticker.start(50);
  return application.exec();
}
