#include "hardware_keyboard.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

namespace {

LogicalKeyId namedKey(int key, bool keypad) {
  switch (key) {
    case Qt::Key_Return: return logical_key::kEnter;
    case Qt::Key_Enter: return logical_key::kNumpadEnter;
    case Qt::Key_Escape: return logical_key::kEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return logical_key::kTab;
    case Qt::Key_Backspace: return logical_key::kBackspace;
    case Qt::Key_Delete: return logical_key::kDelete;
    case Qt::Key_Insert: return logical_key::kInsert;
    case Qt::Key_Home: return logical_key::kHome;
    case Qt::Key_End: return logical_key::kEnd;
    case Qt::Key_PageUp: return logical_key::kPageUp;
    case Qt::Key_PageDown: return logical_key::kPageDown;
    case Qt::Key_Left: return logical_key::kArrowLeft;
    case Qt::Key_Right: return logical_key::kArrowRight;
    case Qt::Key_Up: return logical_key::kArrowUp;
    case Qt::Key_Down: return logical_key::kArrowDown;
    case Qt::Key_Control: return logical_key::kControl;
    case Qt::Key_Shift: return logical_key::kShift;
    case Qt::Key_Alt: return logical_key::kAlt;
    case Qt::Key_Meta: return logical_key::kMeta;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return logical_key::functionKey(key - Qt::Key_F1 + 1);
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return logical_key::numpadKey(key - Qt::Key_0);
  if (key >= 0x20 && key < Qt::Key_Escape) return logical_key::fromCharacter(char32_t(key));
  return 0;
}

}  // namespace

HardwareKeyboard::Registration::~Registration() { reset(); }

HardwareKeyboard::Registration::Registration(Registration&& other) noexcept : _id(other._id) { other._id = 0; }

HardwareKeyboard::Registration& HardwareKeyboard::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    reset();
    _id = other._id;
    other._id = 0;
  }
  return *this;
}

void HardwareKeyboard::Registration::reset() {
  if (_id == 0) return;
  HardwareKeyboard::instance().removeHandler(_id);
  _id = 0;
}

HardwareKeyboard& HardwareKeyboard::instance() {
  // Never deleted: registrations may outlive the application object at exit.
  static HardwareKeyboard* keyboard = new HardwareKeyboard();
  return *keyboard;
}

HardwareKeyboard::HardwareKeyboard() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

HardwareKeyboard::~HardwareKeyboard() = default;

HardwareKeyboard::Registration HardwareKeyboard::addHandler(Handler handler) {
  if (!handler) return {};
  const quint64 id = _nextId++;
  _handlers.append({id, std::make_shared<Handler>(std::move(handler))});
  return Registration(id);
}

void HardwareKeyboard::removeHandler(quint64 id) {
  _handlers.removeIf([id](const Entry& entry) { return entry.id == id; });
}

void HardwareKeyboard::dispatch(const KeyReleaseEvent& event) {
  // A handler may register or drop handlers while it runs; the ones present at the release all
  // see it, except those dropped before their turn.
  const QList<Entry> handlers = _handlers;
  for (const Entry& entry : handlers) {
    const bool stillThere =
        std::any_of(_handlers.cbegin(), _handlers.cend(), [&entry](const Entry& e) { return e.id == entry.id; });
    if (stillThere) (*entry.handler)(event);
  }
}

LogicalKeyId HardwareKeyboard::logicalKeyOf(const QKeyEvent& event) {
  return namedKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

bool HardwareKeyboard::eventFilter(QObject* watched, QEvent* event) {
  // The application filter sees a key event once for each object it is sent to on its way up;
  // only the window's own copy is the release itself.
  if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) dispatch({logicalKeyOf(*key), key->key(), key->modifiers()});
  }
  return QObject::eventFilter(watched, event);
}
