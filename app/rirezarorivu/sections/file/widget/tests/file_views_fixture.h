#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

#include "browse_controller.h"
#include "file_host_context.h"
#include "file_icon_cache.h"
#include "file_item_attrs.h"
#include "host_connect_records.h"
#include "kit/kit_theme.h"
#include "localization_scope.h"
#include "kit_test_support.h"
#include "model/file/r_file_item.h"
#include "vn_host.h"

namespace vn::test {

// An entry as a listing carries it: a folder when the name ends with "\".
inline RFileItem::Ptr fileAt(const QString& fullPath, bool isDir = false) {
  auto item = std::make_shared<RFileItem>();
  item->fullPath = fullPath;
  item->fileName = fullPath.section(u'\\', -1);
  item->fileExt = RFileItem::extensionOf(item->fileName);
  item->isDir = isDir;
  item->isExist = true;
  return item;
}

inline RFileItem::Ptr drivesRootItem() {
  auto item = fileAt(RFileItem::kDrives, true);
  item->fileName = QString();
  item->specialName = RFileItem::kDrives;
  return item;
}

// A host record whose platform is `platform` ("windows", "linux", ...).
inline std::shared_ptr<VNHost> hostRunning(const QString& platform) {
  auto host = std::make_shared<VNHost>();
  ExpressInfo express;
  express.osInfo = QCborMap{{QStringLiteral("platform"), platform}};
  express.target = platform;
  host->expressInfo = express;
  return host;
}

// The kit's window root with the session parts the views read.
class FileViewsTest : public vn::kit::test::KitTest {
 protected:
  // The stock icons' pictures are read from the source tree's assets.
  FileViewsTest() { qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR); }

  // Both sides in an ordinary folder, so entries may move between them.
  void openFolders() {
    controller.local().currentPath = QStringLiteral("C:\\work");
    controller.remote().currentPath = QStringLiteral("D:\\share");
  }
  // Selects `entries` on `workspace` in this order.
  static void select(FileWorkspace& workspace, const QList<RFileItem::Ptr>& entries) {
    for (const RFileItem::Ptr& entry : entries) {
      ExtensionViewModelOnRFileItem::selected(*entry, true);
      workspace.selected << entry;
    }
  }

  const LocalizationScope english{vn::l10n::Locale(QStringLiteral("en"))};
  BrowseController controller;
  std::shared_ptr<VNHost> host;
  FileHostContext hostContext{[] { return QStringLiteral("r1"); }, [this] { return host; }};
  FileIconCache iconCache;
};

}  // namespace vn::test
