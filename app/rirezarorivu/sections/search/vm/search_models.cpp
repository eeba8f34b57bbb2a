/*
 * Serves result rows on demand and converts remembered searches to and from JSON. A row list asks
 * its maker for a row at the first read and keeps it in state shared by all copies of the list; a
 * list joined from parts only translates the position and lets the part keep the row. Reading a
 * remembered search replaces unusable JSON values with defaults instead of failing.
 */
#include "search_models.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3. Texts must be whole numbers after trimming:
// " 12 " gives 12, "3.9" gives 0.
int lenientInt(const QJsonValue& value) {
  if (value.isDouble()) {
    const double number = std::trunc(value.toDouble());
    // Checked before the cast, as converting a double outside int's range is undefined behaviour.
    if (!std::isfinite(number) || number > std::numeric_limits<int>::max() ||
        number < std::numeric_limits<int>::min()) {
      return 0;
    }
    return static_cast<int>(number);
  }
  if (value.isString()) {
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
  }
  return 0;
}

QString lenientText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      const double number = value.toDouble();
      // Whole numbers go through an integer to keep all their digits: 1234567 stays "1234567",
      // where the double overload would give "1.23457e+06".
      if (std::trunc(number) == number && std::abs(number) < 1e15) {
        return QString::number(static_cast<qint64>(number));
      }
      return QString::number(number);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
  }
  return {};
}

}  // namespace

QJsonObject History::toJson() const {
  return QJsonObject{{u"index"_s, index}, {u"inputString"_s, inputString}};
}

History History::fromJson(const QJsonObject& object) {
  return History{lenientInt(object.value(u"index"_s)), lenientText(object.value(u"inputString"_s))};
}

// Leaves out the index because equality does too; equal entries must have equal hashes.
size_t qHash(const History& history, size_t seed) { return qHash(history.inputString, seed); }

// Rows either made up front (`make` empty) or made on the first read into `made`; a list of
// parts keeps none itself (`keep` false), the parts keep theirs.
struct SearchRows::State {
  qsizetype count = 0;
  Make make;
  bool keep = true;
  std::vector<SearchHostModelPtr> made;
};

// The rows must not be null: at() asks the maker to fill a null slot, and this list has none.
SearchRows::SearchRows(QList<SearchHostModelPtr> rows) : _d(std::make_shared<State>()) {
  _d->count = rows.size();
  _d->made.assign(rows.begin(), rows.end());
}

SearchRows::SearchRows(qsizetype count, Make make) : _d(std::make_shared<State>()) {
  _d->count = std::max<qsizetype>(count, 0);
  _d->make = std::move(make);
}

SearchRows SearchRows::concat(QList<SearchRows> parts) {
  parts.removeIf([](const SearchRows& part) { return part.isEmpty(); });
  if (parts.isEmpty()) return {};
  if (parts.size() == 1) return parts.first();
  std::vector<qsizetype> starts;
  starts.reserve(static_cast<size_t>(parts.size()));
  qsizetype count = 0;
  for (const SearchRows& part : parts) {
    starts.push_back(count);
    count += part.size();
  }
  SearchRows whole(count, [parts = std::move(parts), starts = std::move(starts)](qsizetype index) {
    // With parts of 3 and 5 rows the starts are 0 and 3. Index 4 has no later start, so it falls
    // in part 1, at row 4 - 3 = 1.
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    const auto part = static_cast<qsizetype>(after - starts.begin()) - 1;
    return parts.at(part).at(index - starts[static_cast<size_t>(part)]);
  });
  whole._d->keep = false;
  return whole;
}

qsizetype SearchRows::size() const { return _d ? _d->count : 0; }

SearchHostModelPtr SearchRows::at(qsizetype index) const {
  Q_ASSERT(index >= 0 && index < size());
  State& d = *_d;
  if (!d.keep) return d.make(index);
  // The slots are allocated at the first read, so a list that is never read holds no row storage.
  if (d.made.empty()) d.made.resize(static_cast<size_t>(d.count));
  SearchHostModelPtr& row = d.made[static_cast<size_t>(index)];
  if (!row) row = d.make(index);
  return row;
}

// Out-of-range arguments are clamped: of 8 rows, mid(6, 5) gives rows 6 and 7, and mid(9) gives
// none. Rows in the range that were not read before are made here.
QList<SearchHostModelPtr> SearchRows::mid(qsizetype position, qsizetype length) const {
  const qsizetype from = std::clamp<qsizetype>(position, 0, size());
  const qsizetype to = length < 0 ? size() : std::clamp<qsizetype>(from + length, from, size());
  QList<SearchHostModelPtr> rows;
  rows.reserve(to - from);
  for (qsizetype i = from; i < to; ++i) rows.append(at(i));
  return rows;
}
