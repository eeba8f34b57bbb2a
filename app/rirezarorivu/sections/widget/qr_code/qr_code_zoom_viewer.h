#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vn::kit {
class OverlayEntry;
}
class QrCodeZoomHoverTrigger;

// A QR code at its normal size that can be looked at enlarged: an overlay over the code's panel
// (or over the region the owner names) with the code drawn large on white, made larger or smaller
// with the mouse wheel in steps of 20 between 200 and 600. The overlay opens from the hover
// trigger, or from the owner through this widget (the owners hold a pointer where the description
// holds a key); a press on its backdrop closes it. The size last chosen is kept for the next
// opening.
class QrCodeZoomViewer final : public QWidget {
  Q_OBJECT

 public:
  // Builds the enlarged code for an edge length, as a child of `parent`.
  using QrBuilder = std::function<QWidget*(QWidget* parent, double edge)>;

  struct Options {
    // What shows normally; the viewer takes it over.
    QWidget* child = nullptr;
    QrBuilder qrBuilder;
    // While set: no trigger, openings are ignored, an open overlay closes.
    bool zoomDisabled = false;
    // The enlarged box's starting edge; 360 and 268 are in use.
    double initialSize = 360;
    // The white margin around the enlarged code; 8 and 12 are in use.
    double zoomPadding = 8;
    // The region the overlay covers; none (or not shown): the viewer itself.
    QPointer<QWidget> coverKey;
    bool hoverZoomEnabled = false;
  };

  static constexpr double kMinSize = 200;
  static constexpr double kMaxSize = 600;
  static constexpr double kWheelStep = 20;
  static constexpr double kRadius = 8;

  explicit QrCodeZoomViewer(Options options, QWidget* parent = nullptr);
  ~QrCodeZoomViewer() override;

  void setOptions(Options options);

  // Opens the enlarged view; nothing when disabled, open already, or not shown.
  void openZoomOverlay();
  void removeOverlay();
  // Keeps the edge within 200 to 600; the open overlay follows a change.
  void applyDisplaySize(double size);

  bool hovered() const { return _hovered; }
  bool isOpen() const { return _overlayEntry != nullptr; }
  double displaySize() const { return _displaySize; }
  // The covered region in the overlay's coordinates while open.
  std::optional<QRect> coveredRect() const { return _coveredRect; }
  bool isDark() const { return _isDark; }
  QrCodeZoomHoverTrigger* trigger() const { return _trigger; }
  // The open overlay's widget.
  QWidget* overlayWidget() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class OverlayContent;

  void resetDisplaySizeFromWidget();
  void updateTrigger();
  void rebuildOverlay();

  Options _options;
  bool _hovered = false;
  double _displaySize = kMinSize;
  bool _isDark = false;
  std::optional<QRect> _coveredRect;
  std::unique_ptr<vn::kit::OverlayEntry> _overlayEntry;
  QrCodeZoomHoverTrigger* _trigger = nullptr;

  Q_DISABLE_COPY_MOVE(QrCodeZoomViewer)
};
