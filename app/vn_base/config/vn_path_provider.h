#pragma once

#include <QtCore/QString>

// The system folders the path definitions are built on. Installed once at start-up; tests install
// folders of their own.
struct PathRoots {
  // The user's roaming application data; empty when the system names none.
  QString appDataRoaming;
  // The platform's application-support folder of this program.
  QString appSupport;
  QString desktop;
  // The folder of the running executable.
  QString installDir;

  static PathRoots fromSystem();
};

// Holder of the path definitions. Any use before `init()` fails with std::logic_error
// "VnPathProvider not initialized: call init() first".
class VnPathProvider final {
 public:
  VnPathProvider() = delete;

  static void init(PathRoots roots = PathRoots::fromSystem());
  static bool isInitialized();
  static const PathRoots& roots();
  // Back to the uninitialised state (tests).
  static void reset();
};
