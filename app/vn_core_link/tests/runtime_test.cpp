#include <gtest/gtest.h>

#include <optional>

#include "await_task.h"
#include "dynamic_library.h"
#include "vn_core_link_runtime.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::DynamicLibrary;
using vn::c_adapter::SymbolLookupError;

namespace {

TEST(CoreWindowIdTest, FromTheWindowIdTextAndMode) {
  struct Case {
    std::optional<QString> text;
    bool helper;
    qint64 id;
  };
  const Case cases[] = {{u"5"_s, false, 5},        {u"abc"_s, false, -1}, {std::nullopt, false, -1},
                        {u""_s, false, -1},        {u"5"_s, true, 0},     {std::nullopt, true, 0},
                        {u"12345678901"_s, false, 12345678901LL}};
  for (const auto& c : cases) {
    EXPECT_EQ(vn::core_link::computeCoreWindowId(c.text, c.helper), c.id)
        << c.text.value_or(u"<none>"_s).toStdString() << " " << c.helper;
  }
}

// The test program holds none of the core's symbols.
TEST(CoreRuntimeTest, AMissingSymbolFailsAtItsFirstCall) {
  VNCoreLinkRuntime runtime(DynamicLibrary::processSymbols());
  EXPECT_THROW(runtime.vn_core_link_uninit(1), SymbolLookupError);
  EXPECT_THROW(setSslAuthMode(true, DynamicLibrary::processSymbols()), SymbolLookupError);
  EXPECT_THROW(warmupCoreLink(u"a"_s, u"b"_s, DynamicLibrary::processSymbols()), SymbolLookupError);
}

TEST(CoreRuntimeTest, StartUpWarmupSwallowsItsErrors) {
  EXPECT_NO_THROW(vn::test::awaitTask(warmupPluginModules(DynamicLibrary::processSymbols())));
}

}  // namespace
