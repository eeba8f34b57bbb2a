#pragma once

#include <QtCore/QString>

#include <memory>

#include "model/file/r_file_item.h"

// Listed entries as the core sends them, with just the fields a case needs.
inline std::shared_ptr<RFileItem> fileEntry(const QString& name, qint64 size = 0, qint64 lastWriteTime = 0,
                                            const QString& ext = {}) {
  auto item = std::make_shared<RFileItem>();
  item->fileName = name;
  item->dataLen = size;
  item->lastWriteTime = lastWriteTime;
  item->fileExt = ext;
  return item;
}

inline std::shared_ptr<RFileItem> folderEntry(const QString& name, qint64 lastWriteTime = 0) {
  auto item = fileEntry(name, 0, lastWriteTime);
  item->isDir = true;
  return item;
}

inline std::shared_ptr<RFileItem> diskEntry(const QString& name, qint64 lastWriteTime = 0) {
  auto item = folderEntry(name, lastWriteTime);
  item->driveType = 3;
  return item;
}
