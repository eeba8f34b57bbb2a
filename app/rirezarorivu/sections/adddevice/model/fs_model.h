#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

// One partner ID of the local list, with the code last used for it, its note and its counters.
// `checkCode` is held in clear here; only the file keeps it protected.
struct FsModel {
  QString fastCode;
  QString checkCode;
  QString description;
  int controlTime = 0;
  int residueConTime = 3;

  // Tolerant of what older or damaged files hold: missing or null texts read as empty, whole
  // numbers kept, reals truncated, numeric texts parsed, anything else 0. A protected
  // "checkCode" is opened; a clear one (older files) is taken as it is.
  static FsModel fromJson(const QJsonObject& json);
  // The five keys in file order, "checkCode" protected (null when there is none).
  QJsonObject toJson() const;
  // The same object as JSON text with the keys in file order (a QJsonObject sorts its keys).
  QByteArray toJsonText() const;
  // The whole list as one JSON array, entries in list order.
  static QByteArray listToJsonText(const QList<FsModel>& list);

  // The entries of a decoded file: elements that are not objects are skipped, a value that is
  // not an array gives none.
  static QList<FsModel> listFromJson(const QJsonValue& value);

  friend bool operator==(const FsModel&, const FsModel&) = default;
};

// Which change `LocalMgr::updataLocFastCode` applies.
enum class HandType { addToDeviceList, updataConTimes };
