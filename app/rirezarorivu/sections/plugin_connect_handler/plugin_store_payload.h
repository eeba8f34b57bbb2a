#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <stdexcept>

// A real number's text as the other engines write it: the shortest form that reads back the same,
// with ".0" for a whole number ("3.9", "3.0", "1e+300").
QString realNumberText(double value);

// A payload that a session store handler cannot take: a key it needs is missing, or a value is
// of a kind the key cannot be read as. The handler fails before it touches any store, so the
// sender gets null and nothing changes.
class PluginStorePayloadError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The readers of a session store message's payload. A key the message needs must be present;
// null reads as the key's default (empty text, false, 0). Scalars convert leniently as every
// engine writes them (a number for a flag is whether it is not 0; a text for a flag is a non-zero
// integer or "true"/"yes"; a real number truncates; a text parses, 0 when it does not), but a
// list, a map or bytes where a scalar belongs, or a flag where a number belongs, is refused. No
// reader ever puts a value into an error text: payloads carry passwords.
class PluginStorePayload final {
 public:
  explicit PluginStorePayload(QCborMap payload) : _payload(std::move(payload)) {}

  QString text(const QString& key) const;
  bool flag(const QString& key) const;
  qint64 number(const QString& key) const;
  // None for an absent key or null; otherwise as `text`.
  std::optional<QString> optionalText(const QString& key) const;
  std::optional<qint64> optionalNumber(const QString& key) const;
  // A list whose elements are all texts; none for null.
  std::optional<QStringList> optionalTextList(const QString& key) const;
  // The value as sent; absent fails.
  QCborValue value(const QString& key) const;
  bool contains(const QString& key) const { return _payload.contains(key); }

 private:
  QCborValue required(const QString& key) const;

  QCborMap _payload;
};
