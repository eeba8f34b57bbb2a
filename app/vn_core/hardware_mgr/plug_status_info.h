#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

// One outlet of the manager's signed status read.
struct _PlugStatusRes {
  static _PlugStatusRes fromJson(const QCborValue& value);

  qint64 index = 0;
  qint64 status = 0;
  QCborMap timer;
};

// The outlet states the manager's signed status read keeps; the host list looks an outlet up by
// its number as text.
struct _PlugStatusInfo {
  static _PlugStatusInfo fromJson(const QCborValue& value);

  qint64 result = 0;
  qint64 lowDown = 0;
  qint64 led = 0;
  qint64 defSt = 0;
  QList<_PlugStatusRes> response;  // every element, duplicates kept
  QMap<QString, _PlugStatusRes> plugIndexMap;  // the last element of each index
};
