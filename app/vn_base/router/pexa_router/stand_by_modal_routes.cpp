/*
 * Builds both modal routes on one shared layer widget, which paints the barrier, holds the content
 * and tells presses on one from presses on the other. When the navigator asks a route for its
 * widget, the route reads its page's settings, has the page build its content under the layer, and
 * turns a barrier tap into a pop request if the page is dismissible. The tap callback captures the
 * route, so a route has to live as long as its layer can be clicked.
 */
#include "stand_by_modal_routes.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <functional>

#include "dialog_page.h"
#include "pexa_route.h"

namespace {

// The barrier and the content placed on it. A press that starts and ends on the barrier (not on
// the content) is a barrier tap.
class ModalLayer final : public QWidget {
 public:
  // The inset is rounded up to whole pixels, so 31.2 keeps 32 rows free, and a negative value
  // counts as 0.
  ModalLayer(QWidget* parent, QColor barrier, qreal topInset, std::function<void()> onBarrierTap)
      : QWidget(parent), _barrier(barrier), _topInset(std::max(0, int(std::ceil(topInset)))),
        _onBarrierTap(std::move(onBarrierTap)) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, _topInset, 0, 0);
  }

  // With null content the layer is all barrier below the inset.
  void setContent(QWidget* content, Qt::Alignment alignment) {
    _content = content;
    // The alignment keeps the content at its preferred size along the aligned directions; without
    // it the content would fill the layer and leave no barrier to tap.
    if (content != nullptr) _layout->addWidget(content, 1, alignment);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A fully transparent barrier paints nothing, but the layer still receives the presses.
    if (_barrier.alpha() == 0) return;
    QPainter painter(this);
    painter.fillRect(rect().adjusted(0, _topInset, 0, 0), _barrier);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The strip above the barrier is not part of this widget, so presses there reach the page
    // beneath (the title bar).
    if (_topInset > 0) setMask(QRegion(0, _topInset, width(), std::max(0, height() - _topInset)));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Presses that the content ignores arrive here as well. They are accepted without counting as
    // a barrier press, so they do not travel on to the page beneath.
    _pressOnBarrier = onBarrier(event->position().toPoint());
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    const bool tap = _pressOnBarrier && onBarrier(event->position().toPoint());
    // Reset before the callback, which may start closing this layer; the tap is the last step for
    // the same reason.
    _pressOnBarrier = false;
    if (tap && _onBarrierTap) _onBarrierTap();
  }

 private:
  bool onBarrier(QPoint position) const {
    return position.y() >= _topInset && (_content == nullptr || !_content->geometry().contains(position));
  }

  QColor _barrier;
  int _topInset;
  std::function<void()> _onBarrierTap;
  QVBoxLayout* _layout = nullptr;
  QWidget* _content = nullptr;
  bool _pressOnBarrier = false;
};

class StandByDialogRoute final : public PexaRoute {
 public:
  explicit StandByDialogRoute(DialogPage& page) : _page(page) {}

  // The barrier can be transparent or translucent, so what lies beneath has to stay in view.
  bool opaque() const override { return false; }
  QWidget* createWidget(QWidget* navigator) override {
    // Read once when the widget is built; a later change on the page does not reach this layer.
    const bool dismissible = _page.barrierDismissible();
    auto* layer = new ModalLayer(navigator, _page.barrierColor(), _page.barrierTopInset(),
                                 [this, dismissible] {
                                   if (dismissible) requestPop();
                                 });
    layer->setContent(_page.buildContent(layer), Qt::AlignCenter);
    return layer;
  }

 private:
  DialogPage& _page;
};

class StandByBottomSheetRoute final : public PexaRoute {
 public:
  explicit StandByBottomSheetRoute(ModalBottomSheetPage& page) : _page(page) {}

  bool opaque() const override { return false; }
  QWidget* createWidget(QWidget* navigator) override {
    const bool dismissible = _page.isDismissible();
    // Without a colour of its own the sheet gets black at alpha 138 of 255, about 54 percent. The
    // inset of 0 makes this barrier cover the full height.
    auto* layer = new ModalLayer(navigator, _page.barrierColor().value_or(QColor(0, 0, 0, 138)), 0,
                                 [this, dismissible] {
                                   if (dismissible) requestPop();
                                 });
    auto* sheet = new QWidget(layer);
    // Without a background colour auto-fill stays as it was, so the sheet adds no colour of its
    // own behind its content.
    if (const std::optional<QColor> background = _page.backgroundColor()) {
      QPalette palette = sheet->palette();
      palette.setColor(QPalette::Window, *background);
      sheet->setPalette(palette);
      sheet->setAutoFillBackground(true);
    }
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content = _page.buildContent(sheet)) column->addWidget(content);
    const PexaBoxConstraints limits = _page.constraints().value_or(PexaBoxConstraints{});
    // An infinite limit means "no limit" and has to be skipped, since converting infinity to int
    // is undefined.
    if (std::isfinite(limits.maxWidth)) sheet->setMaximumWidth(int(limits.maxWidth));
    if (std::isfinite(limits.maxHeight)) sheet->setMaximumHeight(int(limits.maxHeight));
    sheet->setMinimumSize(int(limits.minWidth), int(limits.minHeight));
    // Takes the width it is offered, while the height follows the content.
    sheet->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Full width up to the constraints' limit, centred.
    auto* row = new QWidget(layer);
    auto* centring = new QHBoxLayout(row);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(0);
    centring->addWidget(sheet, 1);
    centring->addStretch(0);
    // With only a vertical alignment the row spans the whole width and keeps its preferred height
    // at the bottom edge.
    layer->setContent(row, Qt::AlignBottom);
    return layer;
  }

 private:
  ModalBottomSheetPage& _page;
};

}  // namespace

// The route stores a reference to `page`, not a copy, so the page has to outlive it; the same
// holds for the sheet below.
std::unique_ptr<PexaRoute> makeStandByDialogRoute(DialogPage& page) {
  return std::make_unique<StandByDialogRoute>(page);
}

std::unique_ptr<PexaRoute> makeStandByBottomSheetRoute(ModalBottomSheetPage& page) {
  return std::make_unique<StandByBottomSheetRoute>(page);
}
