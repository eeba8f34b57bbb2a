/*
 * Keeps one process-wide overlay entry with a busy indicator in its middle. show() creates the
 * entry and inserts it into the overlay found from the context; dismiss() removes it and clears
 * the state, so the next show() starts anew.
 */
#include "notice/pexa_loading.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <cstdio>
#include <memory>

#include "notice/loading_widget.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"

namespace {

// Takes every press, move and wheel meant for the page below.
class LoadingSurface final : public QWidget {
 public:
  LoadingSurface(bool mask, QWidget* parent) : QWidget(parent), _mask(mask) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LoadingWidget(this), 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Without the mask nothing is painted, but the handlers below still take the input.
    if (!_mask) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0x7FFFFFFFu));
  }
  // An accepted event is not passed on to the parent widget.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }

 private:
  bool _mask = true;
};

struct LoadingState {
  std::unique_ptr<vn::kit::OverlayEntry> entry;
  bool shown = false;
};

LoadingState& loadingState() {
  static LoadingState value;
  return value;
}

}  // namespace

bool PexaLoading::isShowing() { return loadingState().shown; }

QWidget* PexaLoading::surface() { return loadingState().entry ? loadingState().entry->widget() : nullptr; }

void PexaLoading::show(QWidget* context, bool mask) {
  LoadingState& s = loadingState();
  if (s.shown) {
    std::fputs("warn: Loading is showing!\n", stdout);
    std::fflush(stdout);
    return;
  }
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(context);
  // With no overlay the state is left untouched, so isShowing() stays false and a later call can
  // try again.
  if (overlay == nullptr) return;
  s.entry = std::make_unique<vn::kit::OverlayEntry>([mask](QWidget* parent) { return new LoadingSurface(mask, parent); });
  // Set before the insert, so a show() made during it is refused.
  s.shown = true;
  overlay->insert(*s.entry);
}

void PexaLoading::dismiss() {
  LoadingState& s = loadingState();
  if (!s.shown) return;
  // The entry leaves the overlay before it is destroyed.
  if (s.entry) s.entry->remove();
  s.entry.reset();
  s.shown = false;
}
