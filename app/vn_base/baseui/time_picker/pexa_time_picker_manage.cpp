/*
 * Keeps at most one time selector popup open for the whole program, held in two function-local
 * statics: the latest options and the open overlay entry. Opening one stores the options, closes
 * the previous popup, works out a place beside the anchor and inserts a new entry. That entry's
 * builder makes the selector and ties its buttons and outside presses to closing. Rebuilding
 * replays the stored options, so it picks up the anchor's present position.
 */
#include "time_picker/pexa_time_picker_manage.h"

#include <memory>

#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "time_picker/pexa_time_selector.h"

namespace {

std::optional<PexaTimePickeManageOptions>& storedOptions() {
  static std::optional<PexaTimePickeManageOptions> options;
  return options;
}

std::unique_ptr<vn::kit::OverlayEntry>& openEntry() {
  static std::unique_ptr<vn::kit::OverlayEntry> entry;
  return entry;
}

// Where the popup's top-left corner goes, in the anchor window's coordinates.
QPointF popupOrigin(const PexaTimePickerManage::Edges& anchor, const TimeSelectorPopupSize& size) {
  // Equals the anchor's centre minus half the popup's width: edges 100 and 200 with a 128 wide
  // popup give 200 - 64 - 50 = 86, so it spans 86 to 214 around 150.
  const double left = anchor.right - size.width / 2 - (anchor.right - anchor.left) / 2;
  const double gap = 10;
  // With a height of 264, an anchor top of 300 gives 26; a top of 200 is too small, so a bottom of
  // 234 gives 244.
  const double top = anchor.top >= size.height + gap ? anchor.top - size.height - gap : anchor.bottom + gap;
  return {left, top};
}

}  // namespace

PexaTimePickerManage::Edges PexaTimePickerManage::getWidgetPosition(const QWidget* box) {
  if (box == nullptr) return {};
  const QWidget* window = box->window();
  const QPoint topLeft = box->mapTo(window, QPoint(0, 0));
  return {double(topLeft.x()), double(topLeft.y()), double(topLeft.x() + box->width()),
          double(topLeft.y() + box->height())};
}

void PexaTimePickerManage::create(PexaTimePickeManageOptions options) {
  // The options are stored even when no popup can be shown below; refresh() then still does
  // nothing, because it also needs an open entry.
  storedOptions() = options;
  dismiss();
  QWidget* context = options.context ? options.context.data() : options.anchor.data();
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(context);
  if (overlay == nullptr || !options.anchor) return;

  const QPointF origin = popupOrigin(getWidgetPosition(options.anchor), options.size);
  // From the anchor window's coordinates into the overlay's.
  const QPoint inWindow = origin.toPoint();
  const QWidget* host = overlay->host();
  // mapFrom() needs an ancestor of the host, so a host that is itself the window takes the point
  // unmapped.
  const QPoint inHost = host == host->window() ? inWindow : host->mapFrom(host->window(), inWindow);
  const QRect area(inHost, QSize(qRound(options.size.width), qRound(options.size.height)));

  auto entry = std::make_unique<vn::kit::OverlayEntry>([options](QWidget* parent) -> QWidget* {
    auto* selector = new PexaTimeSelector({.size = options.size,
                                           .values = options.values,
                                           .onSelected =
                                               [onSelected = options.onSelected](TimeValue value) {
                                                 // Closing comes before reporting, so a selector that
                                                 // the owner's callback opens is not the one closed
                                                 // here.
                                                 PexaTimePickerManage::dismiss();
                                                 if (onSelected) onSelected(value);
                                               },
                                           .thisMomentText = options.thisMomentText,
                                           .confirmText = options.confirmText},
                                          parent);
    new vn::kit::TapRegion(selector, {}, [](const QPoint&) { PexaTimePickerManage::dismiss(); });
    return selector;
  });
  // The area is fixed at creation and the size passed in is ignored; a moved anchor is followed
  // only through refresh().
  entry->setLayout([area](const QSize&, QWidget*) { return area; });
  overlay->insert(*entry);
  openEntry() = std::move(entry);
}

void PexaTimePickerManage::refresh() {
  if (!openEntry() || !storedOptions()) return;
  create(*storedOptions());
}

void PexaTimePickerManage::dismiss() {
  // Emptying the static before remove() means a dismiss() reached during removal finds nothing to
  // close. The entry itself is destroyed when this function returns.
  std::unique_ptr<vn::kit::OverlayEntry> entry = std::move(openEntry());
  if (entry) entry->remove();
}

const std::optional<PexaTimePickeManageOptions>& PexaTimePickerManage::manageOptions() { return storedOptions(); }

vn::kit::OverlayEntry* PexaTimePickerManage::overlayEntry() { return openEntry().get(); }
