// host-menus-scene: the host menu of this PC, bound, in All Devices, and the unbind question
// over a device page, in a 1280 x 800 main window in the light theme with English texts, as the
// screen test photographs them. VN_HOST_MENUS_STATE picks "menu" or "unbind". Prints the
// geometry of the menu's rows, or of the dialog's card, its texts, its option and its buttons, as
// one JSON line. What the actions reach outside the host list is a recorder.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <optional>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "device_column_type.h"
#include "device_list_host_secondtap_menus_widget.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "host_second_tap_menu_mgr.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "localization_scope.h"
#include "menu_row_p.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_material_page.h"
#include "pexa_theme.h"
#include "router_kit_bridge.h"
#include "row_services_recorder.h"
#include "theme_utils.h"

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// A device list stand-in under the menu: a few host rows.
QWidget* devicePage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(240, 60, 40, 40);
  for (const QString& name : {u"This PC"_s, u"Office desktop"_s, u"Studio laptop"_s, u"Build server"_s}) {
    column->addWidget(new vn::kit::KitText({.text = name, .style = {.size = 14}}, page));
  }
  column->addStretch(1);
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const bool unbind = qEnvironmentVariable("VN_HOST_MENUS_STATE") == u"unbind"_s;
  host_test::AccountScope account;
  account.source->mapEntry = u"55"_s;
  auto services = std::make_shared<RecordingRowServices>();
  HostRowActionServices::install(services);

  QWidget window;
  window.setWindowTitle(u"vn-host-menus-scene"_s);
  window.setFixedSize(1280, 800);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  RouterKitBridge::install();
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* delegate = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return devicePage(parent); }, u"/device"_s)},
      u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  Global::setHomeRouterDelegate(delegate);
  PexaRootRouter::install(&window, delegate);
  window.show();

  const auto self = rowtest::accountHost(u"55"_s);
  QTimer::singleShot(400, &window, [&window, delegate, self, unbind] {
    if (unbind) {
      static std::optional<QCoro::Task<>> asking;
      asking.emplace(DeviceItemUtils::unbindLocalHost(delegate->context(), self));
      return;
    }
    HostSecondTapMenuOptions options;
    options.context = delegate->context();
    options.globalPosition = window.mapToGlobal(QPoint(300, 90));
    GroupItemModel all;
    all.groupItemType = GroupItemType::all;
    options.group = all;
    options.host = self;
    HostSecondTapMenuMgr::showMenus(std::move(options));
  });

  QTimer::singleShot(1000, &window, [&window, unbind] {
    QJsonObject result;
    if (!unbind) {
      QWidget* surface = HostSecondTapMenuMgr::menuWidget();
      auto* menu = surface != nullptr ? surface->findChild<DeviceListHostSecondtapMenusWidget*>() : nullptr;
      QJsonArray rows;
      if (menu != nullptr) {
        result.insert(u"menu"_s, rectOf(menu, &window));
        for (int i = 0; menu->row(i) != nullptr; ++i) {
          if (menu->row(i)->isVisibleTo(&window)) {
            rows.append(QJsonObject{{u"text"_s, menu->row(i)->title()}, {u"rect"_s, rectOf(menu->row(i), &window)}});
          }
        }
      }
      result.insert(u"rows"_s, rows);
    } else {
      PexaAlertDialog* dialog = nullptr;
      for (PexaAlertDialog* shown : window.findChildren<PexaAlertDialog*>()) {
        if (shown->isVisible()) dialog = shown;
      }
      if (dialog != nullptr) {
        const QRect card = dialog->cardRect();
        const QPoint at = dialog->mapTo(&window, card.topLeft());
        result.insert(u"inner"_s, QJsonObject{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, card.width()},
                                             {u"h"_s, card.height()}});
        QJsonArray texts;
        for (const auto* text : dialog->findChildren<vn::kit::KitText*>()) {
          if (text->isVisibleTo(&window)) texts.append(text->options().text);
        }
        result.insert(u"texts"_s, texts);
        if (const auto* option = dialog->findChild<PexaCheckbox*>()) {
          // A box that takes a label widget of its own reports that label's text.
          QString text = option->options().text.value_or(QString());
          if (text.isEmpty()) {
            if (const auto* label = option->findChild<QLabel*>()) text = label->text();
          }
          result.insert(u"option"_s, QJsonObject{{u"value"_s, option->options().value},
                                                 {u"text"_s, text},
                                                 {u"rect"_s, rectOf(option, &window)}});
        }
        QJsonArray buttons;
        for (const auto* button : dialog->findChildren<PexaButton*>()) {
          if (!button->isVisibleTo(&window)) continue;
          buttons.append(QJsonObject{{u"text"_s, button->options().text}, {u"rect"_s, rectOf(button, &window)}});
        }
        result.insert(u"buttons"_s, buttons);
      }
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
