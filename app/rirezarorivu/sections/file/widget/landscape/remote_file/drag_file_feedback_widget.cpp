#include "drag_file_feedback_widget.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "browse_controller.h"
#include "file_host_context.h"
#include "file_icon_widget.h"
#include "file_item_attrs.h"
#include "file_name_localizer.h"
#include "file_workspace.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "model/file/r_file_item.h"

namespace {

constexpr int kCardStep = 8;
constexpr int kCardShift = 4;
constexpr int kCardPadding = 8;
constexpr int kCardRadius = 8;
constexpr int kNameFontSize = 12;
constexpr int kBadgeFontSize = 12;
constexpr int kBadgePadding = 4;
constexpr int kBadgeAbove = 8;
constexpr int kBadgeRight = 5;
constexpr int kNameColumnOffset = 8;
// Room for the cards' shadow inside a card widget.
constexpr int kShadowRoom = 6;

const vn::kit::KitBoxShadow& cardShadow() {
  static const vn::kit::KitBoxShadow shadow{QColor(0, 0, 0, 255), QPointF(0, 2), 4, 0};
  return shadow;
}

// One card: a rounded box with the entry's icon and shown name. The widget is larger than the
// card by the shadow's room, so the shadow is not cut.
class FeedbackCard final : public QWidget {
 public:
  FeedbackCard(QWidget* icon, QString name, bool front, QWidget* parent)
      : QWidget(parent), _icon(icon), _name(std::move(name)), _front(front) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _icon->setParent(this);
  }

  QRect cardRect() const { return rect().adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom); }
  const QString& name() const { return _name; }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const QRect card = cardRect();
    const QSize icon = _icon->sizeHint();
    _icon->setGeometry(card.left() + kCardPadding, card.top() + (card.height() - icon.height()) / 2, icon.width(),
                       icon.height());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    const QRectF card(cardRect());
    vn::kit::KitBoxShadow shadow = cardShadow();
    // A black shadow at full strength would be a slab: the blur spreads it.
    shadow.color.setAlphaF(0.25);
    vn::kit::paintShadow(painter, card, kCardRadius, shadow);
    vn::kit::fillRoundedRect(painter, card, kCardRadius, palette.bg4);
    QColor border = QColor::fromRgba(DragFileFeedbackWidget::kBorderColor);
    border.setAlphaF(_front ? 1.0 : 0.3);
    vn::kit::strokeRoundedRect(painter, card, kCardRadius, border, 1);
    const QFont font = vn::kit::font(this, kNameFontSize);
    painter.setFont(font);
    painter.setPen(palette.text1);
    const int left = cardRect().left() + kCardPadding + _icon->sizeHint().width();
    const QRectF box(left, card.top(), std::max(0.0, card.right() - kCardPadding - left), card.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(_name, Qt::ElideRight, box.width()));
  }

 private:
  QWidget* _icon;
  QString _name;
  bool _front = false;
};

class CountBadge final : public QWidget {
 public:
  CountBadge(QString text, QWidget* parent) : QWidget(parent), _text(std::move(text)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  const QString& text() const { return _text; }
  // The circle's diameter.
  int diameter() const {
    const QFontMetricsF metrics(vn::kit::font(this, kBadgeFontSize));
    const double content = std::max(metrics.horizontalAdvance(_text), metrics.height());
    return int(std::ceil(content)) + 2 * kBadgePadding;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kShadowRoom, kShadowRoom, diameter(), diameter());
    vn::kit::KitBoxShadow shadow = cardShadow();
    shadow.color.setAlphaF(0.25);
    vn::kit::paintShadow(painter, circle, circle.width() / 2, shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(DragFileFeedbackWidget::kBadgeColor));
    painter.drawEllipse(circle);
    painter.setFont(vn::kit::font(this, kBadgeFontSize));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, _text);
  }

 private:
  QString _text;
};

}  // namespace

DragFileFeedbackWidget::DragFileFeedbackWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  build();
}

DragFileFeedbackWidget::~DragFileFeedbackWidget() = default;

