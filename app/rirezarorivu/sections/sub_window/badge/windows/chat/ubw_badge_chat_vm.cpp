/*
 * Sends and records the messages of one chat window. A send runs sendMessage, then deliver, and
 * only a text that went out reaches append; a received text goes to append directly. The list is
 * shared with the widget, so append changes it before it emits changed, and jumpToEnd follows
 * after a delay.
 */
#include "ubw_badge_chat_vm.h"

#include <QtCore/QCborMap>
#include <QtCore/QPointer>

#include <exception>

#include "app_window_manager.h"
#include "ubw_talk_services.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

UBWBadgeChatVM::UBWBadgeChatVM(UbwBadgeChatWindowModel model, std::shared_ptr<UbwChatItemList> list, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _messages(std::move(list)) {
  // A null list is replaced, since append dereferences it unchecked.
  if (!_messages) _messages = std::make_shared<UbwChatItemList>();
}

QCoro::Task<bool> UBWBadgeChatVM::sendMessage(QString text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    Q_EMIT inputCleared();
    co_return false;
  }
  if (_sending) co_return false;
  _sending = true;
  // The object can go while deliver waits, so members are touched again only after this pointer is
  // checked.
  QPointer<UBWBadgeChatVM> self(this);
  bool sent = false;
  try {
    sent = co_await deliver(trimmed);
  } catch (...) {
    VnLogger::warning(u"[ubw_badge_chat_vm] [sendMessage] "_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return false;
  _sending = false;
  if (!sent) co_return false;
  Q_EMIT inputCleared();
  append(SubChatMessageType::self, trimmed);
  co_return true;
}

QCoro::Task<bool> UBWBadgeChatVM::deliver(QString text) {
  if (_model.windowType == UbwChatWindowType::controlled) {
    // The service gets the text with a carriage return added; the recorded message stays without
    // it.
    co_return UbwTalkServices::instance().sendChatMessage(_model.index, text + u"\r"_s);
  }
  if (_model.windowType != UbwChatWindowType::master) co_return false;
  // Read into locals before the first wait: nothing after it touches this object.
  const QString remoteId = _model.remoteId.value_or(QString());
  const std::optional<PluginType> pluginType = _model.pluginType;
  const QStringList windows = co_await UbwTalkServices::instance().findSessionWindows(remoteId, pluginType);
  if (windows.isEmpty()) co_return false;
  QCborMap payload{{u"chatMsg"_s, text},
                   {u"plugin_type"_s, int(pluginType.value_or(PluginType::desktop))},
                   {u"remote_id"_s, remoteId}};
  const QString method = u"masterWantChat"_s;
  const QString target = windows.first();
  const QCborValue answer = co_await AppWindowManager::share().sendMessageToSub(method, target, std::move(payload));
  // Only a boolean true counts as sent; a null or another kind is a failure.
  co_return answer.isBool() && answer.toBool();
}

void UBWBadgeChatVM::receiveMessage(const QString& text) { append(SubChatMessageType::other, text); }

void UBWBadgeChatVM::append(SubChatMessageType type, const QString& text) {
  _messages->append(UbwBadgeChatItemModel::make(type, text));
  Q_EMIT changed();
  QPointer<UBWBadgeChatVM> self(this);
  _jump = vn::toolkit::singleShot(kJumpDelayMs, [self] {
    if (self) Q_EMIT self->jumpToEnd();
  });
}
