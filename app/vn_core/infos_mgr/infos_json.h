#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <optional>

namespace infos_json {

// The answer as a map when it is one whose keys are all texts; none otherwise.
std::optional<QCborMap> textKeyedMap(const QCborValue& json);
// The tolerant integer reader of answers: none (missing, not convertible) reads as 0.
qint64 intOf(const QCborMap& map, const QString& key);

}  // namespace infos_json
