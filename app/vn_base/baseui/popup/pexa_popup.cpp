/*
 * One animation value from 0 (hidden) to 1 (out) drives the panel: its callback is place, which
 * derives the panel's left edge and border strength from it. setShow flips the flag, switches the
 * barrier at once and starts the animation. After construction the flag changes nowhere else, so a
 * tap on the barrier only calls onClose and the owner must answer with setShow(false).
 */
#include "popup/pexa_popup.h"

#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_animation.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

namespace {

constexpr int kPopupSlideMs = 350;
constexpr int kPopupBorder = 1;

// The panel: the popup at its own width with a right border that fades in while it is out.
class PopupPanel final : public QWidget {
 public:
  PopupPanel(QWidget* popup, QWidget* parent) : QWidget(parent), _popup(popup) {
    if (_popup != nullptr) _popup->setParent(this);
  }

  int panelWidth() const {
    return (_popup != nullptr ? _popup->sizeHint().expandedTo(_popup->minimumSize()).width() : 0) + kPopupBorder;
  }
  void setBorderStrength(double strength) {
    _border = strength;
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (_popup != nullptr) _popup->setGeometry(0, 0, width() - kPopupBorder, height());
  }
  void paintEvent(QPaintEvent*) override {
    if (_border <= 0) return;
    QPainter painter(this);
    QColor color = vn::kit::theme(this).border2;
    color.setAlphaF(color.alphaF() * _border);
    painter.fillRect(QRect(width() - kPopupBorder, 0, kPopupBorder, height()), color);
  }

 private:
  QWidget* _popup = nullptr;
  double _border = 0;
};

}  // namespace

PexaPopup::PexaPopup(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  // Later children stack higher, so body, barrier and panel must join in this order.
  if (_options.body != nullptr) _options.body->setParent(this);
  _barrier = new QWidget(this);
  _barrier->setCursor(Qt::ArrowCursor);
  auto* taps = new vn::kit::KitInteraction(_barrier, {.takesTaps = true});
  taps->onTap = [this] {
    const std::function<void()> onClose = _options.onClose;
    if (onClose) onClose();
  };
  _panel = new PopupPanel(_options.popup, this);
  _slide = std::make_unique<vn::kit::KitAnimation>(kPopupSlideMs, QEasingCurve(QEasingCurve::Linear), [this] { place(); });
  _slide->setValue(_options.isShow ? 1.0 : 0.0);
  _barrier->setVisible(_options.isShow);
}

PexaPopup::~PexaPopup() = default;

QWidget* PexaPopup::barrier() const { return _options.isShow ? _barrier : nullptr; }

void PexaPopup::setShow(bool isShow) {
  if (_options.isShow == isShow) return;
  _options.isShow = isShow;
  // The barrier comes and goes at once; only the panel moves.
  _barrier->setVisible(isShow);
  // Raising the barrier alone would cover the panel, so the panel is raised after it.
  if (isShow) _barrier->raise();
  _panel->raise();
  _slide->animateTo(isShow ? 1.0 : 0.0);
}

void PexaPopup::resizeEvent(QResizeEvent*) { place(); }

void PexaPopup::place() {
  if (_options.body != nullptr) _options.body->setGeometry(rect());
  _barrier->setGeometry(rect());
  auto* panel = static_cast<PopupPanel*>(_panel);
  const double t = _slide->value();
  // With width 320, t 0.25 gives -240 and t 1 gives 0. At t 0 a 320 wide popup makes a 321 wide
  // panel whose border column lies at x 0; it stays unseen because its strength is then 0.
  const int left = int(std::lround(-_options.width * (1.0 - t)));
  panel->setGeometry(left, 0, panel->panelWidth(), height());
  panel->setBorderStrength(t);
}
