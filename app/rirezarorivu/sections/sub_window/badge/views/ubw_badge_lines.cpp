#include "ubw_badge_lines.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "icon/glyph_icon.h"
#include "k_color.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mouse_helper.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWarningGlyph = 59172;

}  // namespace

UbwConnectGroupBadgeRiskWidget::UbwConnectGroupBadgeRiskWidget(std::optional<QString> riskText, QWidget* parent)
    : QWidget(parent), _riskText(std::move(riskText)) {
  setMinimumHeight(32);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(4);
  _icon = new GlyphIcon({.icon = PexaIconData(kWarningGlyph), .size = 16, .color = QColor::fromRgba(kIconColor)}, this);
  row->addWidget(_icon, 0, Qt::AlignVCenter);
  _label = new QLabel(this);
  QFont font = _label->font();
  font.setPointSizeF(12);
  _label->setFont(font);
  _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_label, 1);
  retranslate();
}

QString UbwConnectGroupBadgeRiskWidget::text() const {
  return _riskText ? *_riskText : getLocalizations(this).shouldChangeCodeLongToToday();
}

void UbwConnectGroupBadgeRiskWidget::retranslate() {
  const QString full = text();
  _label->setToolTip(full);
  const int width = _label->width();
  _label->setText(width > 0 ? _label->fontMetrics().elidedText(full, Qt::ElideRight, width) : full);
}

void UbwConnectGroupBadgeRiskWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath ground;
  ground.addRoundedRect(QRectF(rect()), 4, 4);
  painter.fillPath(ground, KColor::warningLight());
}

void UbwConnectGroupBadgeRiskWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslate();
}

void UbwConnectGroupBadgeRiskWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  retranslate();
}

UbwCheckBoxBadgeWidget::UbwCheckBoxBadgeWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setMinimumHeight(32);
  // Too narrow a window scrolls the row sideways instead of cutting a box off.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  scroll->setAutoFillBackground(false);
  auto* boxes = new QWidget;
  boxes->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(boxes);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  const auto box = [this, row](Box which) {
    auto* checkbox = new PexaCheckbox({.onChanged = [this, which] { change(which); }, .fontSize = 14});
    row->addWidget(checkbox, 0, Qt::AlignVCenter);
    return checkbox;
  };
  _keyMouse = box(Box::keyMouse);
  _clip = box(Box::clip);
  _file = box(Box::file);
  row->addStretch(1);
  scroll->setWidget(boxes);
  scroll->viewport()->setAutoFillBackground(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  apply();
}

void UbwCheckBoxBadgeWidget::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void UbwCheckBoxBadgeWidget::apply() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const auto set = [&colors](PexaCheckbox* checkbox, bool value, bool disabled, const QString& text) {
    PexaCheckbox::Options options = checkbox->options();
    options.value = value;
    options.disabled = disabled;
    options.text = text;
    // The theme's, so that an enabled box never reads as a disabled one on the dark look.
    options.textColor = colors.text1;
    options.disabledColor = colors.text5;
    options.disabledFillColor = colors.disable;
    checkbox->setOptions(std::move(options));
  };
  set(_keyMouse, _options.hasKeyMouse, false, texts.operateKeyboardMouse());
  set(_clip, _options.hasClip, _options.clipDisabled, texts.syncClipboard());
  set(_file, _options.hasTranFile, _options.fileDisabled, texts.fileTransfer());
}

void UbwCheckBoxBadgeWidget::change(Box box) {
  [](QPointer<UbwCheckBoxBadgeWidget> self, Box which) -> QCoro::Task<> {
    std::optional<bool> local = true;
    try {
      local = co_await MouseHelper::isLocalMouse();
    } catch (const std::exception& error) {
      // A broken mouse helper must never lock the local user out.
      VnLogger::warning(u"[ubw_check_box_badge_widget] [isLocalMouse] "_s + QString::fromUtf8(error.what()));
    }
    if (!self || !local.value_or(false)) co_return;
    const Options& options = self->_options;
    switch (which) {
      case Box::keyMouse:
        if (options.onKeyMouseChanged) options.onKeyMouseChanged(!options.hasKeyMouse);
        break;
      case Box::clip:
        if (options.onClipChanged) options.onClipChanged(!options.hasClip);
        break;
      case Box::file:
        if (options.onFileChanged) options.onFileChanged(!options.hasTranFile);
        break;
    }
  }(QPointer<UbwCheckBoxBadgeWidget>(this), box);
}

void UbwCheckBoxBadgeWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) apply();
}
