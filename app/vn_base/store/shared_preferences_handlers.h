#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

// The main window's answers to the preference messages of sub-windows, on the box form of
// SharedPreferencesUtils. A missing request key (or one that is not a text) counts as the empty
// text; an empty key touches nothing.
class SharedPreferencesHandlers final {
 public:
  SharedPreferencesHandlers() = delete;

  // "shared_preferences_set_data": stores the value; no answer.
  static QCoro::Task<QCborValue> setData(QCborMap request);
  // "shared_preferences_get_data": the stored value or the request's default.
  static QCoro::Task<QCborValue> getData(QCborMap request);
  // "shared_preferences_get_and_set_if_empty": the value stored before the call; stores the
  // request's value when there was none or it was the empty text. Null for an empty key.
  static QCoro::Task<QCborValue> getAndSetIfEmpty(QCborMap request);
  // "shared_preferences_delete_data": no answer.
  static QCoro::Task<QCborValue> deleteData(QCborMap request);
  // "shared_preferences_delete_all_data": no answer.
  static QCoro::Task<QCborValue> deleteAllData(QCborMap request);
};
