#include <QtNetwork/QNetworkInformation>

#include <gtest/gtest.h>

#include "connectivity_info.h"

using vn::toolkit::ConnectivityInfo;

// Each test runs in a process of its own, so the watch and Qt's backend start unloaded.
TEST(ConnectivityInfoTest, AHeldStartLoadsTheBackendOnlyOnRelease) {
  ASSERT_EQ(QNetworkInformation::instance(), nullptr);
  ConnectivityInfo& info = ConnectivityInfo::instance();
  info.hold();
  info.start();
  info.start();
  EXPECT_EQ(QNetworkInformation::instance(), nullptr);
  info.release();
  if (QNetworkInformation::instance() == nullptr) {
    // Nothing was loaded on release only if no backend can be loaded on this machine.
    EXPECT_FALSE(QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability |
                                                            QNetworkInformation::Feature::TransportMedium));
  }
}

TEST(ConnectivityInfoTest, AReleaseBeforeAnyStartBeginsNothing) {
  ConnectivityInfo& info = ConnectivityInfo::instance();
  info.hold();
  info.release();
  EXPECT_EQ(QNetworkInformation::instance(), nullptr);
}
