// Opening the web engine's module: a place without one, or with a file that is no such module,
// is an error to tell, never a crash.
#include <gtest/gtest.h>


#include "web_engine_port.h"
#include "module_places.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(WebEnginePortTest, PlacesWithoutTheModuleGiveNoEngineAndSayWhy) {
  vn::test::expectNoModuleFromPlacesWithout(u"libvn_web_engine.so"_s, [](const QStringList& paths, QString* error) {
    return vn::web_engine::openModule(paths, error) != nullptr;
  });
}

}  // namespace
