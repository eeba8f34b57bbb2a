#include "rd_ohos_text_input_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QProxyStyle>

#include "ohos_text_input_logic.h"
#include "remote_desktop_vm.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kVirtualKeyBackspace = 8;
constexpr int kVirtualKeyEnter = 13;

// The field draws no text cursor.
class NoCursorStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override {
    if (metric == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

RdOhosTextInputWidget::RdOhosTextInputWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent)
    : QLineEdit(parent), _viewModel(std::move(viewModel)) {
  VnLogger::debug(u"RdOhosTextInputWidget mounted"_s);
  setObjectName(u"ohosTextInput"_s);
  setGeometry(10, 50, 350, 50);
  setFrame(false);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  auto* style = new NoCursorStyle;
  style->setParent(this);
  setStyle(style);
  setStyleSheet(u"QLineEdit { background: transparent; color: transparent; border: none; padding: 0; "
                u"font-size: 1px; selection-background-color: transparent; selection-color: transparent; }"_s);
  // The remote view below takes every mouse event.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QLineEdit::textChanged, this, &RdOhosTextInputWidget::_onTextChanged);
  _viewModelConnection =
      connect(_viewModel.get(), &RemoteDesktopVM::changed, this, &RdOhosTextInputWidget::_onViewModelChanged);
  setFocus(Qt::OtherFocusReason);
  _requestFocusIfNeeded();
}

RdOhosTextInputWidget::~RdOhosTextInputWidget() { disconnect(_viewModelConnection); }

bool RdOhosTextInputWidget::event(QEvent* event) {
  const QEvent::Type type = event->type();
  // A key the session takes is no shortcut of the window's.
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    if (_handleKey(static_cast<QKeyEvent&>(*event))) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void RdOhosTextInputWidget::inputMethodEvent(QInputMethodEvent* event) {
  // The composing range: the preedit text after the cursor, none once it is committed or cleared.
  if (event->preeditString().isEmpty()) {
    _composingStart = _composingEnd = -1;
  } else {
    _composingStart = int(cursorPosition());
    _composingEnd = _composingStart + int(event->preeditString().size());
  }
  QLineEdit::inputMethodEvent(event);
  // A commit that leaves the text as it was (an empty commit) changes nothing to send.
}

void RdOhosTextInputWidget::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  _requestFocusIfNeeded();
}

void RdOhosTextInputWidget::_onTextChanged(const QString& text) {
  if (text.isEmpty()) return;
  // The character belongs to a shortcut (Ctrl+C and the like): dropped.
  if (OhosTextInputLogic::isHookModifierPressed(_viewModel->getPressedKeys())) {
    clear();
    return;
  }
  if (!OhosTextInputLogic::shouldSendText(text, _composingStart, _composingEnd)) return;
  _viewModel->sendKeyboardString(text);
  clear();
}

void RdOhosTextInputWidget::_onViewModelChanged() { _requestFocusIfNeeded(); }

bool RdOhosTextInputWidget::_focusIsWanted() const {
  return !_viewModel->isDisposed && !_viewModel->isBubbleMenuOpen && !_viewModel->isQuitDialogShown;
}

void RdOhosTextInputWidget::_requestFocusIfNeeded() {
  if (!_focusIsWanted() || hasFocus()) return;
  // After the frame that took it away, so that a menu that is opening keeps it.
  QTimer::singleShot(0, this, [self = QPointer<RdOhosTextInputWidget>(this)] {
    if (self && self->_focusIsWanted() && !self->hasFocus()) self->setFocus(Qt::OtherFocusReason);
  });
}

bool RdOhosTextInputWidget::_handleKey(QKeyEvent& event) {
  if (_viewModel->isDisposed) return false;
  // The session's shortcuts see every key, composed text or not.
  if (!event.isAutoRepeat() || event.type() == QEvent::KeyPress) _viewModel->_trackToolkitKey(event);
  if (_viewModel->_checkHotKeyPress()) return true;
  if (event.type() != QEvent::KeyPress) return false;
  const int key = event.key();
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) {
    // During a composition the input method edits its own text.
    if (isComposing()) return false;
    _viewModel->sendKeyboardVKey(key == Qt::Key_Backspace ? kVirtualKeyBackspace : kVirtualKeyEnter);
    return true;
  }
  return false;
}
