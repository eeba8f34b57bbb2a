// The host detail panel of a Windows host, a KVM host's Settings tab, the device editor over the
// panel with the note limit and with a MAC error, the take-over bar of a controlled host with its
// menu open, and the power-on stick dialog at 42 %, not detected and bound, for the screen test.
// VN_HOST_WIDGETS_STATE picks the look: "light" or "dark". Prints one JSON line with where each
// part was drawn and what it says.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <cstdio>

#include "detect_bootstick_dialog.h"
#include "device_detail_base_widget.h"
#include "device_detail_widget.h"
#include "device_edit_widget.h"
#include "dialog/pexa_alert_dialog.h"
#include "host_account_source.h"
#include "host_detail_setting_widget.h"
#include "host_detail_view_model_extension.h"
#include "host_detail_widget.h"
#include "host_test_support.h"
#include "host_widget_parts_p.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "plugins_device_takeover_widget.h"
#include "pop_menu/pexa_button_pop_menu.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "screen/scene_text_entry.h"
#include "theme_utils.h"
#include "time_source.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

QJsonObject textOf(const QLabel* label, const QWidget* window) {
  QJsonObject entry = areaOf(label, window);
  entry.insert(u"text"_s, label->text());
  return entry;
}

QJsonObject panelReport(const HostDetailWidget& panel, const QWidget& window) {
  QJsonObject report = areaOf(&panel, &window);
  QJsonArray tabs;
  for (int i = 0; i < panel.tabBar()->count(); ++i) {
    QJsonObject tab{{u"text"_s, panel.tabBar()->tabText(i)}};
    const QRect area = panel.tabBar()->tabRect(i).translated(panel.tabBar()->mapTo(&window, QPoint(0, 0)));
    tab.insert(u"x"_s, area.x());
    tab.insert(u"y"_s, area.y());
    tab.insert(u"w"_s, area.width());
    tab.insert(u"h"_s, area.height());
    tabs.append(tab);
  }
  report.insert(u"tabs"_s, tabs);
  report.insert(u"current"_s, panel.currentTab());
  QJsonArray cards;
  const QWidget* page = panel.currentTab() == 1 ? panel.settingsPage() : panel.detailsPage();
  if (page != nullptr) {
    for (auto* card : page->findChildren<DeviceDetailCardItemWidget*>()) {
      if (!card->isVisible()) continue;
      // The edit view slid over the details hides the cards under it.
      cards.append(vn::test::sceneTextEntry(card, &window, QString(card->label() + u'=' + card->value())));
    }
  }
  report.insert(u"cards"_s, cards);
  if (panel.settingsPage() != nullptr && panel.currentTab() == 1) {
    if (const auto* hint = panel.settingsPage()->findChild<HostDetailSettingWidget*>()) {
      QJsonObject entry = areaOf(hint->hint(), &window);
      entry.insert(u"text"_s, hint->hint()->text());
      report.insert(u"hint"_s, entry);
    }
  }
  if (const DeviceEditWidget* editor = panel.editor(); editor != nullptr && panel.editView()->isVisible()) {
    QJsonObject entry = areaOf(panel.editView(), &window);
    entry.insert(u"title"_s, textOf(editor->titleLabel(), &window));
    entry.insert(u"error"_s, textOf(editor->errorLabel(), &window));
    entry.insert(u"text"_s, editor->text());
    QJsonObject save = areaOf(editor->saveButton(), &window);
    save.insert(u"text"_s, editor->saveButton()->text());
    entry.insert(u"save"_s, save);
    report.insert(u"editor"_s, entry);
  }
  return report;
}

QJsonObject stickReport(const DetectBootStickDialog& dialog, const QWidget& window) {
  QJsonObject report = areaOf(dialog.card(), &window);
  report.insert(u"first"_s, textOf(dialog.content()->firstLine(), &window));
  report.insert(u"second"_s, textOf(dialog.content()->secondLine(), &window));
  report.insert(u"warning"_s, dialog.content()->showsWarning());
  QJsonArray buttons;
  for (auto* button : dialog.card()->findChildren<QWidget*>()) {
    if (QLatin1StringView(button->metaObject()->className()) != "PexaButton"_L1 || !button->isVisible()) continue;
    buttons.append(areaOf(button, &window));
  }
  report.insert(u"buttons"_s, buttons);
  return report;
}

