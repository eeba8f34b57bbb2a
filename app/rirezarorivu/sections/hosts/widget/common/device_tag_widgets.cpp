/*
 * Draws the bordered words and the two hover glyphs that accompany a host. The tag classes only
 * choose text, role and sizes for DeviceTagLabel, which measures and paints itself. The
 * flash-transfer widget works out its state in redraw(), called by the constructor and again when
 * a tap's request reports a change, while the grant widget reads its state once, on construction.
 * Both glyph widgets look in their static hooks first and fall back to the mixins when a hook is
 * empty.
 */
#include "device_tag_widgets.h"

#include "delayed_tooltip.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "hover/pexa_hover_icon_widget.h"
#include "l10n.h"
#include "mixin_mobile_grant.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTagFontSize = 10;
constexpr int kTagPaddingX = 4;
constexpr int kTagPaddingY = 2;
constexpr int kTagRadius = 4;
const QColor kIconHoverBlue = QColor::fromRgba(0xFF3773F5);

// Shared by sizeHint() and paintEvent(): measuring with any other font than the drawn one would
// clip the word or leave it loose in its border.
QFont tagFont(const QWidget* widget) {
  QFont font = widget->font();
  font.setPixelSize(kTagFontSize);
  return font;
}

QHBoxLayout* iconRow(QWidget* owner) {
  auto* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(4, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}
}  // namespace

