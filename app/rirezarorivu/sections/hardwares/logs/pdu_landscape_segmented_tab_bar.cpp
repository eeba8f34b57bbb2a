#include "pdu_landscape_segmented_tab_bar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "detail_bars.h"
#include "kit/kit_text.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kInner = 4;
constexpr int kFirstWidth = 56;
constexpr int kOutletWidth = 38;

}  // namespace

// The tabs themselves, inside the rounded box.
class PduLandscapeSegmentedTabBar::Row final : public QWidget {
 public:
  explicit Row(PduLandscapeSegmentedTabBar* bar) : QWidget(bar), _bar(bar) {
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  QRect tabRect(int index) const {
    const int count = int(_bar->_tabs.size());
    if (index < 0 || index >= count) return {};
    const int inner = height() - 2 * kInner;
    if (_bar->scrolls()) {
      const int left = kInner + (index == 0 ? 0 : kFirstWidth + (index - 1) * kOutletWidth);
      return {left, kInner, index == 0 ? kFirstWidth : kOutletWidth, inner};
    }
    const double share = double(width() - 2 * kInner) / std::max(1, count);
    const int left = kInner + int(share * index);
    return {left, kInner, int(share * (index + 1)) - int(share * index), inner};
  }
  QSize sizeHint() const override {
    if (!_bar->scrolls()) return {200, kHeight};
    return {2 * kInner + kFirstWidth + int(_bar->_tabs.size() - 1) * kOutletWidth, kHeight};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.bg3);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    const int selected = _bar->_controller ? _bar->_controller->index() : 0;
    const QRect block = tabRect(selected).adjusted(2, 0, -2, 0);
    if (block.isValid()) {
      // A soft shadow under the raised block: a few widening, fading rounded rects below it.
      for (int step = 4; step >= 1; --step) {
        QColor shade = theme.shadow.isValid() ? theme.shadow : QColor(0, 0, 0);
        shade.setAlphaF(0.05);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(block).adjusted(-step, -step + 4, step, step + 4), 8 + step, 8 + step);
      }
      painter.setBrush(theme.bg4);
      painter.drawRoundedRect(QRectF(block), 8, 8);
    }
    const QFont font = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = std::nullopt}
                           .font(this);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i < _bar->_tabs.size(); ++i) {
      painter.setPen(i == selected ? theme.text1 : theme.text2);
      // A label wider than its fixed box (a long "Total energy" in 56) ends in an ellipsis.
      const QRect box = tabRect(i);
      const QString label = _bar->_tabs.at(i);
      const QString shown =
          metrics.horizontalAdvance(label) <= box.width() - 4 ? label : metrics.elidedText(label, Qt::ElideRight, box.width() - 4);
      painter.drawText(box, Qt::AlignCenter, shown);
    }
  }
  void resizeEvent(QResizeEvent*) override {
    for (QWidget* name : findChildren<QWidget*>(u"segmentLabel"_s, Qt::FindDirectChildrenOnly)) {
      name->setGeometry(tabRect(name->property("tabIndex").toInt()));
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!_bar->_controller) return;
    for (int i = 0; i < _bar->_tabs.size(); ++i) {
      if (tabRect(i).contains(event->position().toPoint())) {
        _bar->_controller->setIndex(i);
        return;
      }
    }
  }

 private:
  PduLandscapeSegmentedTabBar* _bar;
};

PduLandscapeSegmentedTabBar::PduLandscapeSegmentedTabBar(DetailTabController* controller, QStringList tabs,
                                                         QWidget* parent)
    : QWidget(parent), _controller(controller), _tabs(std::move(tabs)) {
  setObjectName(u"pduSegmentedTabBar"_s);
  setFixedHeight(kHeight);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(16, 0, 16, 0);
  _row = new Row(this);
  if (scrolls()) {
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _row->setFixedWidth(_row->sizeHint().width());
    _scroll->setWidget(_row);
    _scroll->horizontalScrollBar()->setValue(0);
    outer->addWidget(_scroll);
  } else {
    outer->addWidget(_row);
  }
  // Each label has a box of its own that a reader (and a test) can find; the row paints them.
  for (int i = 0; i < _tabs.size(); ++i) {
    auto* name = new QWidget(_row);
    name->setObjectName(u"segmentLabel"_s);
    name->setAccessibleName(_tabs.at(i));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setProperty("tabIndex", i);
  }
  if (_controller) connect(_controller, &DetailTabController::indexChanged, this, [this](int) { _row->update(); });
}

QRect PduLandscapeSegmentedTabBar::tabRect(int index) const { return _row->tabRect(index); }

QWidget* PduLandscapeSegmentedTabBar::row() const { return _row; }
