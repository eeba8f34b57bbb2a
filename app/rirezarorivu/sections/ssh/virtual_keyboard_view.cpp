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

constexpr QRgb kVkRowBackground = 0xFF2D2D2D;
constexpr QRgb kVkKeyFill = 0xFF3D3D3D;
constexpr QRgb kVkKeyLabel = 0xFFCCCCCC;
constexpr QRgb kVkToggleFill = 0xFF4A90D9;
constexpr QRgb kVkToggleBorder = 0xFF6AB3FF;
constexpr int kVkKeyWidth = 48;
constexpr int kVkToggleWidth = 52;
constexpr int kVkSpaceWidth = 64;
constexpr int kVkEnterWidth = 56;
constexpr int kVkKeyGap = 6;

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
    painter.fillRect(box, QColor::fromRgba(kVkToggleBorder));
    painter.fillRect(box.adjusted(1, 1, -1, -1), QColor::fromRgba(kVkToggleFill));
  } else {
    painter.fillRect(box, QColor::fromRgba(kVkKeyFill));
  }
  QFont font = painter.font();
  font.setPointSize(13);
  painter.setFont(font);
  painter.setPen(_on ? QColor(Qt::white) : QColor::fromRgba(kVkKeyLabel));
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
  palette.setColor(QPalette::Window, QColor::fromRgba(kVkRowBackground));
  setPalette(palette);
  setAutoFillBackground(true);
  viewport()->setAutoFillBackground(true);
  viewport()->setPalette(palette);

  _row = new QWidget;
  _row->setObjectName(u"virtualKeyboardRow"_s);
  _row->setAutoFillBackground(true);
  _row->setPalette(palette);
  auto* layout = new QHBoxLayout(_row);
  layout->setContentsMargins(kVkKeyGap, kVkKeyGap, kVkKeyGap, kVkKeyGap);
  layout->setSpacing(kVkKeyGap);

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
      {{u"Ctrl"_s, kVkToggleWidth, [kb] { if (kb) kb->setCtrl(!kb->ctrl()); }},
       {u"Alt"_s, kVkToggleWidth, [kb] { if (kb) kb->setAlt(!kb->alt()); }},
       {u"Shift"_s, kVkToggleWidth, [kb] { if (kb) kb->setShift(!kb->shift()); }}},
      {{u"Tab"_s, kVkKeyWidth, with(&VirtualKeyboard::sendTab)},
       {u"Esc"_s, kVkKeyWidth, with(&VirtualKeyboard::sendEscape)},
       {u"/"_s, kVkKeyWidth, character(u"/"_s)},
       {u":"_s, kVkKeyWidth, character(u":"_s)},
       {u"-"_s, kVkKeyWidth, character(u"-"_s)}},
      {{u"↑"_s, kVkKeyWidth, with(&VirtualKeyboard::sendArrowUp)},
       {u"↓"_s, kVkKeyWidth, with(&VirtualKeyboard::sendArrowDown)},
       {u"←"_s, kVkKeyWidth, with(&VirtualKeyboard::sendArrowLeft)},
       {u"→"_s, kVkKeyWidth, with(&VirtualKeyboard::sendArrowRight)}},
      {{u"Home"_s, kVkKeyWidth, with(&VirtualKeyboard::sendHome)},
       {u"End"_s, kVkKeyWidth, with(&VirtualKeyboard::sendEnd)},
       {u"PgUp"_s, kVkKeyWidth, with(&VirtualKeyboard::sendPageUp)},
       {u"PgDn"_s, kVkKeyWidth, with(&VirtualKeyboard::sendPageDown)},
       {u"Del"_s, kVkKeyWidth, with(&VirtualKeyboard::sendDelete)}},
      {{u"Space"_s, kVkSpaceWidth, with(&VirtualKeyboard::sendSpace)},
       {u"Enter"_s, kVkEnterWidth, with(&VirtualKeyboard::sendEnter)}}};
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