DeviceTagLabel::DeviceTagLabel(QString text, Role role, int leftSpace, int fixedHeight, QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _role(role), _leftSpace(leftSpace), _fixedHeight(fixedHeight) {
  // A tag has no use for spare room: stretching it would draw the border wider than its word.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

DeviceTagLabel::~DeviceTagLabel() = default;

QColor DeviceTagLabel::color() const {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  return _role == Role::tag ? colors.text3 : colors.text2;
}

QSize DeviceTagLabel::sizeHint() const {
  const QFontMetrics metrics(tagFont(this));
  // A fixed height of 0 or less means the height is derived: 10 for the text, 2 + 2 padding and 2
  // for the borders give 16. DeviceSignWidget passes 18 instead. For the width, a word 30 wide
  // with a left space of 4 needs 4 + 30 + 8 + 2 = 44.
  const int height = _fixedHeight > 0 ? _fixedHeight : kTagFontSize + 2 * kTagPaddingY + 2;
  return {_leftSpace + metrics.horizontalAdvance(_text) + 2 * kTagPaddingX + 2, height};
}

void DeviceTagLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = color();
  // The half-pixel inset puts the middle of the 1-pixel pen on pixel centres, so the border stays
  // sharp and inside the widget. The left space is blank and lies outside the border.
  const QRectF box = QRectF(rect()).adjusted(_leftSpace + 0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(ink, 1));
  painter.drawRoundedRect(box, kTagRadius, kTagRadius);
  painter.setFont(tagFont(this));
  painter.drawText(box, Qt::AlignCenter, _text);
}

OwnerDeviceTagWidget::OwnerDeviceTagWidget(QWidget* parent)
    : DeviceTagLabel(getLocalizations(parent).localHost(), Role::tag, 4, 0, parent) {
  setObjectName(u"OwnerDeviceTagWidget"_s);
}

GrantedDeviceTagWidget::GrantedDeviceTagWidget(QWidget* parent)
    : DeviceTagLabel(getLocalizations(parent).granted(), Role::tag, 4, 0, parent) {
  setObjectName(u"GrantedDeviceTagWidget"_s);
}

DeviceSignWidget::DeviceSignWidget(QString text, QWidget* parent)
    : DeviceTagLabel(std::move(text), Role::secondaryText, 0, 18, parent) {
  setObjectName(u"DeviceSignWidget"_s);
}

FlashTransferIconWidget::Hooks& FlashTransferIconWidget::hooks() {
  static Hooks instance;
  return instance;
}

FlashTransferIconWidget::FlashTransferIconWidget(std::shared_ptr<VNHost> host, FlashTransferIconShowType type,
                                                 int padding, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _type(type), _padding(padding) {
  setObjectName(u"FlashTransferIconWidget"_s);
  iconRow(this);
  redraw();
}

FlashTransferIconWidget::~FlashTransferIconWidget() = default;

void FlashTransferIconWidget::redraw() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool lessDevice = _type == FlashTransferIconShowType::lessDevice;
  const bool target = _host && VNHostViewModelExtension::isFileFlashHost(*_host);
  // The type decides what lit means: in the short list, being the flash-transfer host, elsewhere,
  // being online. A null host is never lit.
  _active = _host && (lessDevice ? target : _host->isOnline());
  PexaHoverIconWidget::Options options;
  options.icon = PexaIconData(kGlyph);
  options.size = 16;
  options.padding = _padding;
  options.selected = _active;
  options.hoverColor = kIconHoverBlue;
  // Other types get no tap handler, so tapped() can only start from the short list.
  if (lessDevice) options.onTap = [this] { tapped(); };
  const QString tip = !lessDevice ? texts.fileFlashTransferHostTip()
                      : target    ? texts.cancelFileFlashTransfer()
                                  : texts.setFileFlashTransfer();
  // The icon is made on the first call and only given new options later, so repeated redraws never
  // add a second one to the layout.
  if (_icon) {
    _icon->setOptions(std::move(options));
  } else {
    _icon = new PexaHoverIconWidget(std::move(options), this);
    _icon->setObjectName(u"flashTransferIcon"_s);
    layout()->addWidget(_icon);
  }
  _icon->setToolTip(tip);
}

void FlashTransferIconWidget::tapped() {
  QPointer<FlashTransferIconWidget> self(this);
  // The lambda captures nothing: a coroutine copies its parameters into its frame, while captures
  // would die with this temporary lambda at the first suspension. The host is therefore held for
  // the whole request, and the QPointer turns null if the widget is deleted meanwhile.
  [](QPointer<FlashTransferIconWidget> self, std::shared_ptr<VNHost> host) -> QCoro::Task<> {
    try {
      const auto& hook = hooks().setFlashTransferHost;
      auto request = hook ? hook(host) : MixinFlashTransfer::setFlashTransferHost(host);
      const bool changed = co_await std::move(request);
      // A false result leaves the glyph as it was, and an exception is logged without a redraw.
      if (changed && self) self->redraw();
    } catch (const std::exception& error) {
      VnLogger::error(u"[flash_transfer_icon_widget] [tap] "_s + QString::fromUtf8(error.what()));
    }
  }(self, _host);
}

MobileGrantIconWidget::Hooks& MobileGrantIconWidget::hooks() {
  static Hooks instance;
  return instance;
}

MobileGrantIconWidget::MobileGrantIconWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)) {
  setObjectName(u"MobileGrantIconWidget"_s);
  QHBoxLayout* layout = iconRow(this);
  const Hooks& hook = hooks();
  const bool shown =
      _host && (hook.hasMobileGrant ? hook.hasMobileGrant(_host) : MixinMobileGrant::hasMobileGrant(_host));
  if (!shown) {
    // Dropping the row's left margin of 4 keeps an empty widget from leaving a gap. From here
    // icon() stays null, which callers must expect.
    layout->setContentsMargins(0, 0, 0, 0);
    return;
  }
  // An unset grant counts as not granted. The value settles both the lit state and the tooltip
  // below, and nothing in this class reads it again.
  const bool granted = _host->isMobGranted.value_or(false);
  PexaHoverIconWidget::Options options;
  options.icon = PexaIconData(kGlyph);
  options.size = 16;
  options.padding = 4;
  options.selected = granted;
  options.hoverColor = kIconHoverBlue;
  options.onTap = [this] {
    // Looked up at the tap, unlike hasMobileGrant, which counts only if it is set before
    // construction.
    const auto& grant = hooks().mobileGrant;
    if (grant) {
      grant(this, _host);
    } else {
      MixinMobileGrant::mobileGrant(this, _host);
    }
  };
  _icon = new PexaHoverIconWidget(std::move(options), this);
  _icon->setObjectName(u"mobileGrantIcon"_s);
  const AppLocalizations& texts = getLocalizations(this);
  delayed_tooltip::install(_icon, granted ? texts.ctrlAble() : texts.grantCtrlAble());
  layout->addWidget(_icon);
}

MobileGrantIconWidget::~MobileGrantIconWidget() = default;
