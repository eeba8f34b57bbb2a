#include "detail_stack_page_mixin.h"

#include "hardware_runtime_cache.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "wakeup_device_item.h"

DetailStackPageCore::~DetailStackPageCore() { QObject::disconnect(_hideWatch); }

void DetailStackPageCore::initStackPageController(QWidget* page) {
  _page = page;
  if (_controller) delete _controller.data();
  _controller = new vn::kit::KitAnimationController(kStackPageMs, page);
}

void DetailStackPageCore::disposeStackPageController() {
  QObject::disconnect(_hideWatch);
  clearShown();
  if (_stack) _stack->setCurrentPageIndex(-1);
  if (_controller) delete _controller.data();
}

void DetailStackPageCore::initEntryLoading(const std::shared_ptr<const WakeupDeviceItem>& device) {
  if (!device) {
    _entryLoading = false;
    return;
  }
  const bool known = HardwareRuntimeCache::of(device)->online.has_value();
  _entryLoading = !known && device->isEnable;
}

void DetailStackPageCore::rebuildShownStackPage() {
  const int index = shownIndex();
  if (!_stack || index < 0 || _stack->currentPageIndex() != index) return;
  _stack->setCurrentPageIndex(-1);
  _stack->setCurrentPageIndex(index);
}

void DetailStackPageCore::applyShown(bool wasShowing, bool animateWhenExpanded) {
  // A show during a hide wins: the hide's end must not clear the page just shown.
  const bool wasHiding = _hideWatch;
  QObject::disconnect(_hideWatch);
  if (_stack) _stack->setCurrentPageIndex(shownIndex());
  if (!_controller) return;
  const bool dismissed = !_controller->isRunning() && _controller->value() <= 0.0;
  if (dismissed || !wasShowing) {
    _controller->forward();
  } else if (animateWhenExpanded) {
    _controller->setValue(0.0);
    _controller->forward();
  } else if (wasHiding) {
    _controller->forward();
  }
}

void DetailStackPageCore::runHide(std::function<void()> onHidden) {
  QObject::disconnect(_hideWatch);
  auto finish = [this, onHidden = std::move(onHidden)] {
    QObject::disconnect(_hideWatch);
    if (!mounted()) return;
    clearShown();
    if (_stack) _stack->setCurrentPageIndex(-1);
    if (onHidden) onHidden();
  };
  if (!_controller) {
    finish();
    return;
  }
  _controller->reverse();
  if (!_controller->isRunning()) {
    finish();
    return;
  }
  _hideWatch = QObject::connect(_controller, &vn::kit::KitAnimationController::ticked, _controller,
                                [this, finish = std::move(finish)] {
                                  if (_controller->isRunning() || _controller->value() > 0.0) return;
                                  finish();
                                });
}

PexaMultiStackPage* DetailStackPageCore::buildMultiStackPage(QWidget* mainContent, QWidget* parent) {
  PexaMultiStackPage::Options options;
  options.child = mainContent;
  for (auto& build : builderList()) options.stackPageBuilders.append(std::move(build));
  options.currentPageIndex = shownIndex();
  options.controller = _controller;
  _stack = new PexaMultiStackPage(std::move(options), parent);
  return _stack;
}

QCoro::Task<QVariant> DetailSubPageOpenMixin::openDetailSubPage(const QWidget* context, QWidget* subPage,
                                                                bool isPortrait, const QString& routeName,
                                                                const std::function<void()>& landscapeAction) {
  if (!isPortrait) {
    delete subPage;
    if (landscapeAction) landscapeAction();
    co_return QVariant();
  }
  PexaPagePtr page = std::make_shared<PexaMaterialPage>(subPage, routeName);
  QVariant result = co_await PexaRouter::push(context, page);
  co_return result;
}

void PortraitRoutePopMixin::popPortraitSubRoute(const QPointer<QWidget>& context) {
  if (context.isNull()) return;
  PexaRouter::pop(context.data());
}

std::function<void()> PortraitRoutePopMixin::portraitBackAction(QWidget* context) {
  return [guard = QPointer<QWidget>(context)] { popPortraitSubRoute(guard); };
}
