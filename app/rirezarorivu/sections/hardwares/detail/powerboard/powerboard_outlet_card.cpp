#include "powerboard_outlet_card.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hardware_item_utils.h"
#include "icon/glyph_icon.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_host.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::kit::KitText* text(const QString& value, double size, QFont::Weight weight, QWidget* parent,
                       std::optional<PexaThemeExtension::Role> role = std::nullopt,
                       std::optional<QColor> color = std::nullopt) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.colorRole = role;
  options.style = vn::kit::KitTextLook{.size = size, .color = color, .weight = weight, .height = 1.4};
  options.maxLines = 1;
  options.wrap = false;
  auto* label = new vn::kit::KitText(options, parent);
  label->setAccessibleName(value);
  return label;
}

// One dot per outlet; this card's own is larger and blue while it is on.
class OutletDots final : public QWidget {
 public:
  OutletDots(qint64 count, qint64 index, bool lit, QWidget* parent)
      : QWidget(parent), _count(count), _index(index), _lit(lit) {
    setObjectName(u"powerboardOutletDots"_s);
    setFixedSize(int(count * 10 + 2), 10);
  }
  int litDots() const { return _lit ? 1 : 0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor grey = PexaThemeFunction::currentTheme().grey3;
    double x = 0;
    for (qint64 i = 0; i < _count; ++i) {
      const double d = i == _index ? 8 : 6;
      x += 2;
      painter.setBrush(i == _index && _lit ? QColor::fromRgba(PowerboardOutletCard::kBrandBlue) : grey);
      painter.drawEllipse(QRectF(x, (height() - d) / 2, d, d));
      x += d + 2;
    }
  }

 private:
  qint64 _count;
  qint64 _index;
  bool _lit;
};

}  // namespace

void PowerboardOutletCard::setCountdownProgress(std::optional<double> progress) {
  if (_options.countdownProgress == progress) return;
  _options.countdownProgress = progress;
  WakeupSwitchWidget::Options sw = _switch->options();
  sw.countdownProgress = progress;
  _switch->setOptions(std::move(sw));
}

QString PowerboardOutletCard::remarkOf(const WakeupDeviceItem& device, qint64 index) {
  if (!device.memos) return {};
  return device.memos->value(index).trimmed();
}

QString PowerboardOutletCard::powerText(const std::optional<PlugSocketStatus>& status) {
  if (!status || !status->power || *status->power < 0) return u"--"_s;
  return QString::number(*status->power) + u"W"_s;
}

bool PowerboardOutletCard::online() const { return HardwareItemUtils::isOnline(_options.device); }

