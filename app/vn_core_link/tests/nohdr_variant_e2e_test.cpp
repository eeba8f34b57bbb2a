// Against a core that lacks control_desktop_set_hdr_ex: that one call fails naming the symbol,
// every other function of the binding still works.

#include <gtest/gtest.h>

#include "standin_harness.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

TEST(DesktopMissingSymbolTest, OnlyTheMissingFunctionFails) {
  StandinHarness& harness = StandinHarness::instance(VN_CORE_STANDIN_NOHDR_PATH);
  VNCoreLinkControlDesktopInterface binding(harness.library());
  const qint64 mark = harness.mark();

  EXPECT_EQ(binding.control_desktop_refresh(5), 0);
  try {
    binding.control_desktop_set_hdr_ex(5, 0, 1, 1);
    FAIL() << "a missing function must fail";
  } catch (const vn::c_adapter::SymbolLookupError& error) {
    EXPECT_NE(std::string(error.what()).find("control_desktop_set_hdr_ex"), std::string::npos) << error.what();
  }
  // Still failing on a later call, and the functions around it unaffected.
  EXPECT_THROW(binding.control_desktop_set_hdr_ex(5, 0, 0, 0), vn::c_adapter::SymbolLookupError);
  EXPECT_EQ(binding.control_desktop_set_maxfps(5, 30, 0, 0), 0);
  EXPECT_EQ(binding.control_desktop_set_image_quality(5, 2), 0);
  EXPECT_EQ(harness.callsOf(mark, u"control_desktop_set_maxfps"_s).size(), 1);
  EXPECT_TRUE(harness.callsOf(mark, u"control_desktop_set_hdr_ex"_s).isEmpty());
}

}  // namespace
