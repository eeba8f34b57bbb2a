#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>

#include "ubw_badge_chat_vm.h"

class CustomTitleBar;
class PexaButton;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

// The two key intents of the chat input, registered on the field as its actions.
class EnterActionIntent final : public QAction {
 public:
  using QAction::QAction;
};

class ShiftEnterActionIntent final : public QAction {
 public:
  using QAction::QAction;
};

// One message bubble: plain text (a controller's markup is shown as typed), rounded, padded.
class UbwChatBubble final : public QLabel {
  Q_OBJECT

 public:
  UbwChatBubble(const QString& text, bool own, QWidget* parent = nullptr);
  bool isOwn() const { return _own; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _own;

  Q_DISABLE_COPY_MOVE(UbwChatBubble)
};

// The chat window of either end: the title bar, the messages (received at the left, own at the
// right) and the input with "Send". Enter sends, Shift+Enter breaks the line. Closing the window
// only hides it, so the history stays as long as the engine.
class UbwBadgeChatWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 200;
  static constexpr int kInputAreaHeight = 120;
  static constexpr int kInputHeight = 77;

  UbwBadgeChatWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeChatWidget() override;

  UBWBadgeChatVM& viewModel() { return *_vm; }
  QString title() const { return _title; }
  qint64 nativeHandle() const { return _nativeHandle; }
  CustomTitleBar* titleBar() const { return _titleBar; }
  QPlainTextEdit* input() const { return _input; }
  PexaButton* sendButton() const { return _send; }
  QScrollArea* messageList() const { return _scroll; }
  QList<UbwChatBubble*> bubbles() const { return _bubbles; }
  EnterActionIntent* enterIntent() const { return _enterIntent; }
  ShiftEnterActionIntent* shiftEnterIntent() const { return _shiftEnterIntent; }

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void _sendChatMessage();
  void insertLineBreak();
  void limitLength();
  void syncBubbles();
  void placeBubbleWidths();
  void hideWindow();
  void retranslate();
  QCoro::Task<> askNativeHandle(qint64 windowId);

  std::shared_ptr<UbwChatItemList> _messages = std::make_shared<UbwChatItemList>();
  std::unique_ptr<UBWBadgeChatVM> _vm;
  QString _listenerTarget;
  QString _title;
  qint64 _windowId = 0;
  qint64 _nativeHandle = 0;
  bool _limiting = false;
  CustomTitleBar* _titleBar = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _rows = nullptr;
  QVBoxLayout* _rowsLayout = nullptr;
  QList<UbwChatBubble*> _bubbles;
  QPlainTextEdit* _input = nullptr;
  PexaButton* _send = nullptr;
  EnterActionIntent* _enterIntent = nullptr;
  ShiftEnterActionIntent* _shiftEnterIntent = nullptr;

  Q_DISABLE_COPY_MOVE(UbwBadgeChatWidget)
};
