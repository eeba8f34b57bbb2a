#include "virtual_keyboard_view.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>

#include <vector>

#include "virtual_keyboard.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kRowBackground = 0xFF2D2D2D;
constexpr QRgb kKeyFill = 0xFF3D3D3D;
constexpr QRgb kKeyLabel = 0xFFCCCCCC;
constexpr QRgb kToggleFill = 0xFF4A90D9;
constexpr QRgb kToggleBorder = 0xFF6AB3FF;
constexpr int kKeyWidth = 48;
constexpr int kToggleWidth = 52;
constexpr int kSpaceWidth = 64;
constexpr int kEnterWidth = 56;
constexpr int kKeyGap = 6;

}  // namespace

VirtualKeyButton::VirtualKeyButton(QString label, int width, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _label(std::move(label)), _onTap(std::move(onTap)) {
  setObjectName(u"virtualKey_"_s + _label);
  setFixedSize(width, VirtualKeyboardView::kKeyHeight);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void VirtualKeyButton::setOn(bool on) {
  if (_on == on) return;
  _on = on;
  update();
}

void VirtualKeyButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box = rect();
  if (_on) {
    painter.fillRect(box, QColor::fromRgba(kToggleBorder));
    painter.fillRect(box.adjusted(1, 1, -1, -1), QColor::fromRgba(kToggleFill));
  } else {
    painter.fillRect(box, QColor::fromRgba(kKeyFill));
  }
  QFont font = painter.font();
  font.setPointSize(13);
  painter.setFont(font);
  painter.setPen(_on ? QColor(Qt::white) : QColor::fromRgba(kKeyLabel));
  painter.drawText(box, Qt::AlignCenter, _label);
}

void VirtualKeyButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void VirtualKeyButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

VirtualKeyboardView::VirtualKeyboardView(VirtualKeyboard* keyboard, QWidget* parent)
    : QScrollArea(parent), _keyboard(keyboard) {
  setObjectName(u"virtualKeyboardView"_s);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(kRowBackground));
  setPalette(palette);
  setAutoFillBackground(true);
  viewport()->setAutoFillBackground(true);
  viewport()->setPalette(palette);

  _row = new QWidget;
  _row->setObjectName(u"virtualKeyboardRow"_s);
  _row->setAutoFillBackground(true);
  _row->setPalette(palette);
  auto* layout = new QHBoxLayout(_row);
  layout->setContentsMargins(kKeyGap, kKeyGap, kKeyGap, kKeyGap);
  layout->setSpacing(kKeyGap);

  QPointer<VirtualKeyboard> kb(keyboard);
  struct KeyDef {
    QString label;
    int width;
    std::function<void()> tap;
  };
  auto with = [kb](void (VirtualKeyboard::*send)()) -> std::function<void()> {
    return [kb, send] {
      if (kb) (kb.data()->*send)();
    };
  };
  auto character = [kb](QString text) -> std::function<void()> {
    return [kb, text] {
      if (kb) kb->sendChar(text);
    };
  };
  const std::vector<std::vector<KeyDef>> groups{
      {{u"Ctrl"_s, kToggleWidth, [kb] { if (kb) kb->setCtrl(!kb->ctrl()); }},
       {u"Alt"_s, kToggleWidth, [kb] { if (kb) kb->setAlt(!kb->alt()); }},
       {u"Shift"_s, kToggleWidth, [kb] { if (kb) kb->setShift(!kb->shift()); }}},
      {{u"Tab"_s, kKeyWidth, with(&VirtualKeyboard::sendTab)},
       {u"Esc"_s, kKeyWidth, with(&VirtualKeyboard::sendEscape)},
       {u"/"_s, kKeyWidth, character(u"/"_s)},
       {u":"_s, kKeyWidth, character(u":"_s)},
       {u"-"_s, kKeyWidth, character(u"-"_s)}},
      {{u"↑"_s, kKeyWidth, with(&VirtualKeyboard::sendArrowUp)},
       {u"↓"_s, kKeyWidth, with(&VirtualKeyboard::sendArrowDown)},
       {u"←"_s, kKeyWidth, with(&VirtualKeyboard::sendArrowLeft)},
       {u"→"_s, kKeyWidth, with(&VirtualKeyboard::sendArrowRight)}},
      {{u"Home"_s, kKeyWidth, with(&VirtualKeyboard::sendHome)},
       {u"End"_s, kKeyWidth, with(&VirtualKeyboard::sendEnd)},
       {u"PgUp"_s, kKeyWidth, with(&VirtualKeyboard::sendPageUp)},
       {u"PgDn"_s, kKeyWidth, with(&VirtualKeyboard::sendPageDown)},
       {u"Del"_s, kKeyWidth, with(&VirtualKeyboard::sendDelete)}},
      {{u"Space"_s, kSpaceWidth, with(&VirtualKeyboard::sendSpace)},
       {u"Enter"_s, kEnterWidth, with(&VirtualKeyboard::sendEnter)}}};
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) {
      auto* divider = new QFrame(_row);
      divider->setFixedSize(1, kKeyHeight - 16);
      divider->setStyleSheet(u"background: #555555;"_s);
      layout->addWidget(divider, 0, Qt::AlignVCenter);
    }
    for (const KeyDef& def : groups[g]) layout->addWidget(new VirtualKeyButton(def.label, def.width, def.tap, _row));
  }
  _row->adjustSize();
  setWidget(_row);
  // Room for the sideways scroll bar below the keys, so it never covers them.
  setFixedHeight(_row->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
  if (keyboard != nullptr) connect(keyboard, &VirtualKeyboard::changed, this, &VirtualKeyboardView::_refresh);
  _refresh();
}

VirtualKeyButton* VirtualKeyboardView::key(const QString& label) const {
  return _row->findChild<VirtualKeyButton*>(u"virtualKey_"_s + label);
}

void VirtualKeyboardView::_refresh() {
  if (!_keyboard) return;
  if (VirtualKeyButton* k = key(u"Ctrl"_s)) k->setOn(_keyboard->ctrl());
  if (VirtualKeyButton* k = key(u"Alt"_s)) k->setOn(_keyboard->alt());
  if (VirtualKeyButton* k = key(u"Shift"_s)) k->setOn(_keyboard->shift());
}