QList<std::shared_ptr<RFileItem>> DragFileFeedbackWidget::_selectedList(const FileWorkspace& workspace) const {
  if (!_options.fileItem) return {};
  if (ExtensionViewModelOnRFileItem::isSelected(*_options.fileItem)) {
    QList<std::shared_ptr<RFileItem>> entries;
    for (const std::shared_ptr<RFileItem>& entry : workspace.selected) {
      if (entry) entries << entry;
    }
    return entries;
  }
  return {_options.fileItem};
}

double DragFileFeedbackWidget::_feedbackOffsetLeft() const {
  const double x0 = _options.listOrigin ? _options.listOrigin->x() : 0;
  const double px = _options.pointerPosition.x();
  if (px - x0 < _options.nameColumnWidth) return kNameColumnOffset;
  return px - kFrontCardWidth - x0;
}

QString DragFileFeedbackWidget::badgeText() const {
  return _badge ? static_cast<CountBadge*>(_badge)->text() : QString();
}

QString DragFileFeedbackWidget::cardName(int position) const {
  if (position < 0 || position >= _cards.size()) return {};
  return static_cast<FeedbackCard*>(_cards[position])->name();
}

QSize DragFileFeedbackWidget::sizeHint() const { return _size; }

QWidget* DragFileFeedbackWidget::_buildFeedbackItem(const std::shared_ptr<RFileItem>& entry, bool isFront, int width,
                                                    const FileWorkspace& workspace) {
  auto* icon = new FileIconWidget({.isLocal = _options.isLocal,
                                   .useDropScope = workspace.isDrivesRoot(),
                                   .fileItem = entry,
                                   .iconCache = _options.iconCache});
  std::optional<SystemType> systemType;
  if (!_options.isLocal) {
    const std::optional<SystemType> remote =
        _options.hostContext ? _options.hostContext->remoteExpressPlatform() : std::nullopt;
    systemType = remote.value_or(SystemType::windows);
  }
  auto* card = new FeedbackCard(icon, FileNameLocalizer::getLocalizedFolderName(entry.get(), systemType), isFront, this);
  card->resize(width + 2 * kShadowRoom, kCardHeight + 2 * kShadowRoom);
  return card;
}

QWidget* DragFileFeedbackWidget::_buildSelectedFileCount(int count) {
  auto* badge = new CountBadge(QString::number(count), this);
  const int d = badge->diameter();
  badge->resize(d + 2 * kShadowRoom, d + 2 * kShadowRoom);
  return badge;
}

void DragFileFeedbackWidget::build() {
  qDeleteAll(_cards);
  _cards.clear();
  delete _badge;
  _badge = nullptr;
  _size = {0, 0};
  if (!_options.controller || !_options.controller->canTransfer()) {
    resize(_size);
    return;
  }
  const FileWorkspace& workspace = _options.isLocal ? static_cast<const FileWorkspace&>(_options.controller->local())
                                                    : static_cast<const FileWorkspace&>(_options.controller->remote());
  const QList<std::shared_ptr<RFileItem>> entries = _selectedList(workspace);
  if (entries.isEmpty()) {
    resize(_size);
    return;
  }
  const int count = std::min<int>(kMaxCards, int(entries.size()));
  const int viewWidth =
      _options.windowWidth > 0 ? _options.windowWidth : (parentWidget() ? parentWidget()->window()->width() : 0);
  _size = QSize(viewWidth, kCardHeight + kCardStep + (count - 1) * kCardStep);
  const double left = _feedbackOffsetLeft();
  QList<QWidget*> byPosition(count, nullptr);
  // From the back: the front card is made last and so lies on top.
  for (int a = count - 1; a >= 0; --a) {
    const int width = kFrontCardWidth - kCardStep * a;
    QWidget* card = _buildFeedbackItem(entries[a], a == 0, width, workspace);
    card->move(int(std::lround(left)) + kCardShift * a - kShadowRoom, kCardStep + kCardStep * a - kShadowRoom);
    card->show();
    byPosition[a] = card;
  }
  _cards = byPosition;
  if (entries.size() >= 2) {
    _badge = _buildSelectedFileCount(int(entries.size()));
    const int d = static_cast<CountBadge*>(_badge)->diameter();
    const int cardRight = int(std::lround(left)) + kFrontCardWidth;
    _badge->move(cardRight + kBadgeRight - d - kShadowRoom, kCardStep - kBadgeAbove - kShadowRoom);
    _badge->show();
    _badge->raise();
  }
  resize(_size);
}
