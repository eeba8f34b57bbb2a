#pragma once

#include <QtCore/QCborValue>

#include <optional>

// The encoder settings of a connect answer, read from its "game" object. A field the answer
// lacks stays none, so the session keeps its own choice for it.
struct EncodeConfig {
  std::optional<bool> av1;
  std::optional<bool> h265;
  // Bits per second.
  std::optional<qint64> targetBitrate;
  std::optional<double> maxMumBitrateCoeffient;

  // `json` is the answer's map; a "game" value that is no map reads as an empty one.
  static EncodeConfig fromJson(const QCborValue& json);
  // `targetBitrate` in kbit/s, rounded toward zero.
  std::optional<qint64> targetBitrateKbps() const;
};
