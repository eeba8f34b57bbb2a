#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

// The account disk's size and its temporary WebDAV account.
struct CloudStorageInfo {
  qint64 totalSize = 0;
  qint64 isWrite = 1;
  QString username;
  QString password;

  // The disk answer: false (nothing kept) unless it is a map holding a map "service".
  bool dataParse(const QCborValue& answer);
  // The token answer: false unless it is a map. isWrite is 0 when the answer has no "bind".
  bool tokenDataParse(const QCborValue& answer);
};
