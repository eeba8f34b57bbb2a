#pragma once

#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

#include "kit/kit_paint.h"
#include "kit/kit_text.h"

class QWidget;

namespace vn::toolkit {
class Timer;
}

namespace vn::kit {

class OverlayEntry;

// The toolkit's hover tooltip, drawn in the window's root overlay: after `waitMs` of the pointer
// over the target a bubble appears, centred across the target's middle, `verticalOffset` above or
// below it (by `preferBelow`, flipped when there is no room), kept `screenMargin` inside the
// window. It goes on leave, on a press and when the target hides. Unset looks come from the
// toolkit tooltip theme of the window's theme.
class KitHoverTooltip final : public QObject {
  Q_OBJECT

 public:
  struct Options {
    QString message;
    std::optional<KitTextLook> textStyle;
    Qt::Alignment textAlign = Qt::AlignLeft;
    int waitMs = 0;
    std::optional<QColor> background;
    std::optional<QColor> border;
    std::optional<double> radius;
    std::optional<QList<KitBoxShadow>> shadows;
    std::optional<QMargins> padding;
    // Transparent room left and right of the box.
    int margin = 0;
    std::optional<bool> preferBelow;
    std::optional<int> verticalOffset;
    // The bubble joins this tap-region group (none when empty).
    QString tapGroup;
    // Called before each show, to read colours of the theme in effect then.
    std::function<void(const QWidget* target, Options& options)> refresh;
  };

  // Watches `target` (the tooltip is its child object).
  KitHoverTooltip(QWidget* target, Options options);
  ~KitHoverTooltip() override;

  void setOptions(Options options);
  const Options& options() const { return _options; }
  bool isShown() const;
  // The bubble's entry widget while shown.
  QWidget* bubble() const;
  void hide();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showNow();

  QPointer<QWidget> _target;
  Options _options;
  std::unique_ptr<OverlayEntry> _entry;
  std::unique_ptr<vn::toolkit::Timer> _wait;

  Q_DISABLE_COPY_MOVE(KitHoverTooltip)
};

}  // namespace vn::kit
