#include "file_item_attrs.h"

#include "r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSelectedFlag = u"isSelected"_s;

FileItemAttrs::ShowNameFn& showNameProvider() {
  static FileItemAttrs::ShowNameFn provider;
  return provider;
}

}  // namespace

bool ExtensionViewModelOnRFileItem::isSelected(const RFileItem& entry) {
  return entry.viewMap.value(kSelectedFlag).toBool();
}

void ExtensionViewModelOnRFileItem::selected(RFileItem& entry, bool flag) { entry.viewMap.insert(kSelectedFlag, flag); }

QString FileItemAttrs::getShowName(const RFileItem& entry) {
  const ShowNameFn& provider = showNameProvider();
  return provider ? provider(entry) : entry.fileName;
}

void FileItemAttrs::setShowNameProvider(ShowNameFn provider) { showNameProvider() = std::move(provider); }
