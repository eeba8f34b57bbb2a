/*
 * Runs in-process drag and drop between row wrappers. DragSortSource turns a press and move into a
 * QDrag and records the item in one shared RunningDrag; the mime data carries only that drag's id.
 * DragSortTarget matches the id, asks its hooks about the payload, and shows the insertion line
 * through an overlay child. A drop queues the onDrop hook, while the source clears the shared
 * state once exec() returns.
 */
#include "drag_sort/drag_sort_core.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

namespace vn::widget {

namespace {

constexpr char kMimeType[] = "application/x-vn-drag-sort";

struct RunningDrag {
  bool running = false;
  quint64 id = 0;
  std::any payload;
};

RunningDrag& running() {
  static RunningDrag drag;
  return drag;
}

// A wrapper takes the size its row asks for: a row of fixed height keeps that height in the list
// instead of the smaller hint of its layout, which stacks the rows over each other.
QSize boundedHint(const QWidget* child, QSize hint) {
  return hint.expandedTo(child->minimumSize()).boundedTo(child->maximumSize());
}

// Copied once, at construction, so limits on the child must be set before it is wrapped.
void takeSizeOf(QWidget* wrapper, const QWidget* child) {
  wrapper->setSizePolicy(child->sizePolicy());
  wrapper->setMinimumSize(child->minimumSize());
  wrapper->setMaximumSize(child->maximumSize());
}

}  // namespace

bool DragSortDrag::isRunning() { return running().running; }

const std::any& DragSortDrag::payload() { return running().payload; }

// The id rejects data left from an earlier drag. Text that is not a number reads as 0, which
// cannot match because begin() makes the first id 1.
bool DragSortDrag::carries(const QMimeData* mime) {
  return mime != nullptr && running().running && mime->hasFormat(QString::fromLatin1(kMimeType)) &&
         mime->data(QString::fromLatin1(kMimeType)).toULongLong() == running().id;
}

void DragSortDrag::begin(std::any payload) {
  RunningDrag& drag = running();
  drag.running = true;
  ++drag.id;
  drag.payload = std::move(payload);
}

// The id is kept, so the next begin() produces a different one.
void DragSortDrag::end() {
  running().running = false;
  running().payload.reset();
}

DragSortSource::DragSortSource(QWidget* content, Hooks hooks, QWidget* parent)
    : QWidget(parent), _content(content), _hooks(std::move(hooks)) {
  _content->setParent(this);
  _content->show();
  takeSizeOf(this, _content);
}

DragSortSource::~DragSortSource() = default;

QSize DragSortSource::sizeHint() const { return boundedHint(_content, _content->sizeHint()); }

QSize DragSortSource::minimumSizeHint() const { return boundedHint(_content, _content->minimumSizeHint()); }

void DragSortSource::resizeEvent(QResizeEvent*) { _content->setGeometry(rect()); }

QPixmap DragSortSource::dragImage() const {
  const QFont font = vn::kit::font(this, kImageFontSize);
  const QFontMetrics metrics(font);
  const int lineHeight = metrics.height();
  const double ratio = devicePixelRatioF();
  // The pixmap is allocated in device pixels but painted in logical ones: a 17 px line at ratio 2
  // gives 400 by 66 pixels for a 200 by 33 box.
  QPixmap image(QSize(kImageWidth, lineHeight + 2 * kImagePadding) * ratio);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, kImageWidth, lineHeight + 2 * kImagePadding);
  vn::kit::fillRoundedRect(painter, box, kImageRadius, _hooks.color);
  painter.setFont(font);
  painter.setPen(vn::kit::theme(this).text1);
  const QString text = _hooks.feedback ? _hooks.feedback() : QString();
  const int room = kImageWidth - 2 * kImagePadding;
  painter.drawText(QRect(kImagePadding, kImagePadding, room, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(text, Qt::ElideRight, room));
  return image;
}

void DragSortSource::startDrag() {
  if (DragSortDrag::isRunning()) return;
  // Must come before the mime data is filled, since it assigns the id written there.
  DragSortDrag::begin(_hooks.payload);
  // exec() handles events until the drop or cancel, and this row may be deleted meanwhile; the
  // pointer then turns null.
  QPointer<DragSortSource> self(this);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kMimeType), QByteArray::number(running().id));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(dragImage());
  drag->setHotSpot(QPoint(0, 0));
  // Hooks are copied: the drop may rebuild the list and delete this row.
  const Hooks hooks = _hooks;
  if (hooks.onDragStarted) hooks.onDragStarted();
  drag->exec(Qt::MoveAction);
  // Cleared before onDragEnded, so the hook sees no running drag.
  DragSortDrag::end();
  if (hooks.onDragEnded) hooks.onDragEnded();
  if (self) self->_pressAt.reset();
}

