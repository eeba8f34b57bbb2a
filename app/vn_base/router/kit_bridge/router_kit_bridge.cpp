#include "router_kit_bridge.h"

#include "dialog/dialog_route.h"
#include "dialog/modal_bottom_sheet_route.h"
#include "dialog_page.h"
#include "kit_pexa_route.h"
#include "layout/page_route.h"
#include "pexa_kit_router.h"
#include "pexa_custom_page.h"
#include "pexa_material_page.h"
#include "pexa_route.h"

namespace {

// A route is owned by the navigator entry that also holds its page, and goes first, so the
// routes below may keep a reference to their page.

std::unique_ptr<PexaRoute> materialPageRoute(PexaMaterialPage& page) {
  return std::make_unique<KitPexaRoute>(vn::kit::createMaterialPageRoute(
      {.child = [&page](QWidget* parent) { return page.buildChild(parent); }, .opaque = true}));
}

// The page's own transition, 300 ms both ways, opaque, never closed by a barrier tap.
std::unique_ptr<PexaRoute> customPageRoute(PexaCustomPage& page) {
  return std::make_unique<KitPexaRoute>(vn::kit::createCustomPageRoute(
      {.child = [&page](QWidget* parent) { return page.buildChild(parent); }, .opaque = true},
      [&page](QPainter& painter, const QRect& area, const QPixmap& snapshot, double animation) {
        page.paintTransition(painter, area, snapshot, animation);
      }));
}

std::unique_ptr<PexaRoute> dialogRoute(DialogPage& page) {
  // A top inset above 0 gives the title-bar gap route.
  return std::make_unique<KitPexaRoute>(
      vn::kit::createDialogRoute({.builder = [&page](QWidget* context) { return page.buildContent(context); },
                                  .barrierColor = page.barrierColor(),
                                  .barrierDismissible = page.barrierDismissible(),
                                  .barrierTopInset = page.barrierTopInset(),
                                  .name = page.name()}));
}

std::optional<vn::kit::SheetConstraints> sheetConstraints(const std::optional<PexaBoxConstraints>& given) {
  if (!given) return std::nullopt;
  return vn::kit::SheetConstraints{.minWidth = given->minWidth, .maxWidth = given->maxWidth,
                                   .minHeight = given->minHeight, .maxHeight = given->maxHeight};
}

std::unique_ptr<PexaRoute> bottomSheetRoute(ModalBottomSheetPage& page) {
  // The kit's sheet always clips to its own box, so the page's clip behaviour has nothing to choose.
  return std::make_unique<KitPexaRoute>(std::make_unique<vn::kit::ModalBottomSheetRoute>(
      vn::kit::ModalBottomSheetRouteValues{
          .builder = [&page](QWidget* context) { return page.buildContent(context); },
          .backgroundColor = page.backgroundColor(),
          .barrierColor = page.barrierColor(),
          .constraints = sheetConstraints(page.constraints()),
          .isDismissible = page.isDismissible(),
          .isScrollControlled = page.isScrollControlled()}));
}

QWidget* alertDialog(const PexaAlertDialogValues& values, QWidget* parent) {
  return new PexaAlertDialog(RouterKitBridge::alertDialogOptions(values), parent);
}

}  // namespace

void RouterKitBridge::install() {
  // One router for the engine's lifetime; the kit keeps only a pointer to it.
  static PexaKitRouter router;
  vn::kit::KitRouter::install(&router);
  PexaRouteFactories::installMaterialPageRoute(&materialPageRoute);
  PexaRouteFactories::installDialogRoute(&dialogRoute);
  PexaRouteFactories::installBottomSheetRoute(&bottomSheetRoute);
  PexaCustomPage::installRouteFactory(&customPageRoute);
  RouterDialog::installAlertDialog(&alertDialog);
}

PexaAlertDialog::Options RouterKitBridge::alertDialogOptions(const PexaAlertDialogValues& values) {
  PexaAlertDialog::Options options;
  options.context = values.context;
  options.title = values.title;
  options.content = values.content;
  options.showCloseButton = values.showCloseButton;
  options.width = values.width;
  options.height = values.height;
  options.bodyPadding = values.bodyPadding;
  options.cancelText = values.cancelText;
  options.sureText = values.sureText;
  options.cancelCallback = values.onCancel;
  options.sureCallback = values.onSure;
  // Without the caller's close action the glyph closes the page itself.
  options.closeCallback = values.onClose;
  options.centerModalWidget = values.centerModalWidget;
  options.headerWidget = values.headerWidget;
  options.bodyWidget = values.bodyWidget;
  options.footWidget = values.footWidget;
  options.bgColor = values.bgColor;
  options.showCancelBtn = values.showCancelBtn;
  options.showSureBtn = values.showSureBtn;
  options.showDontRemind = values.showDontRemind;
  options.dontRemindText = values.dontRemindText;
  options.dontRemindValue = values.dontRemindValue;
  options.onDontRemindChanged = values.onDontRemindChanged;
  options.isRouterMode = values.isRouterMode;
  options.showHeader = values.showHeader;
  // The button row is the card's footer.
  options.showFooter = values.showButtons;
  return options;
}
