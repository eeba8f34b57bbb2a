#pragma once

#include "rire_dedodir_webview.h"

namespace web_engine_test {

// Before the test program's application object exists; one shared definition, as several page
// tests may be built into one program.
inline const bool kPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

inline constexpr int kPageWaitMs = 30000;

}  // namespace web_engine_test
