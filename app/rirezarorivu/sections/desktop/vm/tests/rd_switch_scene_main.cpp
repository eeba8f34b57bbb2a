// rd-switch-scene: a session window of the remote-desktop view model on the stand-in core, as the
// screen test photographs the session switches' own screens. VN_RD_SWITCH_SCENE_STATE:
// "followDialog" (the first-use dialog of follow display), "calibrationDialog" (the first
// calibration of a KVM host with a black border), "privacyToast" (follow display switched on:
// its 350-wide toast), "cloudMappingToast" (the remote answers that download-only cloud mapping is
// on) or "cloudMappingRetryToast" (the remote gives no answer within 2 seconds). Prints the dialog's or the toast's window rectangle and its texts as one
// JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "l10n_locale.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "router_kit_bridge.h"
#include "theme_utils.h"
#include "toast/toast_widget.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

QJsonArray textsOf(const QWidget* widget, const QWidget* window) {
  QJsonArray texts;
  for (const auto* text : widget->findChildren<vn::kit::KitText*>()) {
    if (text->isVisibleTo(window)) texts.append(text->options().text);
  }
  for (const auto* label : widget->findChildren<QLabel*>()) {
    if (label->isVisibleTo(window)) texts.append(label->text());
  }
  for (const auto* button : widget->findChildren<QAbstractButton*>()) {
    if (button->isVisibleTo(window) && !button->text().isEmpty()) texts.append(button->text());
  }
  return texts;
}

// The real window, toast and dialog calls; the measurements and stores of the session window
// answer as a 2560 x 1440 monitor and a main window that keeps nothing.
class SceneServices final : public RemoteDesktopVMServices {
 public:
  QCoro::Task<std::optional<QVariantMap>> fullScreenMetrics(vn::toolkit::MonitorPlacement, QWidget*) override {
    co_return QVariantMap{{u"deviceWidth"_s, 2560}, {u"deviceHeight"_s, 1440}};
  }
  QCoro::Task<std::optional<double>> windowDevicePixelRatio(QWidget*) override { co_return 1.0; }
  std::optional<QString> subWindowId() override { return u"3"_s; }
  void buildRdMenuList(RemoteDesktopVM&) override {}
  QCoro::Task<> savePropertyData(RemoteDesktopVM&, bool) override { co_return; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_SWITCH_SCENE_STATE");
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));

  StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<FakePluginMgrServices>();
  services->answerOnSuccess = desktopAnswer();
  services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
  VnPluginMgrServices::install(services);
  auto vmServices = std::make_shared<FakeVmServices>();
  RemoteDesktopVMServices::install(vmServices);
  vn::plugins::uikit_texture::install(nullptr);

  QWidget window;
  window.setWindowTitle(u"vn-rd-switch-scene"_s);
  window.setFixedSize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  window.setStyleSheet(u"QWidget#sessionBody { background: #2b2f38; }"_s);
  // The session window's router, as its engine installs it, so that the kit's dialogs show.
  RouterKitBridge::install();
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(
                                              [](QWidget* parent) {
                                                auto* body = new QWidget(parent);
                                                body->setObjectName(u"sessionBody"_s);
                                                body->setAttribute(Qt::WA_StyledBackground);
                                                return body;
                                              },
                                              u"/session"_s)},
                                          u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  const QString remoteId = u"SWITCHES"_s;
  const bool kvm = state == u"calibrationDialog"_s;
  const int started = awaitTask(VNPluginMgr::share().connect(makeHost(remoteId), PluginType::desktop, {}));
  const bool connected = started == 0 && StandinHarness::waitFor([&] {
    return VNPluginMgr::share().state(PluginType::desktop, remoteId) == PluginState::success;
  });
  if (kvm) {
    const auto connector = VNPluginMgr::share().desktopInterface(PluginType::desktop, remoteId);
    if (connector) connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, u"pexakvm"_s}};
  }

  RemoteDesktopVM::Arguments arguments;
  QCoreApplication::processEvents();
  QWidget* page = window.findChild<QWidget*>(u"sessionBody"_s);
  arguments.context = page != nullptr ? page : &window;
  arguments.remoteId = remoteId;
  auto vm = RemoteDesktopVM::create(arguments);
  StandinHarness::waitFor([&] { return vm->isStartupDone; });
  RemoteDesktopVMServices::install(std::make_shared<SceneServices>());

  QString name;
  if (state == u"followDialog"_s) {
    name = u"followLocalResolutionDialog"_s;
    vm->propertyData.isFirstEnableDisplayWithControl = true;
    QCoro::Task<> switching = vm->switchResolutionWithControl(true);
  } else if (state == u"calibrationDialog"_s) {
    name = u"blackBorderCalibrationDialog"_s;
    vm->isBlackBorderDetected = true;
    vm->blackBorderRect = QRectF(QPointF(10, 20), QPointF(1910, 1060));
    vm->propertyData.isFirstClickBlackBorder = false;
    vm->calibrateBlackBorderCoordinates(true);
  } else if (state == u"cloudMappingToast"_s) {
    vm->propertyData.cloudStoragePermission = CloudStoragePermissionMode::onlyDownload;
    vm->isCloudStorageOpen = true;
    vm->onNotifyClientCloudDiskRsp(1);
  } else if (state == u"cloudMappingRetryToast"_s) {
    // Switching off needs no temporary account from the back end and waits for the same answer.
    awaitTask(vm->openCloudStorage(false));
  } else {
    vm->propertyData.isFirstEnableDisplayWithControl = false;
    awaitTask(vm->switchResolutionWithControl(true));
  }

  const auto sendReport = [&] {
    QJsonObject report{{u"connected"_s, connected}, {u"kvm"_s, vm->isKvm()}};
    if (!name.isEmpty()) {
      for (PexaAlertDialog* dialog : window.findChildren<PexaAlertDialog*>()) {
        if (dialog->objectName() != name || !dialog->isVisibleTo(&window)) continue;
        report.insert(u"card"_s, rectOf(dialog, &window));
        report.insert(u"texts"_s, textsOf(dialog, &window));
        qsizetype buttons = 0;
        for (const auto* button : dialog->findChildren<PexaButton*>()) buttons += button->isVisibleTo(&window) ? 1 : 0;
        report.insert(u"buttons"_s, buttons);
      }
    } else {
      const QList<ToastWidget*> toasts = window.findChildren<ToastWidget*>();
      if (!toasts.isEmpty()) {
        ToastWidget* toast = toasts.last();
        report.insert(u"card"_s, rectOf(toast, &window));
        report.insert(u"texts"_s, QJsonArray{toast->options().message});
        report.insert(u"width"_s, toast->options().width.value_or(0));
      }
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  };
  if (state == u"cloudMappingRetryToast"_s) {
    // The retry toast shows once the 2 seconds without an answer are over; it is reported as soon
    // as it is there, so a slow machine still photographs it within its 3 seconds.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, sendReport] {
      if (window.findChildren<ToastWidget*>().isEmpty()) return;
      poll->stop();
      QTimer::singleShot(300, &window, sendReport);
    });
    poll->start(50);
  } else {
    QTimer::singleShot(700, &window, sendReport);
  }
  const int code = QApplication::exec();
  vm->dispose();
  return code;
}
