#include "topbar_icon_group_toggle_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <exception>

#include "app_localizations.h"
#include "bool_value_notifier.h"
#include "config_rpc/general_config_rpc.h"
#include "group_toggle_tips_widget.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "tooltip/kit_hover_tooltip.h"
#include "top_bar_services.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kGroupGlyph = 58949;

void storeGuideSeen() {
  const auto& hook = TopBarServices::hooks().setGroupToggleGuide;
  if (hook) {
    hook();
    return;
  }
  QCoro::Task<> storing = GeneralConfigRpc::setGroupToggleGuide();
  Q_UNUSED(storing);
}
}  // namespace

TopbarIconGroupToggleWidget::TopbarIconGroupToggleWidget(QWidget* parent)
    : QWidget(parent), _flag(&TopBarServices::groupShown()) {
  setObjectName(u"topbarGroupToggle"_s);
  setFixedSize(kSize, kSize);
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->onTap = [this] { handleToggleGroup(); };
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  _tooltip = new vn::kit::KitHoverTooltip(this, {.message = tooltipText(), .waitMs = 500});
  connect(_flag, &BoolValueNotifier::changed, this, [this] {
    refreshTooltip();
    update();
  });
  // After the first frame; the desktop layout is always the landscape one.
  QMetaObject::invokeMethod(this, [this] { checkShowGuide(); }, Qt::QueuedConnection);
}

TopbarIconGroupToggleWidget::~TopbarIconGroupToggleWidget() {
  if (_isGuideShowing || PexaPopMenuMgr::currentMenuName() == kGuideName) PexaPopMenuMgr::removeEntry();
}

bool TopbarIconGroupToggleWidget::groupShown() const { return _flag->value(); }

QString TopbarIconGroupToggleWidget::tooltipText() const {
  const AppLocalizations& texts = getLocalizations(this);
  return groupShown() ? texts.hideGroup() : texts.showGroup();
}

void TopbarIconGroupToggleWidget::refreshTooltip() {
  vn::kit::KitHoverTooltip::Options options = _tooltip->options();
  options.message = tooltipText();
  _tooltip->setOptions(options);
}

QSize TopbarIconGroupToggleWidget::sizeHint() const { return {kSize, kSize}; }

void TopbarIconGroupToggleWidget::handleToggleGroup() {
  const bool shown = !groupShown();
  const auto& store = TopBarServices::hooks().storeHostListShowGroup;
  if (store) {
    store(shown);
  } else {
    QCoro::Task<> storing = VNConfig::share().setHostListShowGroup(shown);
    Q_UNUSED(storing);
  }
  _flag->setValue(shown);
}

QCoro::Task<> TopbarIconGroupToggleWidget::checkShowGuide() {
  const QPointer<TopbarIconGroupToggleWidget> self(this);
  bool seen = true;
  try {
    const auto& hook = TopBarServices::hooks().getGroupToggleGuide;
    QCoro::Task<bool> reading = hook ? hook() : GeneralConfigRpc::getGroupToggleGuide();
    seen = co_await std::move(reading);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[topbar_icon_group_toggle_widget] [_checkShowGuide] failed to read the guide flag: "_s +
                      QString::fromUtf8(error.what()));
    co_return;
  }
  if (seen || !self) co_return;
  buildPopMenu();
  _isGuideShowing = true;
  update();
}

void TopbarIconGroupToggleWidget::guideDismissed() {
  storeGuideSeen();
  _isGuideShowing = false;
  update();
}

void TopbarIconGroupToggleWidget::buildPopMenu() {
  const QPointer<TopbarIconGroupToggleWidget> self(this);
  PexaPopMenuShowOptions<> options;
  options.name = kGuideName;
  options.popMenuWidth = 320;
  options.itemHeight = 100;
  options.extHeight = 2;
  options.menuWidget = [self](QWidget* parent) -> QWidget* {
    return new GroupToggleTipsWidget(
        [self] {
          PexaPopMenuMgr::removeEntry();
          if (self) {
            self->guideDismissed();
          } else {
            storeGuideSeen();
          }
        },
        parent);
  };
  options.onTapOutside = [self] {
    if (self) {
      self->guideDismissed();
    } else {
      storeGuideSeen();
    }
  };
  PexaPopMenuMgr::showMenu(this, this, std::move(options));
}

void TopbarIconGroupToggleWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  painter.setBrush(_interaction->hovered() ? theme.fill2 : QColor(Qt::transparent));
  painter.setPen(_isGuideShowing ? QPen(theme.primary, 1) : Qt::NoPen);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  const QRectF square((width() - kGlyphSize) / 2.0, (height() - kGlyphSize) / 2.0, kGlyphSize, kGlyphSize);
  painter.save();
  // The arrow points down while the groups are open and right while they are folded.
  if (!groupShown()) {
    painter.translate(square.center());
    painter.rotate(-90);
    painter.translate(-square.center());
  }
  PexaIconFonts::paint(painter, square, PexaIconData(kGroupGlyph), theme.text1);
  painter.restore();
}
