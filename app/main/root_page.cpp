#include "root_page.h"

#include <QtWidgets/QVBoxLayout>

#include "app_helper.h"
#include "global.h"
#include "nabbit_manager.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "vn_unknown_page.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

RootPage::PageBuilder& indexPageBuilder() {
  static RootPage::PageBuilder builder;
  return builder;
}

}  // namespace

void RootPage::setIndexPageBuilder(PageBuilder builder) { indexPageBuilder() = std::move(builder); }

RootPage::RootPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"rootPage"_s);
  if (AppHelper::hooks().initTrayManager) AppHelper::hooks().initTrayManager();
  const PageBuilder build = indexPageBuilder() ? indexPageBuilder() : [](QWidget* owner) -> QWidget* {
    return new VNUnknownPage(owner);
  };
  _homeDelegate = new PexaRouterDelegate({std::make_shared<PexaNormalPage>(build, u"/index"_s)},
                                         u"homeDelegate"_s, this);
  Global::setHomeRouterDelegate(_homeDelegate);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_homeDelegate->build(this));
  // Not awaited: the page does not wait for the local servers.
  if (AppHelper::hooks().initServers) AppHelper::hooks().initServers();
}

RootPage::~RootPage() {
  if (AppHelper::hooks().uninitServers) AppHelper::hooks().uninitServers();
  NabbitManager::share().dispose();
  if (Global::homeRouterDelegate() == _homeDelegate) Global::setHomeRouterDelegate(nullptr);
}

}  // namespace vn::app
