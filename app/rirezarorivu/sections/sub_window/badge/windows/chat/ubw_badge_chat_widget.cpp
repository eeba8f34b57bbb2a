/*
 * Shows one chat and feeds it from two sides. Typed text goes from the key filter or the button to
 * the view model, which answers with inputCleared once it is sent; texts from other windows arrive
 * through method listeners registered under this window's target. Both ways end in the shared
 * message list, and the changed signal makes syncBubbles add the missing rows. The listeners are
 * added in the constructor and must be removed under the same target in the destructor.
 */
#include "ubw_badge_chat_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "custom_title_bar.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "sub_window_will_close.h"
#include "ubw_talk_services.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBubbleSideMargin = 16;
// Taken off the window width for the widest bubble: 32 of it are the two side margins, and the
// other 24 keep even a full-width bubble away from the opposite side.
constexpr int kBubbleWidthAllowance = 56;

// A missing or non-text entry gives an empty string, which the receiver still records as a
// message.
QString chatMsgOf(const QCborMap& payload) {
  const QCborValue value = payload.value(u"chatMsg"_s);
  return value.isString() ? value.toString() : QString();
}

}  // namespace

UbwChatBubble::UbwChatBubble(const QString& text, bool own, QWidget* parent) : QLabel(parent), _own(own) {
  setObjectName(own ? u"chatBubbleSelf"_s : u"chatBubbleOther"_s);
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // These margins are part of the bubble's width: placeBubbleWidths reads them back and adds them
  // to the text width.
  setContentsMargins(12, 8, 12, 8);
  setFont(vn::kit::font(this, 14));
  setText(text);
}

// The painter lives in its own block so that it has ended before QLabel opens another one on the
// same widget.
void UbwChatBubble::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_own ? colors.primaryLight : colors.fill1);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  QPalette text = palette();
  text.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  // Setting a palette asks for a new paint, so it is set only when it differs; otherwise each
  // paint would cause the next one.
  if (text != palette()) setPalette(text);
  QLabel::paintEvent(event);
}

UbwBadgeChatWidget::UbwBadgeChatWidget(const QCborMap& startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(ubw_talk::listenerTarget(u"UbwBadgeChatWidget"_s)), _windowId(windowId) {
  UbwBadgeChatWindowModel model = UbwBadgeChatWindowModel::fromFullJson(startData);
  // The real window id replaces the one in the start data before the model is stored.
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  // The start data yields an item even when it held no message, so an empty id marks that there is
  // nothing to show.
  if (model.chatItemModel && !model.chatItemModel->chatMessageId.isEmpty()) _messages->append(*model.chatItemModel);
  // Read here because the model is moved away in the next step.
  _title = model.displayTitle();
  _vm = std::make_unique<UBWBadgeChatVM>(std::move(model), _messages);

  QPointer<UbwBadgeChatWidget> self(this);
  // Used for both ends' methods: it records the text and answers null. The guarded pointer makes a
  // late call harmless once the widget is gone.
  const auto receive = [self](const QCborMap& payload) {
    if (self) self->_vm->receiveMessage(chatMsgOf(payload));
    return QCborValue(QCborValue::Null);
  };
  for (const QString& method : {u"controlledReceiveChatMessage"_s, u"masterReceiveChatMessage"_s}) {
    AppSubWindowsListenerManager::share().addMethodListener(method, syncWindowMethod(receive), _listenerTarget);
  }
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_windowId, self->devicePixelRatioF());
      },
      _listenerTarget);
  connect(_vm.get(), &UBWBadgeChatVM::changed, this, &UbwBadgeChatWidget::syncBubbles);
  // The lambdas use fields that are still null here. They run on signals sent after construction,
  // when the fields are set.
  connect(_vm.get(), &UBWBadgeChatVM::inputCleared, this, [this] { _input->clear(); });
  // The rows widget is resized first so that the scroll bar's maximum already includes the newest
  // row.
  connect(_vm.get(), &UBWBadgeChatVM::jumpToEnd, this, [this] {
    _rows->adjustSize();
    _scroll->verticalScrollBar()->setValue(_scroll->verticalScrollBar()->maximum());
  });

  auto* content = new QWidget;
  content->setObjectName(u"chatContent"_s);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _titleBar = new CustomTitleBar({.title = _title, .windowId = windowId, .onClose = [this] { hideWindow(); }}, content);
  column->addWidget(_titleBar);

  _scroll = new QScrollArea(content);
  _scroll->setObjectName(u"chatMessageList"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rows = new QWidget;
  _rows->setObjectName(u"chatRows"_s);
  _rows->setAutoFillBackground(false);
  _rowsLayout = new QVBoxLayout(_rows);
  _rowsLayout->setContentsMargins(kBubbleSideMargin, 12, kBubbleSideMargin, 8);
  _rowsLayout->setSpacing(8);
  // This stretch stays the last item and keeps few messages at the top; syncBubbles inserts in
  // front of it.
  _rowsLayout->addStretch(1);
  _scroll->setWidget(_rows);
  _scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);

  auto* inputArea = new QWidget(content);
  inputArea->setObjectName(u"chatInputArea"_s);
  inputArea->setFixedHeight(kInputAreaHeight);
  auto* inputColumn = new QVBoxLayout(inputArea);
  inputColumn->setContentsMargins(kBubbleSideMargin, 4, kBubbleSideMargin, 8);
  inputColumn->setSpacing(0);
  _input = new QPlainTextEdit(inputArea);
  _input->setObjectName(u"chatInput"_s);
  _input->setFixedHeight(kInputHeight);
  _input->setFrameShape(QFrame::NoFrame);
  _input->setFont(vn::kit::font(_input, 14));
  _input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _input->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The filter sees Enter before the editor does, which would otherwise insert a line break by
  // itself.
  _input->installEventFilter(this);
  connect(_input, &QPlainTextEdit::textChanged, this, &UbwBadgeChatWidget::limitLength);
  // The two actions are given no shortcut here; eventFilter triggers them, and the input owns them
  // as their parent.
  _enterIntent = new EnterActionIntent(u"EnterActionIntent"_s, _input);
  _shiftEnterIntent = new ShiftEnterActionIntent(u"ShiftEnterActionIntent"_s, _input);
  connect(_enterIntent, &QAction::triggered, this, [this] { _sendChatMessage(); });
  connect(_shiftEnterIntent, &QAction::triggered, this, [this] { insertLineBreak(); });
  _input->addAction(_enterIntent);
  _input->addAction(_shiftEnterIntent);
  inputColumn->addWidget(_input);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->addStretch(1);
  // The button has no text yet: retranslate fills it in.
  _send = new PexaButton({.width = 72,
                          .height = 32,
                          .size = BtnSize::small,
                          .onTap =
                              [this] {
                                // Reported for a click on the button only; sending with Enter goes
                                // past this lambda.
                                UbwTalkServices::instance().sendDataAnalysisEvent(u"远程电脑桌面_互动"_s, u"文字聊天"_s,
                                                                                  u"发送"_s);
                                _sendChatMessage();
                                if (!_input->hasFocus()) _input->setFocus(Qt::OtherFocusReason);
                              }},
                         inputArea);
  _send->setObjectName(u"chatSendButton"_s);
  buttonRow->addWidget(_send);
  inputColumn->addLayout(buttonRow);
  column->addWidget(inputArea);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A close request from anywhere hides the window: its engine keeps the history.
  layout->addWidget(new SubWindowWillClose(content, [self] {
    if (self) self->hideWindow();
  }, u"UbwBadgeChatWidget"_s, this));
  // Needs the input and the button, so it runs after both are built. syncBubbles then shows the
  // first message, which was added before the changed signal was connected.
  retranslate();
  syncBubbles();
  askNativeHandle(windowId);
}

