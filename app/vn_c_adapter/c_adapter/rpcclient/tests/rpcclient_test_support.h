#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "i_logger.h"
#include "rpcclient_events.h"
#include "vn_core_link_types.h"
#include "vn_logger.h"

namespace vn::rpcclient_test {

// A log sink that keeps "<level> <text>" lines.
class CapturingLogger final : public ILogger {
 public:
  void logInfo(const QString& text) override { lines.append(QStringLiteral("info ") + text); }
  void logDebug(const QString& text) override { lines.append(QStringLiteral("debug ") + text); }
  void logWarning(const QString& text) override { lines.append(QStringLiteral("warning ") + text); }
  void logError(const QString& text, const std::optional<QString>&) override {
    lines.append(QStringLiteral("error ") + text);
  }
  void logRaw(const QString& text) override { lines.append(QStringLiteral("raw ") + text); }
  QStringList lines;
};

// Builds posted messages the way the library does: item 0 the address of a header that stays
// alive as long as the builder.
class MessageFactory {
 public:
  QVariantList message(uint32_t scope, uint32_t type, int64_t arg0, const QVariantList& items) {
    auto& header = _headers.emplace_back();
    header.scope = scope;
    header.type = type;
    header.args[0].asInt64 = arg0;
    QVariantList list{QVariant::fromValue(static_cast<qint64>(reinterpret_cast<intptr_t>(&header)))};
    list.append(items);
    return list;
  }
  // A service message of scope 10, type 0 with `id` as the first argument's h32.
  QVariantList service(int32_t id, const QVariantList& items) {
    return message(10, 0, static_cast<int64_t>(static_cast<uint32_t>(id)), items);
  }
  QVariantList status(const QVariant& item) { return service(1027, {item}); }

 private:
  std::deque<VN_MsgHeader_> _headers;
};

class RecordingMsgListener final : public IVNRPCMsgListener {
 public:
  explicit RecordingMsgListener(QString name, QStringList* calls = nullptr)
      : _name(std::move(name)), _calls(calls) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                              const vn::core_link::VNMsgHeaderView&) override {
    ids.append(id);
    messages.append(QVariant(message));
    if (_calls != nullptr) _calls->append(_name);
    if (onCall) onCall();
  }
  QList<int> ids;
  QVariantList messages;
  std::function<void()> onCall;

 private:
  QString _name;
  QStringList* _calls;
};

class RecordingStatusListener final : public IVNRPCStateListener {
 public:
  explicit RecordingStatusListener(QString name, QStringList* calls = nullptr)
      : _name(std::move(name)), _calls(calls) {}
  void callbackVNRPCStateNotify(int status, const QVariantList&) override {
    statuses.append(status);
    if (_calls != nullptr) _calls->append(_name);
    if (onCall) onCall();
  }
  QList<int> statuses;
  std::function<void()> onCall;

 private:
  QString _name;
  QStringList* _calls;
};

}  // namespace vn::rpcclient_test
