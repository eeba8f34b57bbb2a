#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plugin_type.h"

class VNHost;

// The two stores of session times on this PC; each member names its preference key.
enum class RemoteTimeType { startTime, endTime };

// "key_start_remote_time" or "key_finish_remote_time".
QString remoteTimeStoreKey(RemoteTimeType type);
// The feature's name in the stores ("desktop", "newcamera", ...).
QString remoteTimePluginName(PluginType type);

// A point in local time with microseconds, as the stores write it: "2024-01-02 03:04:05.123",
// with three more digits when the microseconds within the millisecond are not 0.
struct RemoteTimeStamp {
  QDateTime time;        // local time, to the millisecond
  int microseconds = 0;  // 0..999 beyond the millisecond

  static RemoteTimeStamp fromMSecsSinceEpoch(qint64 ms);
  // The stores' text; none for anything else (a "null", a malformed or impossible date).
  static std::optional<RemoteTimeStamp> parse(const QString& text);
  QString toText() const;
  bool isAfter(const RemoteTimeStamp& other) const;
};

// One record of a store.
struct RemoteTimeStorageModel {
  QString remoteId;
  QString name;  // never filled by the program
  std::optional<RemoteTimeStamp> time;
  QString pluginName;

  // "time" must already be a parsed stamp or absent; other keys are turned into text.
  static RemoteTimeStorageModel fromJsonMap(const QVariantMap& map);
  // "time" is the stamp's text, or "null" without one.
  QVariantMap toJsonMap() const;
};

// Insertion order matters (the first of equal times wins), so records keep the order of the
// stored JSON object's members.
using RemoteTimeMap = QList<RemoteTimeStorageModel>;

// When the last session with each host started and ended on this PC, and with which feature,
// kept in two entries of the app's preferences. Saves of one store run one after another, each
// reading the store afresh, so two saves that overlap both keep their record.
class RemoteTimeLocalStorageUtils final {
 public:
  RemoteTimeLocalStorageUtils() = delete;

  // Started without waiting by the feature connector.
  static void saveStartRemoteTimeLocal(const QString& remoteId, RemoteTimeStamp time, PluginType type);
  static void saveFinishRemoteTimeLocal(const QString& remoteId, RemoteTimeStamp time, PluginType type);
  // The common writer; completes once the store holds the record.
  static QCoro::Task<> saveRemoteTimeLocaleStorage(PluginType type, QString remoteId, RemoteTimeType kind,
                                                   RemoteTimeStamp time);
  // Reads one store (a broken text reads as what was read before the fault, usually nothing).
  static QCoro::Task<RemoteTimeMap> getRemoteTimeStorageData(RemoteTimeType kind);
  // Among the given hosts, the remote id with the latest end time; none when there is none.
  static QCoro::Task<std::optional<QString>> getLastRemoteHostRemoteId(QList<std::shared_ptr<VNHost>> hosts);
  static QCoro::Task<std::shared_ptr<VNHost>> getLastRemoteHost(QList<std::shared_ptr<VNHost>> hosts);

  // The maps of the last reads.
  static const RemoteTimeMap& startRemoteTimeMap();
  static const RemoteTimeMap& finishRemoteTimeMap();
  // Completes once every save started so far has finished (tests, exit).
  static QCoro::Task<> waitForSaves();
};
