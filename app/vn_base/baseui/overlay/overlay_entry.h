#pragma once

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPointF>
#include <QtCore/QRect>

#include <functional>
#include <optional>

#include "kit/kit_paint.h"

class QWidget;

namespace vn::kit {

class KitOverlay;

// One piece of floating content, held by its owner (a toast, a menu, a tooltip) and inserted into
// an overlay. Each insertion builds a new widget through the builder as a child of the overlay's
// host; removal hides that widget at once and deletes it after the current event, so an entry can
// be removed from inside its own widget's handlers. Destroying the entry removes it.
//
// Geometry: the layout function places the widget in the overlay's coordinates (default: the
// whole overlay). It runs on insertion, when the overlay resizes, when the widget asks for a new
// layout, when a tracked widget (a follower's target, its ancestors, its window) moves or resizes,
// and on markNeedsLayout().
//
// Focus: an entry never takes the keyboard focus by itself; requestFocus() gives it, and
// focusLost() tells when the focus left the entry's widget for somewhere else.
class OverlayEntry final : public QObject {
  Q_OBJECT

 public:
  // Builds the widget as a child of `parent` (the host).
  using Builder = std::function<QWidget*(QWidget* parent)>;
  // The widget's rectangle in the overlay, for the overlay's size; the widget is passed for its
  // size hint.
  using Layout = std::function<QRect(const QSize& overlaySize, QWidget* widget)>;

  explicit OverlayEntry(Builder builder, QObject* parent = nullptr);
  ~OverlayEntry() override;

  void setLayout(Layout layout);
  // Lays the widget out again on every move or resize of `target`, its ancestors and its window
  // (none stops tracking).
  void trackGeometryOf(QWidget* target);
  // Shadows painted under the widget's box (its rectangle less `inset`), outside the widget, on a
  // layer that takes no pointer events: a press beside a panel is not a press on it.
  void setShadows(QList<KitBoxShadow> shadows, double radius, QMargins inset = {});
  // A panel that may end up in an entry (a menu frame, a bubble) declares its own shadows; the entry
  // that shows it, when it has none of its own, paints them under the panel wherever the panel
  // lies in it. The panel may declare them again (a new theme).
  static void declareShadows(QWidget* panel, QList<KitBoxShadow> shadows, double radius);
  // Fades the widget and its shadows together (1: opaque).
  void setOpacity(double opacity);
  double opacity() const { return _opacity; }

  bool isInserted() const;
  KitOverlay* overlay() const;
  // The widget of the current insertion; none while not inserted.
  QWidget* widget() const { return _widget; }

  // Takes the entry out of its overlay; nothing when it is not inserted.
  void remove();
  void markNeedsLayout();

  void requestFocus();
  bool hasFocus() const;

 Q_SIGNALS:
  // The entry left its overlay (removed by its owner, or the overlay's host went away).
  void removed();
  // The focus went from inside the entry's widget to outside it.
  void focusLost();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class KitOverlay;

  // Called by the overlay.
  void attach(KitOverlay* overlay);
  void detach();
  void applyLayout();
  // Puts the shadow and then the widget on top of the host's children.
  void raiseWidgets();
  void scheduleLayout();
  void rewatchTarget();
  void placeShadow();
  void onFocusChanged(QWidget* old, QWidget* now);
  void disposeWidget();

  Builder _builder;
  Layout _layout;
  QPointer<KitOverlay> _overlay;
  QPointer<QWidget> _widget;
  QPointer<QWidget> _target;
  QList<QPointer<QWidget>> _watched;
  QPointer<QWidget> _shadow;
  // The widget whose box the shadows lie under: the entry's widget, or a panel inside it.
  QPointer<QWidget> _shadowSource;
  QList<KitBoxShadow> _shadows;
  double _shadowRadius = 0;
  double _opacity = 1.0;
  QMargins _shadowInset;
  bool _layoutPending = false;
  bool _hadFocus = false;
  QMetaObject::Connection _focusConnection;

  Q_DISABLE_COPY_MOVE(OverlayEntry)
};

// A follower's layout: the point `followerAnchor` of the widget (fractions of its size: (0, 0) top
// left, (1, 1) bottom right) lands on the point `targetAnchor` of `target`, plus `offset`. The
// widget takes its size hint. Use with trackGeometryOf(target). A target that is gone or hidden
// leaves the widget at the overlay's origin.
OverlayEntry::Layout followerLayout(QWidget* target, QPointF targetAnchor, QPointF followerAnchor,
                                    QPointF offset = {});

// `widget`'s rectangle in the coordinates of `host` (through their window, or the screen when they
// lie in different windows); none for a missing widget or host.
std::optional<QRect> rectIn(const QWidget* widget, const QWidget* host);
// The same in the coordinates of `overlay`'s host.
std::optional<QRect> rectInOverlay(const QWidget* widget, const KitOverlay* overlay);

}  // namespace vn::kit
