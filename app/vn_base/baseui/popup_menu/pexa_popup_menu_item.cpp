#include "pexa_popup_menu_item.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "popup_menu/min_max_size.h"

using vn::kit::KitInteraction;

namespace {

constexpr int kItemMargin = 2;
constexpr double kItemRadius = 6;
// A divider takes 16 pixels with its line in the middle, indented 2 from the start.
constexpr int kItemDividerSpace = 16;
constexpr int kItemDividerIndent = 2;

}  // namespace

PexaPopupMenuItem::PexaPopupMenuItem(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::NoFocus);
  _interaction = new KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] {
    if (!_options.onTap) return;
    const std::function<void()> tap = _options.onTap;
    tap();
  };
  apply();
}

PexaPopupMenuItem::~PexaPopupMenuItem() = default;

void PexaPopupMenuItem::setOptions(Options options) {
  if (_options.child != nullptr && _options.child != options.child) delete _options.child;
  _options = std::move(options);
  apply();
}

void PexaPopupMenuItem::apply() {
  setCursor(_options.cursor.value_or(Qt::PointingHandCursor));
  const MinMaxSize limits(_options.maxWidth, std::nullopt, _options.width);
  setMinimumWidth(int(std::ceil(limits.minWidth())));
  setMaximumWidth(int(std::floor(limits.maxWidth())));
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    _options.child->show();
  }
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(hasHeightForWidth());
  setSizePolicy(policy);
  updateGeometry();
  resizeEvent(nullptr);
  update();
}

bool PexaPopupMenuItem::isHovered() const { return _interaction->hovered(); }

QMargins PexaPopupMenuItem::padding() const { return _options.padding.value_or(QMargins(8, 0, 8, 0)); }

int PexaPopupMenuItem::dividerHeight() const { return _options.showDivider ? kItemDividerSpace : 0; }

int PexaPopupMenuItem::boxHeightFor(int width) const {
  const QMargins pad = padding();
  int content = 0;
  if (const QWidget* child = _options.child) {
    const int inner = std::max(0, width - pad.left() - pad.right());
    content = child->hasHeightForWidth() ? child->heightForWidth(inner) : child->sizeHint().height();
  }
  const int minimum = _options.autoHeight ? 0 : int(std::ceil(_options.height));
  return std::max(minimum, content + pad.top() + pad.bottom());
}

QSize PexaPopupMenuItem::sizeHint() const {
  const QMargins pad = padding();
  const int content = _options.child != nullptr ? _options.child->sizeHint().width() : 0;
  const int width = std::clamp(content + pad.left() + pad.right(), minimumWidth(), std::max(minimumWidth(), maximumWidth()));
  return {width, heightForWidth(width)};
}

QSize PexaPopupMenuItem::minimumSizeHint() const { return {minimumWidth(), sizeHint().height()}; }

bool PexaPopupMenuItem::hasHeightForWidth() const {
  return _options.child != nullptr && _options.child->hasHeightForWidth();
}

int PexaPopupMenuItem::heightForWidth(int width) const { return boxHeightFor(width) + 2 * kItemMargin + dividerHeight(); }

QRect PexaPopupMenuItem::entryRect() const {
  return QRect(0, kItemMargin, width(), std::max(0, height() - 2 * kItemMargin - dividerHeight()));
}

void PexaPopupMenuItem::resizeEvent(QResizeEvent*) {
  QWidget* child = _options.child;
  if (child == nullptr) return;
  const QRect box = entryRect().marginsRemoved(padding());
  const int width = std::min(box.width(), std::max(child->minimumWidth(), child->sizeHint().width()));
  const int height = std::min(box.height(), child->hasHeightForWidth() ? child->heightForWidth(box.width())
                                                                       : child->sizeHint().height());
  const bool stretch = child->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
  child->setGeometry(box.left(), box.top() + (box.height() - height) / 2, stretch ? box.width() : width, height);
}

void PexaPopupMenuItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const QColor fill =
      isHovered() || _options.selected ? QColor::fromRgba(kTint) : _options.backgroundColor.value_or(theme.bg5);
  vn::kit::fillRoundedRect(painter, entryRect(), kItemRadius, fill);
  if (_options.showDivider) {
    const int y = height() - kItemDividerSpace / 2 - 1;
    painter.fillRect(QRect(kItemDividerIndent, y, width() - kItemDividerIndent, 1), theme.border1);
  }
}
