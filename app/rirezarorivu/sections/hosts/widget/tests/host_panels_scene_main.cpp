// host-panels-scene: the host panels on a display of their own, for the screen test. The state
// (VN_HOST_PANELS_STATE) picks what is shown:
//   cables-wide     a W7 host's cable panel in the single-host view
//   cables-compact  the same in the host panel
//   cables-w2       a W2 host on the older protocol (no output box)
//   wakeup          the wake-up panel of a Windows account host without hardware, of this PC,
//                   of a host bound to "Plug-1" with new firmware, and of a partner-ID host
//   poweron         the power-on control on two desktop previews (idle, and waking), as a row
//                   icon, and the power-on password dialog its click opened
// No back end is reached: the cable panels build from the status the host holds and the
// firmware answer is scripted. Prints where each part lies and what it says, as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "cables_info_widget.h"
#include "device_cables_widget.h"
#include "device_wakeup_widget.h"
#include "hardware_setting_loaders.h"
#include "host_account_source.h"
#include "hosts_model_fixture.h"
#include "localization_scope.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "input/pexa_input.h"
#include "panel_link_label.h"
#include "poweron_icon_widget.h"
#include "test_router.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_http_config.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const char kStateVariable[] = "VN_HOST_PANELS_STATE";

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

QJsonObject labelEntry(const QLabel* label, const QWidget* window) {
  QJsonObject entry = areaOf(label, window);
  entry.insert(u"text"_s, label->text());
  entry.insert(u"px"_s, label->font().pixelSize());
  entry.insert(u"color"_s, label->palette().color(QPalette::WindowText).name(QColor::HexArgb));
  return entry;
}

QJsonObject cablesReport(const QWidget& window, const DeviceCablesWidget& panel) {
  QJsonObject report;
  if (const auto* heading = panel.findChild<QLabel*>(u"cablesHeading"_s)) {
    report.insert(u"heading"_s, labelEntry(heading, &window));
  }
  for (const QString& name : {u"cableSection"_s, u"outputSection"_s}) {
    if (const auto* box = panel.findChild<QWidget*>(name)) report.insert(name, areaOf(box, &window));
  }
  for (const QString& name : {u"hostSideRow"_s, u"outputFirstRow"_s, u"outputSecondRow"_s}) {
    const auto* row = panel.findChild<QWidget*>(name);
    if (!row) continue;
    QJsonArray items;
    for (const CablesInfoWidget* item : row->findChildren<CablesInfoWidget*>()) {
      QJsonObject entry = areaOf(item, &window);
      entry.insert(u"text"_s, item->name());
      entry.insert(u"connected"_s, item->isConnected());
      entry.insert(u"px"_s, item->fontPixelSize());
      items.append(entry);
    }
    report.insert(name, items);
  }
  return report;
}

QJsonObject wakeupReport(const QWidget& window, const QList<DeviceWakeupWidget*>& panels) {
  QJsonArray list;
  for (const DeviceWakeupWidget* panel : panels) {
    QJsonObject entry = areaOf(panel, &window);
    QJsonArray labels;
    for (const QLabel* label : panel->findChildren<QLabel*>()) {
      QJsonObject one = labelEntry(label, &window);
      one.insert(u"name"_s, label->objectName());
      labels.append(one);
    }
    entry.insert(u"labels"_s, labels);
    if (const auto* box = panel->findChild<QWidget*>(u"wakeupBox"_s)) entry.insert(u"box"_s, areaOf(box, &window));
    list.append(entry);
  }
  return {{u"panels"_s, list}};
}

// The hardware bound to hosts, by remote id.
class SceneHardware final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override { co_return true; }
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override {
    return items.value(remoteId);
  }
  QHash<QString, std::shared_ptr<WakeupDeviceItem>> items;
};

