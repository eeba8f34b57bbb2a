#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

// The back end sent a switch of the wrong kind where no tolerant default applies (a list that is
// not a list, a plug-in flag that is not a bool): the whole answer is unusable.
class ClientFeaturesParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace vn::client_features {
// The value itself when it is a map, else the empty map.
QJsonObject asMap(const QJsonValue& value);
}  // namespace vn::client_features

// Each record reads a value that is not a map as an empty map, takes every field with the
// tolerant readers, and writes back under the same keys.

struct ClientFeatureSentry {
  QString url;
  double samplerate = 0.0;

  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureSentry&) const = default;
};

struct ClientFeatureP2pUdx {
  bool enable = false;

  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureP2pUdx&) const = default;
};

struct ClientFeatureP2p {
  std::optional<ClientFeatureP2pUdx> udx;

  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureP2p&) const = default;
};

struct ClientFeatureSecurityRule {
  qint64 time = 0;
  qint64 errors = 0;
  qint64 exceedIncrease = 0;
  qint64 exceedIncreaseTop = 0;

  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureSecurityRule&) const = default;
};

struct ClientFeatureStarNetFeedback {
  qint64 popFrequency = 0;

  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureStarNetFeedback&) const = default;
};

struct ClientFeatureStarNet {
  bool enabled = false;
  qint64 sharingBandwidth = 0;
  qint64 serviceBandwidth = 0;
  bool joinPublic = false;
  std::optional<QMap<QString, bool>> plugins;  // only when the answer held a map
  std::optional<ClientFeatureStarNetFeedback> feedback;

  // Throws ClientFeaturesParseError for a plug-in flag that is not a bool.
  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureStarNet&) const = default;
};

struct ClientFeatureNewUI {
  bool useSwitcher = false;
  bool isDefault = false;

  void updateFromJson(const QJsonValue& value);
  QJsonObject toJson() const;
  bool operator==(const ClientFeatureNewUI&) const = default;
};
