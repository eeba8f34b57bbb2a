/*
 * Draws a small icon that opens an explaining bubble in the root overlay while the pointer is over
 * either of them. Entering the icon inserts an overlay entry, whose builder creates the bubble and
 * whose layout function places it above the icon. Two flags remember whether the pointer is over
 * the icon or the bubble, and leaving either one starts a shared single-shot timer that closes the
 * bubble if both flags are off when it fires. Closing by any path goes through hideBubble, which
 * drops the entry.
 */
#include "unattended_question_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "panel_link_label.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kBlue = QColor::fromRgba(0xFF3773F5);

// The bubble: the explanation, then the link, on the theme's popover colours.
class QuestionBubble final : public QWidget {
 public:
  QuestionBubble(const QString& text, const QString& link, std::function<void()> onLink, QWidget* parent)
      : QWidget(parent) {
    setObjectName(u"unattendedTooltip"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    auto* label = new QLabel(text, this);
    label->setObjectName(u"unattendedTooltipText"_s);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    column->addWidget(label);
    auto* anchor = new PanelLinkLabel(link, kBlue, kBlue.lighter(115), std::move(onLink), this);
    anchor->setObjectName(u"unattendedTooltipLink"_s);
    anchor->setFont(font);
    column->addWidget(anchor);
    setMaximumWidth(UnattendedQuestionWidget::kMaxWidth);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.border2, 1));
    painter.setBrush(theme.bg5);
    // The half-pixel inset puts the middle of the 1-pixel border on pixel centres, so the line
    // stays sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }
};

}  // namespace

UnattendedQuestionWidget::UnattendedQuestionWidget(std::function<void()> onLink, QWidget* parent)
    : QWidget(parent), _onLink(std::move(onLink)), _linger(new QTimer(this)) {
  setObjectName(u"UnattendedQuestionWidget"_s);
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_Hover);
  _linger->setSingleShot(true);
  _linger->setInterval(kLingerMs);
  connect(_linger, &QTimer::timeout, this, [this] {
    // The flags are checked when the time is up, not when the pointer leaves. If it leaves the
    // icon and reaches the bubble 100 ms later, _overBubble is set by 200 ms and the bubble stays.
    if (!_hovered && !_overBubble) hideBubble();
  });
}

// The overlay entry holds callbacks that point to this widget, so it must be removed before the
// widget goes.
UnattendedQuestionWidget::~UnattendedQuestionWidget() { hideBubble(); }

QSize UnattendedQuestionWidget::sizeHint() const { return {kSize, kSize}; }

QWidget* UnattendedQuestionWidget::bubble() const {
  return _entry && _entry->isInserted() ? _entry->widget() : nullptr;
}

// Does nothing when a bubble is already up, when no root overlay is found, or when the icon has no
// rectangle in that overlay. Texts and the icon's position are taken at this moment and stay fixed
// while the bubble is open.
void UnattendedQuestionWidget::showBubble() {
  if (bubble()) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (!overlay) return;
  const std::optional<QRect> box = vn::kit::rectInOverlay(this, overlay);
  if (!box) return;
  const AppLocalizations& texts = getLocalizations(this);
  const QString text = texts.homeUnattendedTooltip();
  const QString link = texts.homeUnattendedTooltipView();
  auto onLink = [this] {
    hideBubble();
    if (_onLink) _onLink();
  };
  _entry = std::make_unique<vn::kit::OverlayEntry>([this, text, link, onLink](QWidget* host) {
    auto* shown = new QuestionBubble(text, link, onLink, host);
    shown->installEventFilter(this);
    return shown;
  });
  const QRect anchor = *box;
  // Centres the bubble over the icon, 4 pixels above it, and keeps it within the window. For an
  // icon at x = 10 the centre is 17, so a 294-wide bubble would start at -130 and is moved to 0.
  // The inner max keeps the upper clamp bound from falling below 0 in a window narrower than the
  // bubble.
  _entry->setLayout([anchor](const QSize& window, QWidget* widget) {
    const int width = std::min(kMaxWidth, widget->sizeHint().width());
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    const int left = std::clamp(anchor.center().x() - width / 2, 0, std::max(0, window.width() - width));
    const int top = std::max(0, anchor.top() - height - 4);
    return QRect(left, top, width, height);
  });
  overlay->insert(*_entry);
}

// Can be called with no bubble open. The flag is cleared here because a removed bubble may send no
// Leave event, and a flag left on would stop the timer from closing the next one.
void UnattendedQuestionWidget::hideBubble() {
  _overBubble = false;
  if (_entry) _entry->remove();
  _entry.reset();
}

bool UnattendedQuestionWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bubble()) {
    if (event->type() == QEvent::Enter) _overBubble = true;
    if (event->type() == QEvent::Leave) {
      _overBubble = false;
      _linger->start();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UnattendedQuestionWidget::enterEvent(QEnterEvent* event) {
  _hovered = true;
  showBubble();
  QWidget::enterEvent(event);
}

void UnattendedQuestionWidget::leaveEvent(QEvent* event) {
  _hovered = false;
  _linger->start();
  QWidget::leaveEvent(event);
}

void UnattendedQuestionWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PexaIconFonts::paint(painter, QRectF(0, 0, kSize, kSize), PexaIconData(kGlyph),
                       PexaThemeFunction::theme(this).text3);
}