void DragSortSource::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) _pressAt = event->position().toPoint();
  QWidget::mousePressEvent(event);
}

void DragSortSource::mouseMoveEvent(QMouseEvent* event) {
  // The distance is horizontal plus vertical: with a threshold of 10, a move of 6 and 4 starts the
  // drag.
  if (_pressAt && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - *_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    _pressAt.reset();
    startDrag();
    // Returns without touching the object, which may be gone after startDrag().
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void DragSortSource::mouseReleaseEvent(QMouseEvent* event) {
  _pressAt.reset();
  QWidget::mouseReleaseEvent(event);
}

// The line drawn over the row, on top of its children, taking no pointer events.
class DragSortTarget::LineLayer final : public QWidget {
 public:
  explicit LineLayer(DragSortTarget* target) : QWidget(target), _target(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Line line = _target->line();
    if (line == Line::none) return;
    QPainter painter(this);
    // The bottom line sits on the last pixel row inside the widget: y = 39 for a height of 40.
    painter.fillRect(QRect(0, line == Line::top ? 0 : height() - 1, width(), 1), QColor::fromRgba(kLineColor));
  }

 private:
  DragSortTarget* _target;
};

DragSortTarget::DragSortTarget(QWidget* child, Hooks hooks, QWidget* parent)
    : QWidget(parent), _child(child), _hooks(std::move(hooks)) {
  setAcceptDrops(true);
  _child->setParent(this);
  _child->show();
  takeSizeOf(this, _child);
  _lineLayer = new LineLayer(this);
  _lineLayer->raise();
}

DragSortTarget::~DragSortTarget() = default;

QSize DragSortTarget::sizeHint() const { return boundedHint(_child, _child->sizeHint()); }

QSize DragSortTarget::minimumSizeHint() const { return boundedHint(_child, _child->minimumSizeHint()); }

void DragSortTarget::resizeEvent(QResizeEvent*) {
  _child->setGeometry(rect());
  _lineLayer->setGeometry(rect());
  // Keeps the line above the child, which covers the same rectangle.
  _lineLayer->raise();
}

// Decides acceptance and the line together, so a refused item also clears a line left from before.
bool DragSortTarget::hover(const QMimeData* mime) {
  if (!DragSortDrag::carries(mime) || !_hooks.accepts || !_hooks.accepts(DragSortDrag::payload())) {
    setLine(Line::none);
    return false;
  }
  // Dragging A over C in [A, B, C] puts the line under C, because A stands before it; the other
  // direction puts it on top.
  setLine(_hooks.isBefore && _hooks.isBefore(DragSortDrag::payload()) ? Line::bottom : Line::top);
  return true;
}

void DragSortTarget::dragEnterEvent(QDragEnterEvent* event) {
  if (hover(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void DragSortTarget::dragMoveEvent(QDragMoveEvent* event) {
  if (hover(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void DragSortTarget::dragLeaveEvent(QDragLeaveEvent*) { setLine(Line::none); }

void DragSortTarget::dropEvent(QDropEvent* event) {
  setLine(Line::none);
  // Checked again at the drop, with carries() first because the payload belongs to a running drag
  // only.
  if (!DragSortDrag::carries(event->mimeData()) || !_hooks.accepts || !_hooks.accepts(DragSortDrag::payload())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The move runs once the drag is over: an owner that rebuilds its rows from the reorder callback
  // would otherwise delete the dragged row, and the drag with it, while the drag still runs.
  const std::any payload = DragSortDrag::payload();
  // Both the hook and the payload are copied: by the time the queued call runs, this target may be
  // deleted and end() may have emptied the shared payload. For the same reason the call is bound
  // to qApp and not to this widget.
  const auto onDrop = _hooks.onDrop;
  if (onDrop) QMetaObject::invokeMethod(qApp, [onDrop, payload] { onDrop(payload); }, Qt::QueuedConnection);
}

void DragSortTarget::setLine(Line line) {
  // Move events arrive repeatedly during a hover, so an unchanged line causes no repaint.
  if (_line == line) return;
  _line = line;
  _lineLayer->update();
}

}  // namespace vn::widget
