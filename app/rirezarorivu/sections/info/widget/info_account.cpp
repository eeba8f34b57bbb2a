/*
 * Shows the account name with a setup button right behind it; clicking either leads to the account
 * setup through a replaceable service. The full name comes from InfoViewModel and is kept apart
 * from the label's text, which is cut again at every resize or model change.
 */
#include "info_account.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "destination_handler_type.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "info_view_model.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "setup_anchor.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSetupGlyph = 58969;
// Counted in UTF-16 units, not by whether the name is really cut: 14 units give no tooltip, 15 do.
constexpr qsizetype kTooltipFrom = 15;
constexpr int kNameToButton = 4;

PexaIconButton* iconButton(QWidget* parent, int glyph, double glyphSize, double buttonSize,
                           std::function<void()> onTap) {
  auto* icon = new GlyphIcon({.icon = PexaIconData(glyph), .size = glyphSize, .color = {}, .themeColor = {}});
  return new PexaIconButton(
      {.icon = icon, .builder = {}, .size = buttonSize, .hoverBgColor = {}, .onTap = std::move(onTap), .margin = {}},
      parent);
}

}  // namespace

InfoAccountServices InfoAccount::defaultServices() {
  InfoAccountServices services;
  services.goToAccountSetup = [](QWidget* context) {
    NavigatorNotifier::changeTab(context, DestinationHandlerType::setup);
    VNEventBus::publish(SetupLocationEvent(SetupAnchor{SetupNavigationHandlerType::account, SetupAnchorNames::none}));
    // Closes the account centre panel.
    if (HostManagerVm* hosts = ProviderScope::maybeRead<HostManagerVm>()) hosts->setShowAboutPopup(false);
  };
  return services;
}

QString InfoAccount::tooltipFor(const QString& name) { return name.size() >= kTooltipFrom ? name : QString(); }

InfoAccount::InfoAccount(QWidget* parent, InfoAccountServices services)
    : QWidget(parent), _services(std::move(services)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 0, 0);
  row->setSpacing(0);
  _name = new QLabel(this);
  QFont font = _name->font();
  font.setPixelSize(18);
  font.setWeight(QFont::DemiBold);
  _name->setFont(font);
  _name->setCursor(Qt::PointingHandCursor);
  _name->installEventFilter(this);
  // The label may shrink but does not grow beyond its text, so the button stays next to the name.
  _name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  row->addWidget(_name);
  row->addSpacing(kNameToButton);
  _setup = iconButton(this, kSetupGlyph, 16, 24, [this] { goToAccountMgrSetup(); });
  row->addWidget(_setup);
  // The button follows the name; only a name too long for the row is cut.
  row->addStretch(1);
  // Without a view model the name stays empty and nothing is watched.
  if (InfoViewModel* info = ProviderScope::maybeRead<InfoViewModel>()) {
    connect(info, &InfoViewModel::changed, this, &InfoAccount::rebuild);
  }
  // Fills the label once now, as the signal reports later changes only.
  rebuild();
}

InfoAccount::~InfoAccount() = default;

void InfoAccount::rebuild() {
  const InfoViewModel* info = ProviderScope::maybeRead<InfoViewModel>();
  _fullName = info ? info->accountName() : QString();
  _name->setToolTip(tooltipFor(_fullName));
  fitName();
}

void InfoAccount::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitName();
}

void InfoAccount::fitName() {
  // The room is what remains after the left margin, the gap and the button: a width of 300 with a
  // button hint of 24 leaves 300 - 8 - 4 - 24 = 264. The lower bound of 0 covers a widget narrower
  // than those parts.
  const int room = qMax(0, width() - layout()->contentsMargins().left() - kNameToButton - _setup->sizeHint().width());
  // The label is as wide as the text it shows, so the text is cut to the room left.
  _name->setText(_name->fontMetrics().elidedText(_fullName, Qt::ElideRight, room));
}

void InfoAccount::goToAccountMgrSetup() {
  // An empty service makes the click do nothing.
  if (_services.goToAccountSetup) _services.goToAccountSetup(this);
}

bool InfoAccount::eventFilter(QObject* watched, QEvent* event) {
  // QLabel has no click signal, so the left button's release on the name is used; the event is
  // still passed on.
  if (watched == _name && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) goToAccountMgrSetup();
  }
  return QWidget::eventFilter(watched, event);
}