std::shared_ptr<VNHost> host(const QString& id, const QCborMap& info, const QCborMap& state = {}) {
  QCborMap map{{u"remote_id"_s, id}, {u"info"_s, info}};
  if (!state.isEmpty()) map.insert(u"state"_s, state);
  return VNHost::fromRemotesJson(map);
}

TakeOverRemotedUserData controller(QString account, QString client, qint64 userId, QString cn, QString pc) {
  TakeOverRemotedUserData data;
  data.remoteId = u"900"_s;
  data.fastCode = u"111222333"_s;
  data.clientId = std::move(client);
  data.ccAccount = std::move(account);
  data.ccUserid = userId;
  data.cn = std::move(cn);
  data.pcName = std::move(pc);
  return data;
}

QWidget* column(QWidget* parent, int width, int height) {
  auto* box = new QWidget(parent);
  box->setFixedSize(width, height);
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const bool dark = qEnvironmentVariable("VN_HOST_WIDGETS_STATE") == u"dark"_s;
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clock(time);
  host_test::AccountScope account;
  account.source->userId = u"55"_s;
  DeviceDetailWidget::hooks().bindDevicelist = [] { return true; };
  DeviceDetailWidget::hooks().canEditRemark = [](const std::shared_ptr<VNHost>&, bool) { return true; };
  HostDetailWidget::hooks().kvmSupportWakeUp = [](QString) -> QCoro::Task<bool> { co_return true; };
  HostDetailWidget::hooks().macAddress = [](std::shared_ptr<VNHost>, QString, OperateMethod) -> QCoro::Task<bool> {
    co_return true;
  };
  DeviceTakeoverWidget::hooks().getRemotedUsers =
      [](std::shared_ptr<VNHost>) -> QCoro::Task<DeviceTakeoverWidget::Hooks::RemotedUsers> {
    DeviceTakeoverWidget::Hooks::RemotedUsers users{
        true, QList{controller(u"alice"_s, u"c1"_s, 7, u"Shanghai"_s, u"alice-pc"_s),
                    controller(u"alice"_s, u"c1"_s, 7, u"Shanghai"_s, u"alice-pc"_s),
                    controller(u"bob"_s, u"c2"_s, 55, QString(), u"my desk"_s)}};
    co_return users;
  };
  DeviceTakeoverWidget::hooks().setChannelChangeListener = [](std::shared_ptr<IChannelChangeListener>) {};
  DeviceTakeoverWidget::hooks().clientId = [] { return u"own-client"_s; };
  DeviceTakeoverWidget::hooks().ownUserId = [] { return u"55"_s; };
  DetectBootStickWidget::hooks().addListener = [](std::shared_ptr<IVNRPCMsgListener>) {};
  DetectBootStickWidget::hooks().removeListener = [](const IVNRPCMsgListener*) {};
  DetectBootStickWidget::hooks().setWakeupStatus = [] {};

  QWidget window;
  window.setWindowTitle(u"vn-host-widgets-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, dark ? QColor(0xE5, 0xE6, 0xEB) : QColor(0x1D, 0x21, 0x29));
  palette.setColor(QPalette::Base, dark ? QColor(0x23, 0x23, 0x26) : QColor(Qt::white));
  palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
  palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
  window.setPalette(palette);
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(24);

  QCborMap reported{{u"name"_s, u"studio"_s},         {u"description"_s, u"front desk"_s},
                    {u"os"_s, u"windows"_s},          {u"os_name"_s, u"Windows 11 Pro"_s},
                    {u"cpu"_s, u"Core i7-12700"_s},    {u"memory"_s, u"32 GB"_s},
                    {u"video_controller"_s, u"UNKNOW"_s}};
  QCborMap online{{u"state"_s, true}, {u"ip"_s, u"10.0.0.77"_s}, {u"osname"_s, QCborMap{{u"platform"_s, u"windows"_s}}}};
  auto studio = host(u"77"_s, reported, online);
  studio->_mac = u"a4-bb-6d-01-02-0f"_s;
  const auto panelAt = [&window, grid](std::shared_ptr<VNHost> shown, int at) {
    HostDetailWidget::Options options;
    options.host = std::move(shown);
    auto* panel = new HostDetailWidget(std::move(options), &window);
    panel->setFixedSize(300, 470);
    grid->addWidget(panel, 0, at, Qt::AlignTop | Qt::AlignLeft);
    return panel;
  };
  HostDetailWidget* details = panelAt(studio, 0);
  auto kvm = host(u"88"_s, {{u"name"_s, u"rack kvm"_s}, {u"os"_s, u"pexakvm"_s}, {u"kvm_mac_address"_s, u"AA:BB:CC:00:11:22"_s}});
  HostDetailWidget* settings = panelAt(kvm, 1);
  settings->selectTab(1);
  HostDetailWidget* noteEditor = panelAt(host(u"78"_s, reported, online), 2);
  for (const HostDetailItemViewModel& row : noteEditor->topList()) {
    if (row.valueType == HostDetailItemValueType::description) noteEditor->_handleDeviceDetailTab(row);
  }
  noteEditor->finishSlide();
  HostDetailWidget* macEditor = panelAt(host(u"89"_s, {{u"name"_s, u"kvm 2"_s}, {u"os"_s, u"pexakvm"_s}}), 3);
  macEditor->selectTab(1);
  macEditor->_handleMacSetupTab(getMacTopList(*macEditor->host()).first());
  macEditor->finishSlide();
  macEditor->editor()->input()->lineEdit()->insert(u"aa:bb"_s);

  // The bar lies over the host's last screen image.
  QWidget* preview = column(&window, 280, 190);
  preview->setAutoFillBackground(true);
  QPalette image = preview->palette();
  image.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
  preview->setPalette(image);
  auto controlled = host(u"900"_s, {{u"name"_s, u"office"_s}, {u"fastcode"_s, u"111222333"_s}},
                         {{u"state"_s, true}, {u"fastcode"_s, u"111222333"_s}});
  controlled->statusCode = VNHost::kExitSpecifyRemoteBit;
  controlled->isConnected = true;
  auto* bar = new DeviceTakeoverWidget(controlled, preview);
  bar->setGeometry(0, 0, 280, DeviceTakeoverWidget::kHeight);
  grid->addWidget(preview, 1, 0, Qt::AlignTop | Qt::AlignLeft);

  // Three dialogs on the one clock: ended without a stick, at 42 %, and bound.
  const auto stickAt = [&window, grid](int at) {
    auto* dialog = new DetectBootStickDialog(&window);
    dialog->setFixedSize(380, 220);
    grid->addWidget(dialog, 1, at, Qt::AlignTop | Qt::AlignLeft);
    return dialog;
  };
  DetectBootStickDialog* missing = stickAt(2);
  time->advance(10100);
  DetectBootStickDialog* waiting = stickAt(1);
  time->advance(4200);
  DetectBootStickDialog* bound = stickAt(3);
  bound->onServiceMessage(1043, {0, u"5"_s, 0});
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(2, 1);

  window.resize(1560, 960);
  window.show();
  QTimer::singleShot(400, &window, [bar] { bar->toggleMenu(); });
  QTimer::singleShot(900, &window, [&] {
    QJsonObject report{{u"details"_s, panelReport(*details, window)},   {u"settings"_s, panelReport(*settings, window)},
                       {u"noteEditor"_s, panelReport(*noteEditor, window)}, {u"macEditor"_s, panelReport(*macEditor, window)},
                       {u"waiting"_s, stickReport(*waiting, window)},       {u"missing"_s, stickReport(*missing, window)},
                       {u"bound"_s, stickReport(*bound, window)}};
    QJsonObject takeover = areaOf(bar, &window);
    takeover.insert(u"text"_s, textOf(bar->textLabel(), &window));
    takeover.insert(u"menuOpen"_s, bar->isMenuOpen());
    takeover.insert(u"dropAll"_s, bar->dropAllButton()->isVisible());
    QJsonArray rows;
    if (PexaButtonPopMenu* menu = PexaButtonPopMenuMgr::menu(); menu != nullptr && menu->isVisible()) {
      takeover.insert(u"menu"_s, areaOf(menu, &window));
      for (const PexaButtonPopMenuItem& item : bar->menuItems()) rows.append(QString(item.title + item.desc));
    }
    takeover.insert(u"items"_s, rows);
    report.insert(u"takeover"_s, takeover);
    const QByteArray line = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
  });
  return application.exec();
}