QJsonObject powerOnReport(const QWidget& window, const QList<PoweronIconWidget*>& controls,
                          const vn::kit::test::TestRouter& router) {
  QJsonArray list;
  for (const PoweronIconWidget* control : controls) {
    QJsonObject entry = areaOf(control, &window);
    QJsonArray labels;
    for (const QLabel* label : control->findChildren<QLabel*>()) labels.append(labelEntry(label, &window));
    entry.insert(u"labels"_s, labels);
    entry.insert(u"iconOnly"_s, control->options().isIconOnly);
    list.append(entry);
  }
  QJsonObject report{{u"controls"_s, list}};
  QWidget* top = router.topWidget();
  if (const auto* dialog = top ? top->findChild<PexaAlertDialog*>() : nullptr) {
    QJsonObject entry = areaOf(dialog, &window);
    entry.insert(u"title"_s, dialog->options().title.value_or(QString()));
    if (const auto* field = dialog->findChild<PexaInput*>()) {
      entry.insert(u"placeholder"_s, field->options().placeholder.value_or(QString()));
      entry.insert(u"password"_s, field->options().isPassword);
      entry.insert(u"field"_s, areaOf(field, &window));
    }
    if (const auto* footer = qobject_cast<PexaAlertDialogFooter*>(dialog->footer())) {
      QJsonArray buttons;
      for (const PexaButton* button : {footer->cancelButton(), footer->sureButton()}) {
        if (!button) continue;
        QJsonObject one = areaOf(button, &window);
        one.insert(u"text"_s, button->options().text);
        buttons.append(one);
      }
      entry.insert(u"buttons"_s, buttons);
    }
    report.insert(u"dialog"_s, entry);
  }
  return report;
}

// A dark stand-in for the desktop preview the text form fills.
QWidget* previewBox(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setAutoFillBackground(true);
  QPalette shade = box->palette();
  shade.setColor(QPalette::Window, QColor(0x1D, 0x21, 0x29));
  box->setPalette(shade);
  box->setFixedSize(280, 150);
  return box;
}

