#include "white_board_dc_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "vn_logger.h"
#include "white_board_dlg.h"
#include "white_board_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBottomGap = 12;

}  // namespace

WhiteBoardDcWidget::WhiteBoardDcWidget(WhiteBoardSession& session, QWidget* parent)
    : QWidget(parent), _session(session) {
  setObjectName(u"whiteBoardLayer"_s);
  // Pointer input outside the panel reaches the surface below.
  setAttribute(Qt::WA_TranslucentBackground);
  _field = new QLineEdit(this);
  _field->setObjectName(u"whiteBoardTextField"_s);
  _field->setGeometry(10, 50, 350, 50);
  _field->setFrame(false);
  _field->setAttribute(Qt::WA_TransparentForMouseEvents);
  _field->setAttribute(Qt::WA_InputMethodEnabled);
  // The text and the caret are drawn in the text colour: transparent hides both.
  _field->setStyleSheet(u"QLineEdit { border: 0; background: transparent; color: transparent; }"_s);
  _field->hide();
  connect(_field, &QLineEdit::textEdited, this, [this](const QString& text) { onTextChanged(text); });
  _field->installEventFilter(this);
  _panel = new WhiteBoardDlg(_session, [this](bool on) { setShowTextEdit(on); }, this);
  _session.updateHookKeyboard(false);
  qApp->installEventFilter(this);
  place();
}

WhiteBoardDcWidget::~WhiteBoardDcWidget() {
  qApp->removeEventFilter(this);
  _session.updateHookKeyboard(true);
}

void WhiteBoardDcWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void WhiteBoardDcWidget::place() {
  _panel->move((width() - _panel->width()) / 2, height() - _panel->height() - kBottomGap);
  // Only the panel and the field take part in hit tests; the rest is the surface's.
  setMask(QRegion(_panel->geometry()));
}

void WhiteBoardDcWidget::setShowTextEdit(bool on) {
  if (_session.isShowTextEdit() != on) _session.setIsShowTextEdit(on);
  _field->setVisible(on);
  _field->setEnabled(on);
  if (on) {
    if (!_session.isBubbleMenuOpen()) focusFieldLater();
  } else {
    _field->clear();
  }
  // The panel's height follows its option rows.
  QTimer::singleShot(0, this, [this] { place(); });
}

void WhiteBoardDcWidget::onSessionChanged() {
  if (_session.isShowTextEdit() && !_session.isBubbleMenuOpen() && !_field->hasFocus()) focusFieldLater();
}

void WhiteBoardDcWidget::focusFieldLater() {
  QPointer<WhiteBoardDcWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->_session.isShowTextEdit() && !self->_session.isBubbleMenuOpen()) self->_field->setFocus();
  });
}

void WhiteBoardDcWidget::onTextChanged(const QString& text) {
  VnLogger::debug(u"正在输入："_s + text);
  if (text.isEmpty()) return;
  VnLogger::debug(u"最终文本变化："_s + text);
  _session.sendKeyboardString(text);
  _field->clear();
}

bool WhiteBoardDcWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == _field && type == QEvent::InputMethod) {
    const auto* composing = static_cast<QInputMethodEvent*>(event);
    if (!composing->preeditString().isEmpty()) VnLogger::debug(u"正在组合输入："_s + composing->preeditString());
  }
  if (watched == _field && type == QEvent::FocusOut) onSessionChanged();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QWidget::eventFilter(watched, event);
  // Each key reaches the filter once, for the widget that has the focus.
  auto* target = qobject_cast<QWidget*>(watched);
  if (target == nullptr || target != QApplication::focusWidget()) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool active = _session.isShowTextEdit() && _field->isVisible();
  if (!active) {
    if (type == QEvent::KeyPress) _session.checkHotKeyPress();
    return QWidget::eventFilter(watched, event);
  }
  if (key->key() == Qt::Key_Backspace) {
    _session.sendKeyEvent(*key);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
