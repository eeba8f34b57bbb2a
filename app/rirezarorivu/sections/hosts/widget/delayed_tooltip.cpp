#include "delayed_tooltip.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include "tooltip/kit_hover_tooltip.h"

namespace delayed_tooltip {

namespace {

// Keeps Qt's immediate tool-tip window away; the kit's bubble shows instead.
class NativeTooltipBlocker final : public QObject {
 public:
  explicit NativeTooltipBlocker(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::ToolTip || QObject::eventFilter(watched, event);
  }
};

}  // namespace

vn::kit::KitHoverTooltip* install(QWidget* target, const QString& text, int waitMs) {
  target->setToolTip(text);
  target->installEventFilter(new NativeTooltipBlocker(target));
  return new vn::kit::KitHoverTooltip(target, {.message = text, .waitMs = waitMs});
}

}  // namespace delayed_tooltip
