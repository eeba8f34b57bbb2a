#include "device_list_show_type_icon_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "tooltip/kit_hover_tooltip.h"
#include "track_log.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The icon font has no card or table glyph, so both are drawn: four tiles for the cards, three
// bulleted lines for the table.
class ShowTypeGlyph final : public QWidget {
 public:
  ShowTypeGlyph(const DeviceListShowTypeIconWidget* owner, QWidget* parent) : QWidget(parent), _owner(owner) {
    setFixedSize(DeviceListShowTypeIconWidget::kGlyphSize, DeviceListShowTypeIconWidget::kGlyphSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!_owner) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_owner->glyphColor());
    const double side = DeviceListShowTypeIconWidget::kGlyphSize;
    if (_owner->showsCardGlyph()) {
      const double tile = (side - 3) / 2;
      for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
          const QRectF box(1 + column * (tile + 1), 1 + row * (tile + 1), tile, tile);
          painter.drawRoundedRect(box, 1.5, 1.5);
        }
      }
      return;
    }
    for (int line = 0; line < 3; ++line) {
      const double top = 2.5 + line * 4.5;
      painter.drawEllipse(QRectF(1, top, 2, 2));
      painter.drawRoundedRect(QRectF(5, top, side - 6, 2), 1, 1);
    }
  }

 private:
  const DeviceListShowTypeIconWidget* _owner = nullptr;
};

}  // namespace

DeviceListShowTypeIconWidget::Hooks& DeviceListShowTypeIconWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceListShowTypeIconWidget::DeviceListShowTypeIconWidget(DeviceListShowType type, QWidget* parent)
    : QWidget(parent), _type(type) {
  setObjectName(u"DeviceListShowTypeIconWidget"_s);
  setFixedSize(kSize, kSize);
  _button = new PexaIconButton({.icon = new ShowTypeGlyph(this, nullptr),
                                .size = kSize,
                                .hoverBgColor = vn::kit::theme(this).fill2,
                                .onTap = [this] { _handleToggleShowType(); }},
                               this);
  _button->setObjectName(u"showTypeButton"_s);
  _button->setAccessibleName(tooltipText());
  _tooltip = new vn::kit::KitHoverTooltip(_button, {.message = tooltipText(), .waitMs = kTooltipWaitMs});
}

DeviceListShowTypeIconWidget::~DeviceListShowTypeIconWidget() = default;

QString DeviceListShowTypeIconWidget::tooltipText() const {
  const AppLocalizations& texts = getLocalizations(this);
  return _type == DeviceListShowType::list ? texts.switchCardTip() : texts.switchColumnsTip();
}

QColor DeviceListShowTypeIconWidget::glyphColor() const {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  return _type == DeviceListShowType::list ? colors.text2 : colors.text1;
}

void DeviceListShowTypeIconWidget::checkShowGuide() {}

QSize DeviceListShowTypeIconWidget::sizeHint() const { return {kSize, kSize}; }

void DeviceListShowTypeIconWidget::_handleToggleShowType() {
  // A tap reaches only a live switch, so its context is in the tree here. The view model may
  // replace the page, and this switch with it, so nothing of the switch is read after the toggle.
  const bool listed = _type == DeviceListShowType::list;
  VnLogger::info(u"[device_list_show_type_icon_widget] [_handleToggleShowType] context true mounted true"_s);
  const Hooks& hook = hooks();
  DeviceListViewModel* vm = hook.viewModel ? hook.viewModel() : ProviderScope::maybeRead<DeviceListViewModel>();
  if (vm) vm->toggleShowType(this, listed);
  const QString value = listed ? u"列表式"_s : u"卡片式"_s;
  if (hook.track) {
    hook.track(u"导航_设备"_s, u"设备列表_展示方式"_s, value);
    return;
  }
  TrackLog::Event event;
  event.clientPage = u"导航_设备"_s;
  event.action = u"设备列表_展示方式"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}
