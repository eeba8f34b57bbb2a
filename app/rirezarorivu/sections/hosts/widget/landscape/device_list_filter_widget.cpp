#include "device_list_filter_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "app_localizations.h"
#include "device_list_filter_list_widget.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "time_source.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kActiveBlue = QColor::fromRgba(0xFF3773F5);
// The pop-up frame the menu manager draws around a custom body.
constexpr int kFilterMenuFrame = 16 + 2;

// The filter glyph (a funnel), drawn: the icon font has none.
class FilterGlyph final : public QWidget {
 public:
  explicit FilterGlyph(const DeviceListFilterWidget* owner) : _owner(owner) { setFixedSize(15, 15); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_owner->glyphColor());
    QPainterPath funnel;
    funnel.moveTo(1, 2);
    funnel.lineTo(14, 2);
    funnel.lineTo(9, 8);
    funnel.lineTo(9, 13.5);
    funnel.lineTo(6, 12);
    funnel.lineTo(6, 8);
    funnel.closeSubpath();
    painter.drawPath(funnel);
  }

 private:
  const DeviceListFilterWidget* _owner;
};

}  // namespace

DeviceListFilterWidget::DeviceListFilterWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"DeviceListFilterWidget"_s);
  setFixedSize(kSize, kSize);
  _button = new PexaIconButton({.icon = new FilterGlyph(this),
                                .size = kSize,
                                .hoverBgColor = vn::kit::theme(this).fill2,
                                .onTap = [this] { openPanel(); }},
                               this);
  _button->setObjectName(u"filterButton"_s);
  const QString tip = getLocalizations(this).filter();
  _button->setAccessibleName(tip);
  new vn::kit::KitHoverTooltip(_button, {.message = tip, .waitMs = 500});
}

DeviceListFilterListWidget* DeviceListFilterWidget::panel() const { return _panel; }

DeviceListFilterWidget::~DeviceListFilterWidget() {
  if (_close) _close->cancel();
  if (_guard) _guard->cancel();
  if (PexaPopMenuMgr::currentMenuName() == kMenuName) PexaPopMenuMgr::removeEntry();
}

QColor DeviceListFilterWidget::glyphColor() const { return _options.filtersActive ? kActiveBlue : vn::kit::theme(this).text2; }

QSize DeviceListFilterWidget::sizeHint() const { return {kSize, kSize}; }

void DeviceListFilterWidget::openPanel() {
  QPointer<DeviceListFilterWidget> self(this);
  PexaPopMenuMgr::showMenu(
      this, _button,
      PexaPopMenuShowOptions<>{
          .menuWidget = [self](QWidget* parent) -> QWidget* {
            if (!self) return new QWidget(parent);
            auto* panel = new DeviceListFilterListWidget(
                {.filters = self->_options.filters,
                 .onReset =
                     [self] {
                       if (self && self->_options.onReset) self->_options.onReset();
                     },
                 .onApply =
                     [self](const DeviceListFilters& filters) {
                       if (self && self->_options.onApply) self->_options.onApply(filters);
                     },
                 .onDateClicked =
                     [self] {
                       if (self) self->dateFieldClicked();
                     }},
                parent);
            self->_panel = panel;
            return panel;
          },
          .closeOnTapOutside = false,
          .onTapOutside =
              [self] {
                if (self) self->tapOutside();
              },
          .delayMs = kOpenDelayMs,
          .itemHeight = kPanelHeight - kFilterMenuFrame,
          .maxShowCount = 1,
          .name = kMenuName,
          .popMenuWidth = kPanelWidth,
          .position = PopMenuPosition::leftBottom,
      });
}

void DeviceListFilterWidget::setFilters(const DeviceListFilters& filters, bool filtersActive) {
  _options.filters = filters;
  if (_options.filtersActive == filtersActive) return;
  _options.filtersActive = filtersActive;
  _button->update();
  if (_button->content()) _button->content()->update();
}

void DeviceListFilterWidget::refresh(const DeviceListFilters& filters) {
  _options.filters = filters;
  if (_panel) _panel->refresh(filters);
}

void DeviceListFilterWidget::tapOutside() {
  if (_close) _close->cancel();
  QPointer<DeviceListFilterWidget> self(this);
  _close = vn::toolkit::singleShot(kCloseMs, [self] {
    if (self && !self->_dateClicked && self->isVisible()) PexaPopMenuMgr::removeEntry();
  });
}

void DeviceListFilterWidget::dateFieldClicked() {
  _dateClicked = true;
  if (_guard) _guard->cancel();
  QPointer<DeviceListFilterWidget> self(this);
  _guard = vn::toolkit::singleShot(kGuardMs, [self] {
    if (self && self->isVisible()) self->_dateClicked = false;
  });
}
