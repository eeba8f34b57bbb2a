/*
 * Supplies the browse controller, host record, host context and icon cache that the file views
 * take by pointer. The host context asks for `host` through a callback, so a later `useHost`
 * reaches views already built.
 */
#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QObject>

#include <memory>

#include "browse_controller.h"
#include "file_host_context.h"
#include "file_icon_cache.h"
#include "host_connect_records.h"
#include "model/file/r_file_item.h"
#include "vn_host.h"

// The session parts the file views read, for the length of a scene (a child of its stage).
class FileViewsSceneSession final : public QObject {
 public:
  explicit FileViewsSceneSession(QObject* parent) : QObject(parent) {}

  // Each call installs a fresh record in place of the old one, with the platform written both to
  // the system information and to the target.
  void useHost(const QString& platform) {
    auto record = std::make_shared<VNHost>();
    ExpressInfo express;
    express.osInfo = QCborMap{{QStringLiteral("platform"), platform}};
    express.target = platform;
    record->expressInfo = express;
    host = record;
  }

  static RFileItem::Ptr entry(const QString& fullPath, bool isDir = false) {
    auto item = std::make_shared<RFileItem>();
    item->fullPath = fullPath;
    // "C:\Users\me\Desktop" gives "Desktop", while a path ending in a backslash gives an empty
    // name.
    item->fileName = fullPath.section(u'\\', -1);
    item->fileExt = RFileItem::extensionOf(item->fileName);
    item->isDir = isDir;
    item->isExist = true;
    return item;
  }

  BrowseController controller;
  std::shared_ptr<VNHost> host;
  FileHostContext hostContext{[] { return QStringLiteral("gallery"); }, [this] { return host; }};
  FileIconCache iconCache;
};
