// Host 77's detail panel beside this PC's bound panel, for the screen test. VN_HOST_DETAIL_STATE
// picks the look: "light" or "dark". Prints one JSON line with where each part was drawn.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cstdio>

#include "device_detail_base_widget.h"
#include "device_detail_widget.h"
#include "host_account_source.h"
#include "host_test_support.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "switch/pexa_switch.h"
#include "theme_utils.h"
#include "unattended_switch_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

QJsonObject panelReport(const QWidget& panel, const QWidget& window) {
  QJsonObject report = areaOf(&panel, &window);
  QJsonArray cards;
  for (auto* card : panel.findChildren<DeviceDetailCardItemWidget*>()) {
    QJsonObject entry = areaOf(card, &window);
    entry.insert(u"text"_s, QString(card->label() + u'=' + card->value()));
    cards.append(entry);
  }
  report.insert(u"cards"_s, cards);
  QJsonArray buttons;
  for (auto* button : panel.findChildren<QPushButton*>()) {
    QJsonObject entry = areaOf(button, &window);
    entry.insert(u"text"_s, button->text());
    buttons.append(entry);
  }
  report.insert(u"buttons"_s, buttons);
  if (auto* title = panel.findChild<QLabel*>(u"unattendedTitle"_s)) {
    QJsonObject entry = areaOf(title, &window);
    entry.insert(u"text"_s, title->text());
    report.insert(u"unattendedTitle"_s, entry);
  }
  if (auto* toggle = panel.findChild<PexaSwitch*>()) {
    QJsonObject entry = areaOf(toggle, &window);
    entry.insert(u"on"_s, toggle->options().enabled);
    report.insert(u"switch"_s, entry);
  }
  return report;
}

std::shared_ptr<VNHost> host(const QString& id, const QString& name) {
  QCborMap info;
  info.insert(u"name"_s, name);
  info.insert(u"description"_s, u"front desk"_s);
  QCborMap state;
  state.insert(u"state"_s, true);
  state.insert(u"ip"_s, u"10.0.0.77"_s);
  QCborMap map;
  map.insert(u"remote_id"_s, id);
  map.insert(u"info"_s, info);
  map.insert(u"state"_s, state);
  return VNHost::fromRemotesJson(map);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const bool dark = qEnvironmentVariable("VN_HOST_DETAIL_STATE") == u"dark"_s;
  host_test::AccountScope account;
  account.source->mapEntry = u"55"_s;
  UnattendedSwitchWidget::hooks().value = [] { return true; };
  UnattendedSwitchWidget::hooks().onConfigChanged = [](std::function<void()>) { return std::make_shared<int>(0); };
  DeviceDetailWidget::hooks().bindDevicelist = [] { return true; };
  DeviceDetailWidget::hooks().canEditRemark = [](const std::shared_ptr<VNHost>&, bool) { return true; };

  QWidget window;
  window.setWindowTitle(u"vn-host-detail-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, dark ? QColor(0xE5, 0xE6, 0xEB) : QColor(0x1D, 0x21, 0x29));
  palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
  window.setPalette(palette);
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(24, 24, 24, 24);
  row->setSpacing(48);
  auto* detail = new DeviceDetailWidget(host(u"77"_s, u"studio"_s), false, {}, &window);
  detail->setFixedWidth(360);
  auto* self = new SelfDeviceDetailWidget(host(u"55"_s, u"this desk"_s), &window);
  self->setFixedWidth(360);
  row->addWidget(detail);
  row->addWidget(self);
  row->addStretch(1);
  window.resize(1280, 800);
  window.show();
  QTimer::singleShot(600, &window, [&] {
    const QJsonObject report{{u"detail"_s, panelReport(*detail, window)}, {u"self"_s, panelReport(*self, window)}};
    const QByteArray line = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
  });
  return application.exec();
}
