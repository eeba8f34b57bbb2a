/*
 * Keeps an in-memory list of controller connections and builds the JSON that announces them.
 * connect checks a command field by field and changes the table only after all checks have passed,
 * so a refused command leaves it as it was. leave, contains and listText work on that same list
 * and know an entry by its "index" member. The two static helpers hold no state and supply the
 * numbers and the shape of the start and stop messages.
 */
#include "visitor_table.h"

#include <QtCore/QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

// A missing or null member selects the fallback, while an empty text or another type is refused.
// Refusal is told by the empty optional, not by an empty text, since a fallback may itself be
// empty.
std::optional<QString> textField(const QJsonObject& command, QLatin1StringView key, const QString& fallback,
                                 QString* error) {
  const QJsonValue value = command.value(key);
  if (value.isUndefined() || value.isNull()) return fallback;
  if (!value.isString() || value.toString().isEmpty()) {
    *error = u"visitor-connect: \"%1\" must be a non-empty text"_s.arg(key);
    return std::nullopt;
  }
  return value.toString();
}

}  // namespace

std::optional<QJsonObject> VisitorTable::connect(const QJsonObject& command, qint64 nowSeconds, QString* error) {
  qint64 index = _next;
  if (command.contains("index"_L1)) {
    const QJsonValue value = command.value("index"_L1);
    // toInteger gives 0 for a number with a fraction, so 2.5 is compared with 0 and refused, while
    // 3 compares equal and passes.
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() != static_cast<double>(value.toInteger())) {
      *error = u"visitor-connect: \"index\" must be a whole number"_s;
      return std::nullopt;
    }
    index = value.toInteger();
  }
  if (contains(index)) {
    *error = u"visitor-connect: index %1 is listed already"_s.arg(index);
    return std::nullopt;
  }
  const std::optional<QString> peer = textField(command, "peer"_L1, u"Visitor"_s, error);
  const std::optional<QString> plugin = textField(command, "plugin"_L1, u"desktop"_s, error);
  const std::optional<QString> os = textField(command, "os"_L1, u"windows"_s, error);
  const std::optional<QString> session = textField(command, "session"_L1, u"session-%1"_s.arg(index), error);
  // The test of peer keeps a refused one from being dereferenced before the joint check below.
  // With no peer given, the default is "visitor-visitor".
  const std::optional<QString> clientId =
      textField(command, "clientid"_L1, peer ? u"visitor-"_s + peer->toLower() : QString(), error);
  if (!peer || !plugin || !os || !session || !clientId) return std::nullopt;
  qint64 started = nowSeconds;
  if (command.contains("time"_L1)) {
    if (!command.value("time"_L1).isDouble()) {
      *error = u"visitor-connect: \"time\" must be a number of seconds"_s;
      return std::nullopt;
    }
    started = command.value("time"_L1).toInteger();
  }
  QJsonObject entry{{u"index"_s, index},     {u"plugin"_s, *plugin},    {u"session"_s, *session},
                    {u"peername"_s, *peer},  {u"os"_s, *os},            {u"time"_s, started},
                    {u"hostip"_s, u"127.0.0.1"_s}, {u"clientid"_s, *clientId}};
  // The controller's own device ID and whether it can take a hand-over, as the service lists them.
  if (command.contains("fastcode"_L1)) {
    const std::optional<QString> fastcode = textField(command, "fastcode"_L1, QString(), error);
    if (!fastcode) return std::nullopt;
    entry.insert(u"fastcode"_s, *fastcode);
  }
  if (command.contains("change_control"_L1)) {
    if (!command.value("change_control"_L1).isBool()) {
      *error = u"visitor-connect: \"change_control\" must be true or false"_s;
      return std::nullopt;
    }
    entry.insert(u"is_support_change_control"_s, command.value("change_control"_L1).toBool());
  }
  _entries << entry;
  // On a fresh table an explicit index 7 moves _next from 1 to 8, and a later index 3 leaves it at
  // 8. Default numbers thus stay above the ones used before, including those of connections that
  // have left.
  _next = std::max(_next, index + 1);
  return entry;
}

bool VisitorTable::leave(qint64 index) {
  for (qsizetype i = 0; i < _entries.size(); ++i) {
    if (_entries[i].value("index"_L1).toInteger() == index) {
      // connect refuses an index that is listed, so one removal is enough; returning at once also
      // avoids walking on over shifted positions.
      _entries.removeAt(i);
      return true;
    }
  }
  return false;
}

bool VisitorTable::contains(qint64 index) const {
  for (const QJsonObject& entry : _entries) {
    if (entry.value("index"_L1).toInteger() == index) return true;
  }
  return false;
}

QString VisitorTable::listText() const {
  QJsonArray list;
  for (const QJsonObject& entry : _entries) list.append(entry);
  return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

int VisitorTable::featureKind(const QString& plugin) {
  // connect takes any non-empty plugin text, so names outside these three, or in other letter
  // case, end up as 0.
  if (plugin == u"desktop"_s) return 5;
  if (plugin == u"extendscreen"_s) return 13;
  if (plugin == u"projection"_s) return 15;
  return 0;
}

QJsonObject VisitorTable::featureMessage(int id, qint64 index, int kind) {
  return QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, QJsonArray{index, kind}}};
}

}  // namespace vn::service_standin
