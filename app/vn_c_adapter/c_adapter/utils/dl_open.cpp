#include "dl_open.h"

#include <mutex>

#include "console_print.h"
#include "install_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::c_adapter {

QString dylibPrefix() { return vn::platform::dylibPrefix(); }

QString dylibExtension() { return vn::platform::dylibExtension(); }

bool checkSuffixLibname(const QString& name) {
  return name.endsWith(u".so"_s, Qt::CaseSensitive) ||
         name.endsWith(u".dylib"_s, Qt::CaseSensitive) ||
         name.endsWith(u".dll"_s, Qt::CaseSensitive);
}

QString dylibName(const QString& name) { return dylibPrefix() + name + dylibExtension(); }

DynamicLibraryPtr dlopenPlatformSpecific(const QString& name, const QString& folder) {
  const QString fileName = checkSuffixLibname(name) ? name : dylibName(name);
  const QString fullPath = folder + u'/' + fileName;
  consolePrint(u"fullPath: "_s + fullPath);
  return DynamicLibrary::open(fullPath);
}

QString coreLibraryName() { return u"vn_core_link_plugin"_s; }

QString coreLibraryPath() { return vn::platform::installedLibraryPath(coreLibraryName()); }

namespace {

std::mutex gDylibMutex;
DynamicLibraryPtr gDylib;

}  // namespace

DynamicLibraryPtr dylib() {
  std::lock_guard lock(gDylibMutex);
  if (!gDylib) {
    gDylib = DynamicLibrary::open(coreLibraryPath(), /*globalSymbols=*/true);
  }
  return gDylib;
}

DynamicLibraryPtr vnCoreLinkDynamicLib() {
  static const DynamicLibraryPtr handle = [] {
    try {
      dylib();
    } catch (const std::exception& error) {
      consolePrint(u"vnCoreLinkDynamicLib: "_s + QString::fromUtf8(error.what()));
    }
    return DynamicLibrary::processSymbols();
  }();
  return handle;
}

}  // namespace vn::c_adapter