// The listener managers are shared and outlive this window, so both methods and the reset listener
// are taken out by target.
UbwBadgeChatWidget::~UbwBadgeChatWidget() {
  for (const QString& method : {u"controlledReceiveChatMessage"_s, u"masterReceiveChatMessage"_s}) {
    AppSubWindowsListenerManager::share().removeMethodListener(method, _listenerTarget);
  }
  UbwResetFrame::removeListener(_listenerTarget);
}

// Runs on its own after the constructor returns. The handle stays 0 without a host or after a
// failure, which is only logged; the widget may be gone when the answer comes.
QCoro::Task<> UbwBadgeChatWidget::askNativeHandle(qint64 windowId) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  QPointer<UbwBadgeChatWidget> self(this);
  try {
    vn::toolkit::WindowController window(*host, windowId);
    const qint64 handle = co_await window.nativeHandle();
    if (!self) co_return;
    _nativeHandle = handle;
    update();
  } catch (...) {
    VnLogger::debug(u"[ubw_badge_chat_widget] [nativeHandle] "_s + windowErrorText(std::current_exception()));
  }
}

// Shift+Return has to be tested before the plain case, or it would send too. Returning true keeps
// the handled key from the editor; other keys pass through.
bool UbwBadgeChatWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _input && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The main Enter is Return; the keypad's is Enter, which sends even with Shift held.
    if (key->key() == Qt::Key_Return && key->modifiers().testFlag(Qt::ShiftModifier)) {
      _shiftEnterIntent->trigger();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      _enterIntent->trigger();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UbwBadgeChatWidget::_sendChatMessage() {
  // The view model and text are parameters, not captures: parameters are kept in the coroutine's
  // frame, while the lambda object is gone after this statement. The input is not cleared here, so
  // a failed send keeps its text.
  [](UBWBadgeChatVM* vm, QString text) -> QCoro::Task<> { co_await vm->sendMessage(std::move(text)); }(
      _vm.get(), _input->toPlainText());
}

// Inserting through the cursor replaces a selection; setting it back moves the field's own cursor
// behind the break.
void UbwBadgeChatWidget::insertLineBreak() {
  QTextCursor cursor = _input->textCursor();
  cursor.insertText(u"\n"_s);
  _input->setTextCursor(cursor);
}

void UbwBadgeChatWidget::limitLength() {
  // Removing text below fires textChanged again, and the flag stops that nested call.
  if (_limiting) return;
  const QString text = _input->toPlainText();
  if (text.size() <= kMaxLength) return;
  // What went past the limit is dropped where it was typed or pasted; the rest stays.
  _limiting = true;
  QTextCursor cursor = _input->textCursor();
  // Example: 10 characters pasted at position 100 into 195 give 205, so excess is 5 and the cursor
  // is at 110. Positions 105 to 110 are removed, leaving 200.
  const int excess = int(text.size()) - kMaxLength;
  const int end = cursor.position();
  const int start = std::max(0, end - excess);
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  if (cursor.selectedText().size() == excess) {
    cursor.removeSelectedText();
  } else {
    // Reached when fewer characters than the excess stand before the cursor, as with a cursor at 0
    // after the text was set as a whole. Then the tail behind position 200 goes.
    cursor.setPosition(kMaxLength);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  _input->setTextCursor(cursor);
  _limiting = false;
}

// The number of bubbles is also the index of the first item not yet shown, so a call without new
// items only recomputes widths. Trimming affects the display; the stored message is unchanged.
void UbwBadgeChatWidget::syncBubbles() {
  // The list only grows: rows are added for the new items.
  for (qsizetype i = _bubbles.size(); i < _messages->size(); ++i) {
    const UbwBadgeChatItemModel& item = _messages->at(i);
    const bool own = item.chatMessageType == SubChatMessageType::self;
    const QString text = item.chatMessageContent ? item.chatMessageContent->trimmed() : u"-"_s;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto* bubble = new UbwChatBubble(text, own, _rows);
    // The stretch takes the free space: before the bubble it pushes an own message right, after it
    // a received one stays left.
    if (own) row->addStretch(1);
    row->addWidget(bubble, 0, Qt::AlignTop);
    if (!own) row->addStretch(1);
    _rowsLayout->insertLayout(_rowsLayout->count() - 1, row);
    _bubbles.append(bubble);
  }
  placeBubbleWidths();
}

void UbwBadgeChatWidget::placeBubbleWidths() {
  // Example: a width of 400 allows 344. A longest line of 100 needs 100 + 12 + 12 + 2 = 126 and
  // gets it; one of 500 is held at 344 and wraps. Very narrow windows give 0, not a negative
  // width.
  const int maxWidth = std::max(0, width() - kBubbleWidthAllowance);
  for (UbwChatBubble* bubble : _bubbles) {
    // As wide as its longest line, up to the limit; a wrapped label would otherwise take its
    // narrow default width.
    const QFontMetrics metrics(bubble->font());
    int natural = 0;
    for (const QString& line : bubble->text().split(u'\n')) natural = std::max(natural, metrics.horizontalAdvance(line));
    const QMargins padding = bubble->contentsMargins();
    bubble->setFixedWidth(std::min(maxWidth, natural + padding.left() + padding.right() + 2));
  }
}

void UbwBadgeChatWidget::hideWindow() {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return;
  // The controller is a parameter so that it lives in the coroutine's frame during the wait. A
  // failed hide is logged and changes nothing else.
  [](vn::toolkit::WindowController window) -> QCoro::Task<> {
    try {
      co_await window.hide();
    } catch (...) {
      VnLogger::warning(u"[ubw_badge_chat_widget] [hide] "_s + windowErrorText(std::current_exception()));
    }
  }(vn::toolkit::WindowController(*host, _windowId));
}

// Also runs on a palette change, because the colours come from the theme. The palette is set on
// the input, not on this widget, so changeEvent is not entered again.
void UbwBadgeChatWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  _input->setPlaceholderText(texts.pleaseInputMessageTips());
  // The present options are copied and only the text is changed, which keeps the size and the tap
  // handler.
  PexaButton::Options options = _send->options();
  options.text = texts.transfer();
  _send->setOptions(options);
  QPalette colors = _input->palette();
  colors.setColor(QPalette::Base, Qt::transparent);
  colors.setColor(QPalette::Text, vn::kit::theme(this).text1);
  colors.setColor(QPalette::PlaceholderText, vn::kit::theme(this).text4);
  _input->setPalette(colors);
}

void UbwBadgeChatWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Bubble widths are fixed numbers, so the layout alone would not adapt them to a new window
  // width.
  placeBubbleWidths();
}

void UbwBadgeChatWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeChatWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  painter.fillRect(rect(), colors.bg2);
  if (_input != nullptr) {
    // The input area sits on the dialog colour, split from the messages by a line.
    const QRect area(0, height() - kInputAreaHeight, width(), kInputAreaHeight);
    painter.fillRect(area, colors.bg4);
    painter.fillRect(QRect(0, area.top(), width(), 1), colors.border1);
  }
}
