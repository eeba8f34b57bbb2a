#include "remote_tpl_item_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "select/pexa_select_input.h"
#include "switch/pexa_switch.h"
#include "tooltip/kit_hover_tooltip.h"

namespace {

constexpr int kRowHeight = 44;
constexpr int kTooltipWaitMs = 500;

}  // namespace

RemoteTplItemWidget::RemoteTplItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _local(_options.value.value_or(false)) {
  const bool isSelect = _options.type == RemoteTplItemType::select;
  const int labelWidth =
      _options.width.value_or(isSelect ? kSelectLabelWidth : kCheckboxLabelWidth);
  setFixedWidth(kWidth);
  setMinimumHeight(kRowHeight);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* label = new QWidget;
  label->setFixedWidth(labelWidth);
  auto* labelRow = new QHBoxLayout(label);
  labelRow->setContentsMargins(0, 0, 8, 0);
  labelRow->setSpacing(4);
  _title = new QLabel(diaplayName(getLocalizations(this)));
  _title->setObjectName(QStringLiteral("remoteTplItemTitle"));
  _title->setWordWrap(true);
  QFont font = _title->font();
  font.setPixelSize(14);
  _title->setFont(font);
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _title->setPalette(palette);
  labelRow->addWidget(_title);
  if (_options.help) {
    GlyphIcon::Options icon;
    icon.icon = PexaGlyphs::help();
    icon.size = 14;
    icon.themeColor = [](const PexaThemeExtension& theme) { return theme.text3; };
    _help = new GlyphIcon(std::move(icon));
    vn::kit::KitHoverTooltip::Options tip;
    tip.message = *_options.help;
    new vn::kit::KitHoverTooltip(_help, std::move(tip));
    labelRow->addWidget(_help);
  }
  labelRow->addStretch(1);
  row->addWidget(label);

  if (isSelect) {
    PexaSelectInput::Options select;
    select.options = _options.options;
    select.placeholder = QString();
    select.size = InputSize::largest;
    select.enabledStyle = _options.selectDisabled;
    select.isTriggerOnChangedFirst = false;
    select.pickFirstWithoutDefault = false;
    if (_options.menuAbove) {
      select.offset = QPointF(0, -6);
      select.targetAnchor = QPointF(0.5, 0);
      select.followerAnchor = QPointF(0.5, 1);
    }
    std::function<void(const QString&)> handler = _options.onSelect;
    select.onChanged = [handler](const QString& value) {
      if (handler) handler(value);
    };
    _select = new PexaSelectInput(std::move(select));
    _select->setFixedWidth(kWidth - labelWidth);
    if (_options.selectTooltip) {
      vn::kit::KitHoverTooltip::Options tip;
      tip.message = *_options.selectTooltip;
      tip.waitMs = kTooltipWaitMs;
      new vn::kit::KitHoverTooltip(_select, std::move(tip));
    }
    row->addWidget(_select, 0, Qt::AlignVCenter);
  } else {
    PexaSwitch::Options toggle;
    toggle.enabled = _local;
    toggle.sizeType = PexaSwitchSizeType::small;
    std::function<void(bool)> handler = _options.onChanged;
    toggle.onChanged = [handler](bool on) {
      if (handler) handler(on);
    };
    _switch = new PexaSwitch(std::move(toggle));
    row->addStretch(1);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
  }
}

QString RemoteTplItemWidget::diaplayName(const AppLocalizations& texts) const {
  if (_options.titleBuilder) return _options.titleBuilder(texts);
  return _options.title;
}