void printOnce(const QJsonObject& report) {
  const QByteArray line = QJsonDocument(report).toJson(QJsonDocument::Compact);
  std::fprintf(stdout, "%s\n", line.constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:1"_s);
  const QString state = qEnvironmentVariable(kStateVariable, u"cables-wide"_s);

  QWidget window;
  window.setWindowTitle(u"vn-host-panels-scene"_s);
  window.setAutoFillBackground(true);
  // The light look whatever the desktop's colour scheme, on the page background.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(16);

  DeviceCablesWidget::setConfigurationLoader(
      [](std::shared_ptr<VNHost> host, bool isWide) -> QCoro::Task<std::optional<CableConfiguration>> {
        co_return CableConfiguration::forHost(*host, isWide);
      });
  std::shared_ptr<VNHost> cableHost;
  if (state == u"cables-w2"_s) {
    cableHost = hosts_test::hardwareHost(u"2000000002"_s, u"pexakvm"_s, u"W2-A"_s);
    hosts_test::setStatus(*cableHost, R"({"version":1,"device":{"hdmiin":1,"typec":0},"network":{}})");
  } else {
    cableHost = hosts_test::hardwareHost(u"2000000001"_s, u"pexaw7"_s);
    hosts_test::setStatus(*cableHost, R"({"version":1,"device":{"hdmiin":1,"hdmiout":1,"usb1":1,
        "usb2":0,"typeb":1,"typec":0},"network":{}})");
  }

  auto hardware = std::make_shared<SceneHardware>();
  host_sources::setHardwareSource(hardware);
  HardwareSettingLoaders::setUpgradeInfoLoader([](QString) -> QCoro::Task<std::optional<PlugUpgradeInfo>> {
    co_return PlugUpgradeInfo::fromJson(
        hosts_test::cborObject(R"({"code":0,"data":{"isupgrade":1,"downloadurl":"https://x/fw","version":"2.0.1"}})"));
  });
  VNHardwareMgr manager;
  QList<DeviceWakeupWidget*> wakeups;
  DeviceCablesWidget* cables = nullptr;
  if (state == u"poweron"_s) {
    // The router is the window: the dialog of a click opens above its bottom page.
    vn::kit::test::TestRouter router;
    router.setWindowTitle(u"vn-host-panels-scene"_s);
    new PexaTheme(&router, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    router.resize(640, 420);
    QWidget* page = router.bottomPage();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* previews = new QHBoxLayout;
    previews->setSpacing(16);
    column->addLayout(previews);
    QList<PoweronIconWidget*> controls;
    for (int i = 0; i < 2; ++i) {
      const QString id = QString::number(2000000021 + i);
      hardware->items.insert(id, std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(
                                     hosts_test::cborObject(R"({"device_id":5,"type":0,"sn":"B5","name":"Box"})"))));
      QWidget* box = previewBox(page);
      auto* inside = new QVBoxLayout(box);
      inside->setContentsMargins(0, 0, 0, 0);
      auto* control = new PoweronIconWidget(
          {.host = hosts_test::hardwareHost(id, u"windows"_s), .isIconOnly = false, .color = Qt::white, .iconSize = 26},
          box);
      inside->addWidget(control);
      if (i == 1) control->_setWakeuping(true);
      controls.append(control);
      previews->addWidget(box);
    }
    previews->addStretch(1);
    const auto needsPassword = hosts_test::hardwareHost(u"2000000023"_s, u"windows"_s);
    needsPassword->wakeupRemoteStatus = QCborMap{{u"need_pwd"_s, true}};
    hardware->items.insert(u"2000000023"_s, hardware->items.value(u"2000000021"_s));
    auto* row = new QHBoxLayout;
    auto* rowText = new QLabel(u"host 2000000023"_s, page);
    row->addWidget(rowText);
    auto* icon = new PoweronIconWidget(
        {.host = needsPassword, .isIconOnly = true, .color = QColor(0x4E, 0x59, 0x69), .iconSize = 16}, page);
    row->addWidget(icon);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    controls.append(icon);
    router.show();
    QTimer::singleShot(200, &router, [icon] { icon->startPowerOn(); });
    QTimer::singleShot(900, &router, [&] { printOnce(powerOnReport(router, controls, router)); });
    const int code = application.exec();
    host_sources::setHardwareSource(nullptr);
    return code;
  }
  if (state == u"wakeup"_s) {
    hardware->items.insert(u"2000000013"_s,
                           std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(hosts_test::cborObject(
                               R"({"device_id":9,"isenable":true,"sn":"P1","name":"Plug-1","description":"Powers the desk computer"})"))));
    const QList<std::shared_ptr<VNHost>> hosts{
        hosts_test::hardwareHost(u"2000000011"_s, u"windows"_s),
        hosts_test::hardwareHost(u"-1"_s, u"windows"_s),
        hosts_test::hardwareHost(u"2000000013"_s, u"windows"_s),
        VNHost::fromRecentFastCodeJson(u"123456789"_s, hosts_test::cborObject(R"({"osname":{"platform":"windows"}})")),
    };
    for (const auto& host : hosts) {
      DeviceWakeupWidget::Options options;
      options.bordered = true;
      auto* panel = new DeviceWakeupWidget(host, options, &manager, &window);
      wakeups.append(panel);
      layout->addWidget(panel);
    }
    window.resize(420, 420);
  } else {
    cables = new DeviceCablesWidget(cableHost, state != u"cables-compact"_s, nullptr, &window);
    layout->addWidget(cables);
    window.resize(state == u"cables-compact"_s ? 400 : 640, 300);
  }
  layout->addStretch(1);
  window.show();
  // Reported once the loads have ended and the window has been laid out.
  QTimer::singleShot(600, &window, [&] {
    if (cables) {
      printOnce(cablesReport(window, *cables));
    } else {
      printOnce(wakeupReport(window, wakeups));
    }
  });
  const int code = application.exec();
  host_sources::setHardwareSource(nullptr);
  return code;
}
