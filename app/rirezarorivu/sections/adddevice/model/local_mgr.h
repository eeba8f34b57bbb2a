#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "fs_model.h"

// The list, on this PC, of the partner IDs that were added or connected to, each with its last
// code: one JSON file shared by all accounts, its codes protected. Every operation that reads or
// writes the file waits for the ones called before it, so a write is never made from a list
// that a reload has emptied and not yet refilled; the file work runs off the UI thread.
// The operations are virtual so that tests of its users can stand a list of their own in.
class LocalMgr {
 public:
  LocalMgr();
  virtual ~LocalMgr();
  LocalMgr(const LocalMgr&) = delete;
  LocalMgr& operator=(const LocalMgr&) = delete;

  // The list file (it may not exist yet); none when the accounts folder gives none.
  virtual std::optional<QString> getFilePath();
  // Reloads the in-memory list from the file. A file that is not valid JSON throws
  // std::runtime_error with the decoding error and leaves the list empty.
  virtual QCoro::Task<QList<FsModel>> readFsFromFile();
  // The first entry whose normalised ID equals the normalised `fastCode`; memory only.
  virtual std::optional<FsModel> hasItemWithName(const QString& fastCode) const;
  // The stored code, trimmed; none when there is none or it is blank. Memory only.
  virtual std::optional<QString> getCheckCode(const QString& fastCode);
  // Reloads first, then stores `checkCode` for `fastCode` (a new entry when unlisted).
  virtual QCoro::Task<> updateCheckCode(QString fastCode, QString checkCode);
  // Applies one change for `model`'s ID and writes the file.
  virtual QCoro::Task<> updataLocFastCode(FsModel model, HandType type);
  // The code typed last, kept protected under "localInputCheckCode".
  virtual void saveInputCheckCode(QString code);

  const QList<FsModel>& list() const { return _list; }

  // All whitespace removed, then one leading "k"/"K".
  static QString _normalizeFastCode(const QString& fastCode);

  // Where the file lives; tests point it into a temporary folder. nullptr restores the accounts
  // folder's file.
  void setFilePathSource(std::function<std::optional<QString>()> source);

  static LocalMgr& share();
  // nullptr puts a fresh manager back.
  static void install(std::shared_ptr<LocalMgr> mgr);

 private:
  class Queue;

  QCoro::Task<QList<FsModel>> reloadUnlocked();
  QCoro::Task<> writeUnlocked(const QString& failurePrefix);
  qsizetype indexOf(const QString& fastCode) const;

  QString _fileName = QStringLiteral("fsCodeData");
  QList<FsModel> _list;
  std::function<std::optional<QString>()> _filePathSource;
  std::unique_ptr<Queue> _queue;
};
