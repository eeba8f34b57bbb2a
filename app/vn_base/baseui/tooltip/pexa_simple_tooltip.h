#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

namespace vn::kit {
class KitAnimation;
class OverlayEntry;
}  // namespace vn::kit

enum class PexaSimpleTooltipPosition { top };

// A hover tooltip of the kit's own: while the pointer is over the child, a bubble with the message
// appears centred above it (2 pixels up, kept inside the window), fading in over 150 ms. The
// bubble waits one turn of the event loop, so that a pointer passing straight through shows none.
class PexaSimpleTooltip final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The widget whose nearest overlay takes the bubble (callers pass the window's root page).
    QWidget* overlayContext = nullptr;
    // The hover target; the tooltip takes it over.
    QWidget* child = nullptr;
    QString message;
    PexaSimpleTooltipPosition position = PexaSimpleTooltipPosition::top;
    bool isDark = false;
    std::optional<double> minWidth;
    double maxWidth = 200;
    Qt::Alignment textAlign = Qt::AlignLeft;
  };

  explicit PexaSimpleTooltip(Options options, QWidget* parent = nullptr);
  ~PexaSimpleTooltip() override;

  bool isHovering() const { return _hovering; }
  int generation() const { return _generation; }
  // The bubble's entry widget while shown.
  QWidget* bubble() const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void _showTooltip();
  void _hideTooltip();
  void insertBubble(int generation);
  void removeBubble();

  Options _options;
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  std::unique_ptr<vn::kit::KitAnimation> _fade;
  bool _hovering = false;
  int _generation = 0;

  Q_DISABLE_COPY_MOVE(PexaSimpleTooltip)
};
