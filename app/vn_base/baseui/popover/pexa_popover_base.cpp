/*
 * Places a component under an anchor in an overlay entry of fixed size and closes it on a tap that
 * the component leaves alone. `show` stores its arguments and either removes the current entry or
 * inserts a new one, whose rectangle is worked out once by `place`. Since that rectangle does not
 * follow the anchor, `recalculatePosition` removes the entry and inserts another from the stored
 * arguments. Taps reach the owner's close callback through the frame, or `removeEntry` when none
 * is set.
 */
#include "pexa_popover_base.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <cmath>

#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"

namespace {

// The entry's surface: the shown component fills it, and a tap that the component leaves alone
// closes the entry.
class PopEntryFrame final : public QWidget {
 public:
  PopEntryFrame(QWidget* parent, bool useOnTapDown, std::function<void()> close)
      : QWidget(parent), _useOnTapDown(useOnTapDown), _close(std::move(close)) {}

  void setChild(QWidget* child) {
    _child = child;
    if (_child) _child->setGeometry(rect());
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (_child) _child->setGeometry(rect());
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting keeps the press from going on to the parent widget and brings the matching release
    // to this frame.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    _tracking = true;
    if (_useOnTapDown) closeNow();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // A release counts only when its press began on the frame itself, not on an inner control.
    if (event->button() != Qt::LeftButton || !_tracking) return;
    _tracking = false;
    // Letting go outside the frame cancels the tap.
    if (!_useOnTapDown && rect().contains(event->position().toPoint())) closeNow();
  }

 private:
  void closeNow() {
    // The close removes this frame's entry; nothing of the frame is touched afterwards.
    const std::function<void()> close = _close;
    close();
  }

  bool _useOnTapDown = false;
  bool _tracking = false;
  std::function<void()> _close;
  QPointer<QWidget> _child;
};

}  // namespace

PexaPopoverBase::PexaPopoverBase() = default;
PexaPopoverBase::~PexaPopoverBase() = default;

bool PexaPopoverBase::isShowing() const { return _entry && _entry->isInserted(); }

QWidget* PexaPopoverBase::entryWidget() const { return _entry ? _entry->widget() : nullptr; }

WidgetSize PexaPopoverBase::getWidgetPosition(const QWidget* box, const QWidget* ancestor) {
  const std::optional<QRect> rect = vn::kit::rectIn(box, ancestor);
  if (!rect) return {};
  // The right edge is left plus width, as QRect::right() would be one less: left 10 and width 50
  // give 60, not 59.
  return {double(rect->left()), double(rect->top()), double(rect->left() + rect->width()),
          double(rect->top() + rect->height())};
}

void PexaPopoverBase::show(ChildBuilder child, QWidget* context, double extHeight, double extWidth, QWidget* anchorKey,
                           double height, double width, PopMenuPosition position, bool useOnTapDown) {
  // Stored even when this call only closes the shown entry, so the accessors then report the new
  // values.
  _child = std::move(child);
  _context = context;
  _extHeight = extHeight;
  _extWidth = extWidth;
  _anchorKey = anchorKey;
  _height = height;
  _width = width;
  _position = position;
  _useOnTapDown = useOnTapDown;
  if (isShowing()) {
    removeEntry();
    return;
  }
  insert();
}

void PexaPopoverBase::recalculatePosition() {
  if (!isShowing() || !_anchorKey || !_context || !_child) return;
  // Calling `show` here would only toggle the entry off, so the two steps are done directly.
  removeEntry();
  insert();
}

void PexaPopoverBase::removeEntry() {
  if (_entry) _entry->remove();
}

QPoint PexaPopoverBase::place() const {
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(_context);
  double top = 0;
  double left = 0;
  // An anchor that is gone or was never laid out leaves the entry at the overlay's corner.
  if (_anchorKey && _anchorKey->isVisible() && overlay != nullptr) {
    const WidgetSize anchor = getWidgetPosition(_anchorKey, overlay->host());
    top = anchor.bottom;
    left = anchor.left;
    if (_position == PopMenuPosition::leftBottom) {
      top = anchor.bottom + 4;
      // Right edges are aligned: an anchor ending at 180 and a width of 120 give left 60.
      left = anchor.right - _width;
    }
    top += _extHeight;
    left += _extWidth;
  }
  const QSize window = _context ? _context->window()->size() : QSize();
  if (!window.isEmpty()) {
    const double w = window.width();
    const double h = window.height();
    // Lifted by its own height: its bottom lands where its top would have been.
    if (_height > 0 && top > h - _height) top -= _height;
    // Lifting can overshoot: in a window 300 high, an entry 200 high with top 150 is past 100,
    // moves to -50 and is brought back to 0.
    if (top < 0) top = 0;
    if (left < 0) {
      left = 0;
    } else if (left + _width > w) {
      // With a window 800 wide and an entry 136 wide, a left of 700 would end at 836, so it
      // becomes 664.
      left = w - _width;
    }
  }
  return {int(std::lround(left)), int(std::lround(top))};
}

void PexaPopoverBase::insert() {
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(_context);
  if (overlay == nullptr) return;
  const QRect rect(place(), QSize(int(std::lround(_width)), int(std::lround(_height))));
  // The builder gets its own copy, because a later `show` overwrites the member.
  const ChildBuilder child = _child;
  const bool onTapDown = _useOnTapDown;
  _entry = std::make_unique<vn::kit::OverlayEntry>([this, child, onTapDown](QWidget* parent) {
    auto* frame = new PopEntryFrame(parent, onTapDown, [this] {
      // Looked up at the time of the tap, so a callback set after the entry was shown still
      // counts.
      if (_tapClose) {
        // A local copy stays valid even if the callback replaces `_tapClose` while it runs.
        const std::function<void()> close = _tapClose;
        close();
      } else {
        removeEntry();
      }
    });
    if (child) frame->setChild(child(frame));
    return frame;
  });
  _entry->setLayout([rect](const QSize&, QWidget*) { return rect; });
  overlay->insert(*_entry);
}
