#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "time_source.h"
#include "ubw_badge_chat_window_model.h"
#include "ubw_badge_models.h"
#include "ubw_reset_frame.h"

using UbwChatItemList = QList<UbwBadgeChatItemModel>;

// The chat's state in its engine: the window model, the message list (oldest first, the same
// list object the window shows) and the send and receive operations. The history lives only
// here: neither the main window nor the service keeps it.
class UBWBadgeChatVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr qint64 kJumpDelayMs = 100;

  UBWBadgeChatVM(UbwBadgeChatWindowModel model, std::shared_ptr<UbwChatItemList> list, QObject* parent = nullptr);

  const UbwBadgeChatWindowModel& model() const { return _model; }
  const std::shared_ptr<UbwChatItemList>& messages() const { return _messages; }
  bool sending() const { return _sending; }

  // Sends one trimmed, non-empty text, through the service (controlled) or the host's session
  // window (master), and records it as the window's own; true when it went out. A blank text
  // only clears the input; a failed send shows nothing and leaves the input as it is. A send
  // while one is on its way is dropped, so a held Enter cannot repeat a message.
  QCoro::Task<bool> sendMessage(QString text);
  // Records a received text as it came.
  void receiveMessage(const QString& text);

 Q_SIGNALS:
  void inputCleared();
  // The list should show its end.
  void jumpToEnd();

 private:
  QCoro::Task<bool> deliver(QString text);
  void append(SubChatMessageType type, const QString& text);

  UbwBadgeChatWindowModel _model;
  std::shared_ptr<UbwChatItemList> _messages;
  bool _sending = false;
  std::unique_ptr<vn::toolkit::Timer> _jump;
};
