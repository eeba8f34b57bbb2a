/*
 * Covers the edges of a frameless window's content with eight unpainted strips, and turns a left
 * press on one into a system resize from the edges it stands for. The window manager's notices and
 * the show event both feed one maximised flag. A change of that flag or of the size ends in
 * placeBands, which lays the content out first and then the strips above it.
 */
#include "window_drag_resize_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

using vn::toolkit::WindowManagement;

namespace {

// One piece of the band: presses start the system's resize from its edges.
class ResizeBand final : public QWidget {
 public:
  ResizeBand(Qt::Edges edges, QWidget* parent) : QWidget(parent), _edges(edges) {
    setCursor(cursorFor(edges));
    // Drawn transparent: nothing painted, only the presses taken.
    setAttribute(Qt::WA_NoSystemBackground);
  }
  Qt::Edges edges() const { return _edges; }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Other buttons go to the base handler, which ignores the press so that it travels on to the
    // parent.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    // The handle is null until the native window exists; such a press is taken but starts nothing.
    if (QWindow* native = window()->windowHandle()) native->startSystemResize(_edges);
  }

 private:
  static Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
      // The falling diagonal joins top left and bottom right; the other two corners take the
      // rising one.
      const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
      return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
  }

  Qt::Edges _edges;
};

const QList<Qt::Edges>& allEdges() {
  static const QList<Qt::Edges> edges = {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge,
                                         Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                         Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
  return edges;
}

}  // namespace

WindowDragResizeWidget::WindowDragResizeWidget(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
  // Without a child there are no strips and no listener registration, only a fixed empty box.
  if (_child == nullptr) {
    setFixedSize(0, 0);
    return;
  }
  _child->setParent(this);
  for (const Qt::Edges edges : allEdges()) _bands.append(new ResizeBand(edges, this));
  WindowManagement::instance().addListener(this);
  placeBands();
}

WindowDragResizeWidget::~WindowDragResizeWidget() { WindowManagement::instance().removeListener(this); }

QSize WindowDragResizeWidget::sizeHint() const { return _child != nullptr ? _child->sizeHint() : QSize(0, 0); }

QList<Qt::Edges> WindowDragResizeWidget::enabledEdges() const {
  if (_child == nullptr || _maximized) return {};
  return allEdges();
}

Qt::Edges WindowDragResizeWidget::edgesAt(QPoint position) const {
  for (const QWidget* band : _bands) {
    // A strip counts as visible only when its window is shown too, so this finds nothing before
    // the first show, while enabledEdges goes by the flag alone.
    if (band->isVisible() && band->geometry().contains(position)) return static_cast<const ResizeBand*>(band)->edges();
  }
  return {};
}

void WindowDragResizeWidget::onWindowMaximize() { setMaximized(true); }
void WindowDragResizeWidget::onWindowUnmaximize() { setMaximized(false); }

void WindowDragResizeWidget::setMaximized(bool maximized) {
  if (_maximized == maximized) return;
  _maximized = maximized;
  placeBands();
}

void WindowDragResizeWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window may have been maximised before this widget listened.
  setMaximized(window()->isMaximized());
}

// The constructor placed the strips for the size of that moment; each later size needs them placed
// anew.
void WindowDragResizeWidget::resizeEvent(QResizeEvent*) { placeBands(); }

void WindowDragResizeWidget::placeBands() {
  if (_child == nullptr) return;
  _child->setGeometry(rect());
  const int w = width();
  const int h = height();
  for (QWidget* band : _bands) {
    const Qt::Edges edges = static_cast<ResizeBand*>(band)->edges();
    // Corners own the end squares and sides fill the gap between them: at width 400 the top strip
    // runs from x 5 for 390 pixels, and the top right corner sits at x 395.
    const int x = edges & Qt::LeftEdge ? 0 : (edges & Qt::RightEdge ? w - kBand : kBand);
    const int y = edges & Qt::TopEdge ? 0 : (edges & Qt::BottomEdge ? h - kBand : kBand);
    const int bw = edges & (Qt::LeftEdge | Qt::RightEdge) ? kBand : w - 2 * kBand;
    const int bh = edges & (Qt::TopEdge | Qt::BottomEdge) ? kBand : h - 2 * kBand;
    // Under 10 pixels the length between the corners would turn negative, so it stops at zero.
    band->setGeometry(x, y, std::max(0, bw), std::max(0, bh));
    band->setVisible(!_maximized);
    band->raise();
  }
}
