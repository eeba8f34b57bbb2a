#pragma once

#include <QtCore/QString>

#include <functional>

// Where the stores of this process keep their files. Start-up installs a function giving the
// user's application-support folder before any store is used; until then there is no folder and
// stores keep nothing.
class StoreFolderProvider final {
 public:
  StoreFolderProvider() = delete;

  static void set(std::function<QString()> provider);
  // The folder, or the empty text when no provider is installed.
  static QString folder();
};
