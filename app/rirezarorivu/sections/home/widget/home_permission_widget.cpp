#include "home_permission_widget.h"

#include <algorithm>

#include "provider_scope.h"
#include "shell_events.h"
#include "show_guide_notifier.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr qint64 kAnimationMs = 300;
constexpr int kPulses = 3;

// The permissions this platform asks the user to grant: none.
QList<PermissionItemModel> platformPermissionItems() { return {}; }
}  // namespace

HomePermissionWidget::HomePermissionWidget(QWidget* parent, ShowGuideNotifier* guide)
    : QWidget(parent), _guide(guide != nullptr ? guide : ProviderScope::maybeRead<ShowGuideNotifier>()) {
  reload();
  _permissionChange = VNEventBus::registerSubscription<HomePermissionEvent>(
      u"permission_change"_s, [this](const HomePermissionEvent&) { reload(); });
  if (_guide) connect(_guide, &ShowGuideNotifier::changed, this, &HomePermissionWidget::reload);
}

// Deliveries already queued for a removed panel must not reach it.
HomePermissionWidget::~HomePermissionWidget() { _permissionChange->cancel(); }

void HomePermissionWidget::reload() {
  ++_reloads;
  _items = platformPermissionItems();
  const bool allGranted = std::all_of(_items.begin(), _items.end(), [](const auto& item) { return item.granted; });
  setVisible(!allGranted);
}

void HomePermissionWidget::startFlash() {
  if (_pulsing) return;
  _pulsing = true;
  _pulseCount = 0;
  _pulseTimer = vn::toolkit::periodic(2 * kAnimationMs, [this] { tick(); });
}

void HomePermissionWidget::tick() {
  if (_pulseCount < kPulses) {
    _highlighted = true;
    ++_pulsesRun;
    ++_pulseCount;
    update();
    _reverseTimer = vn::toolkit::singleShot(kAnimationMs, [this] {
      _highlighted = false;
      update();
    });
    return;
  }
  _pulsing = false;
  // Destroying the running timer from inside its own callback is left to the next turn.
  _pulseTimer->cancel();
}
