#include "pexa_navigation_view_model.h"

#include "api_manager.h"
#include "app_config_provider.h"
#include "app_localizations.h"
#include "l10n.h"


NavigationConditions NavigationConditions::current() {
  NavigationConditions conditions;
  conditions.international = ApiManager::isOverseas();
  conditions.showNabbit = AppConfigProvider::isShowNabbitPage() && !conditions.international;
  conditions.showTarvelMCP = AppConfigProvider::isShowTarvelMCPPage();
  conditions.showPexaVorn = AppConfigProvider::isShowPexaVornPage() && !conditions.international;
  return conditions;
}

namespace {

struct MainEntry {
  DestinationHandlerType type;
  QString longLabel;
  QString shortLabel;
  int codePoint;
  bool offered;
  bool divider;
};

QList<MainEntry> mainEntries(const NavigationConditions& c) {
  const AppLocalizations& t = l10n();
  return {
      {DestinationHandlerType::home, t.searchRemoteHelp(), t.assistance(), 0xE734, true, false},
      // The device-list caption is the heading of the device page's group list as well.
      {DestinationHandlerType::device, t.pureTabDevice(), t.pureTabDevice(), 0xE69B, true, false},
      {DestinationHandlerType::hardware, t.hardware(), t.hardware(), 0xE695, true, false},
      {DestinationHandlerType::projection, t.projection(), t.projection(), 0xE7B6, true, false},
      {DestinationHandlerType::toolkit, t.toolkit(), t.toolkit(), 0xE69C, !c.international, false},
      {DestinationHandlerType::nabbit, t.nabbit(), t.nabbit(), 0xE7C0, c.showNabbit, false},
      {DestinationHandlerType::tarvelMCP, t.tarvelMCP(), t.mcp(), 0xE7E4, c.showTarvelMCP, true},
      {DestinationHandlerType::pexaActivityVorn, t.pexa(), t.pexa(), 0xE7A7, c.showPexaVorn, false},
      {DestinationHandlerType::navigationProfile, t.profile(), t.profile(), 0xE6ED, c.international, false},
  };
}

PexaNavigationDestinationModel model(DestinationHandlerType type, const QString& label, int codePoint,
                                     bool divider, std::optional<QString> tooltip) {
  PexaNavigationDestinationModel m;
  m.icon = PexaIconData(codePoint);
  m.selectedIcon = m.icon;
  m.label = label;
  m.handlerType = type;
  m.showDivider = divider;
  m.tooltip = std::move(tooltip);
  return m;
}

}  // namespace

QList<PexaNavigationDestinationModel> PexaNavigationViewModel::drawerDestinations() {
  return drawerDestinations(NavigationConditions::current());
}

QList<PexaNavigationDestinationModel> PexaNavigationViewModel::drawerDestinations(const NavigationConditions& c) {
  QList<PexaNavigationDestinationModel> list;
  for (const MainEntry& e : mainEntries(c)) {
    if (e.offered) list.append(model(e.type, e.longLabel, e.codePoint, e.divider, std::nullopt));
  }
  return list;
}

QList<PexaNavigationDestinationModel> PexaNavigationViewModel::pureDestinations() {
  return pureDestinations(NavigationConditions::current());
}

QList<PexaNavigationDestinationModel> PexaNavigationViewModel::pureDestinations(const NavigationConditions& c) {
  QList<PexaNavigationDestinationModel> list;
  for (const MainEntry& e : mainEntries(c)) {
    if (e.offered) list.append(model(e.type, e.shortLabel, e.codePoint, e.divider, e.longLabel));
  }
  return list;
}

QList<PexaNavigationDestinationModel> PexaNavigationViewModel::trailingDestinations() {
  return trailingDestinations(NavigationConditions::current());
}

QList<PexaNavigationDestinationModel> PexaNavigationViewModel::trailingDestinations(const NavigationConditions& c) {
  const AppLocalizations& t = l10n();
  QList<PexaNavigationDestinationModel> list;
  list.append(model(DestinationHandlerType::newVersionFound, t.newVersionFound(), 0xE765, false, t.newVersionFound()));
  if (!c.international) {
    list.append(model(DestinationHandlerType::enterprise, t.downloadEntVersion(), 0xE6B4, false, t.downloadEntVersion()));
  }
  list.append(model(DestinationHandlerType::setup, t.tabSetup(), 0xE69A, false, t.setting()));
  return list;
}