PowerboardOutletCard::PowerboardOutletCard(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"powerboardOutletCard"_s);
  setProperty("outletIndex", _options.index);
  const AppLocalizations& texts = getLocalizations(this);
  const bool isOnline = online();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  auto* number = text(u"S"_s + QString::number(_options.index + 1), 12, QFont::Normal, this);
  number->setObjectName(u"powerboardOutletNumber"_s);
  header->addWidget(number, 0, Qt::AlignLeft | Qt::AlignBottom);
  header->addSpacing(4);
  header->addWidget(new OutletDots(_options.outletCount, _options.index, isOn() && isOnline, this), 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
  header->addStretch(1);
  if (_options.device && WakeupDeviceItemExtension::isPduModel(*_options.device)) {
    auto* power = text(powerText(_options.status), 14, QFont::Normal, this);
    power->setObjectName(u"powerboardOutletPower"_s);
    header->addWidget(power);
    header->addSpacing(6);
    header->addWidget(text(texts.hwPower(), 10, QFont::Normal, this, &PexaThemeExtension::text2));
  }
  auto* headerBox = new QWidget(this);
  headerBox->setFixedHeight(22);
  headerBox->setLayout(header);
  column->addWidget(headerBox);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, -14, 0);
  _remarkArea = new QWidget(this);
  _remarkArea->setObjectName(u"powerboardOutletRemark"_s);
  _remarkArea->setCursor(Qt::PointingHandCursor);
  _remarkArea->installEventFilter(this);
  auto* remarkRow = new QHBoxLayout(_remarkArea);
  remarkRow->setContentsMargins(0, 0, 0, 0);
  remarkRow->setSpacing(4);
  const QString remark = _options.device ? remarkOf(*_options.device, _options.index) : QString();
  auto* remarkText = text(remark.isEmpty() ? texts.note() : remark, 14, QFont::Medium, _remarkArea);
  remarkText->setObjectName(u"powerboardOutletRemarkText"_s);
  // Its own width at most, so the edit glyph follows the text; a long remark is cut.
  remarkText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  remarkText->setMinimumWidth(0);
  remarkRow->addWidget(remarkText, 0);
  auto* edit = new GlyphIcon({.icon = PexaIconData(kEditGlyph),
                              .size = 20,
                              .color = std::nullopt,
                              .themeColor = [](const PexaThemeExtension& theme) { return theme.text2; }},
                             _remarkArea);
  remarkRow->addWidget(edit, 0);
  remarkRow->addStretch(1);
  row->addWidget(_remarkArea, 1);
  row->addSpacing(12);
  WakeupSwitchWidget::Options sw;
  sw.bindedHost = _options.bindedHost;
  sw.countdownProgress = _options.countdownProgress;
  sw.hardware = _options.device;
  sw.isOn = isOn();
  sw.isPortrait = _options.isPortrait;
  sw.onChanged = [done = _options.onSwitchFinished](bool) {
    if (done) done();
  };
  sw.width = 36;
  sw.height = 36;
  sw.iconSize = 20;
  sw.plugIndex = _options.index;
  sw.enabled = isOnline;
  _switch = _options.switchServices ? new WakeupSwitchWidget(std::move(sw), this, *_options.switchServices)
                                    : new WakeupSwitchWidget(std::move(sw), this);
  _switch->setObjectName(u"powerboardOutletSwitch"_s);
  _switch->setAccessibleName(u"S"_s + QString::number(_options.index + 1));
  row->addWidget(_switch, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addLayout(row);
  column->addSpacing(5);

  auto* fields = new QHBoxLayout;
  fields->setSpacing(12);
  const bool bound = _options.bindedHost != nullptr;
  _bindField = buildField(bound ? texts.hwBound() : texts.hwUnbound(),
                          bound ? _options.bindedHost->name() : texts.hwTapToBind(), std::nullopt,
                          u"powerboardOutletBind"_s);
  _countdownField = buildField(texts.hwTimingOrCountdown(), _options.countdownText,
                               QColor::fromRgba(kBrandBlue), u"powerboardOutletCountdown"_s);
  fields->addWidget(_bindField, 1);
  fields->addWidget(_countdownField, 1);
  column->addLayout(fields);
  if (!isOnline) {
    // The offline card, its contents included, is drawn at 60 %.
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(0.6);
    setGraphicsEffect(dim);
  }
}

QWidget* PowerboardOutletCard::buildField(const QString& label, const QString& value,
                                          std::optional<QColor> valueColor, const QString& name) {
  auto* field = new QWidget(this);
  field->setObjectName(name);
  field->setAttribute(Qt::WA_StyledBackground, false);
  field->installEventFilter(this);
  field->setCursor(online() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // An offline outlet's fields take no tap: they are disabled controls, faded with the card, and
  // tell assistive tools so.
  field->setEnabled(online());
  auto* column = new QVBoxLayout(field);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(6);
  column->addWidget(text(label, 10, QFont::Normal, field, &PexaThemeExtension::text2));
  auto* shown = text(value, 14, QFont::Medium, field, std::nullopt, valueColor);
  shown->setObjectName(name + u"Value"_s);
  shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(shown);
  return field;
}

bool PowerboardOutletCard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && (watched == _bindField || watched == _countdownField)) {
    auto* field = static_cast<QWidget*>(watched);
    QPainter painter(field);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::currentTheme().fill2);
    painter.drawRoundedRect(QRectF(field->rect()), 8, 8);
    return false;
  }
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  if (watched == _remarkArea) {
    if (_options.onEditRemark) _options.onEditRemark();
    return true;
  }
  if (!online()) return false;
  if (watched == _bindField) {
    if (_options.onBind) _options.onBind(_options.bindedHost != nullptr);
    return true;
  }
  if (watched == _countdownField) {
    if (_options.onTiming) _options.onTiming();
    return true;
  }
  return false;
}

void PowerboardOutletCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(theme.border1, 1));
  painter.setBrush(theme.bg2);
  painter.drawRoundedRect(box, 12, 12);
}
