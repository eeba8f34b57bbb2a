/*
 * Takes the process-wide login record from none to set and back to none, and ends by clearing it
 * so that later tests in the same process start without one.
 */
#include <gtest/gtest.h>

#include "usb_ip_login_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(UsbIpLoginInfoTest, OnlyTheHelperModeHasAProcessRecord) {
  EXPECT_FALSE(UsbIpLoginInfo::current().has_value());
  UsbIpLoginInfo info;
  EXPECT_TRUE(info.accountName.isEmpty());
  EXPECT_EQ(info.statuscode, 0);
  info.accountName = u"a"_s;
  UsbIpLoginInfo::setCurrent(info);
  ASSERT_TRUE(UsbIpLoginInfo::current().has_value());
  EXPECT_EQ(UsbIpLoginInfo::current()->accountName, u"a"_s);
  UsbIpLoginInfo::setCurrent(std::nullopt);
  EXPECT_FALSE(UsbIpLoginInfo::current().has_value());
}

}  // namespace
