#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>

class KeyValueBox;

// The app-wide preferences: the box "app_prefs" in the box store's base folder, holding simple
// values of any kind. Owned by the main window's engine; opens at first use and stays open.
class HiveKeyStoreImpl final {
 public:
  static HiveKeyStoreImpl& share();
  static QString boxName();

  // Opens the box when it is not open. A box file that cannot be opened is set aside as
  // "app_prefs.broken-<yyyyMMdd-HHmmss>" and an empty box opened in its place; an error of that
  // second opening is thrown (BoxStoreError). Calls made while the box is opening share one
  // opening and go on in the order they were made.
  QCoro::Task<> init();

  // The stored value (a stored null included), or `defaultValue` when the key is absent.
  QCoro::Task<QVariant> getData(QString key, QVariant defaultValue);
  // False when the box is not open and nothing was written.
  QCoro::Task<bool> setData(QString key, QVariant value);
  QCoro::Task<> deleteData(QString key);
  QCoro::Task<> deleteAllData();

  // Lets go of the box, so the next operation opens it again (tests, after the box store closed).
  void forget() { _box.reset(); }

  // Renames a damaged store file (and its database side files) to "<name>.broken-<time>" beside
  // it; the new name, or empty when there was no file or it could not be moved.
  static QString setAside(const QString& path);

 private:
  struct Opening;
  struct OpeningTurn;

  HiveKeyStoreImpl() = default;
  Q_DISABLE_COPY_MOVE(HiveKeyStoreImpl)

  QCoro::Task<> runOpening(std::shared_ptr<Opening> opening);
  QCoro::Task<> openBox();

  std::shared_ptr<KeyValueBox> _box;
  // The opening under way and the calls waiting on it, or null.
  std::shared_ptr<Opening> _opening;
};
