#include <QtNetwork/QNetworkInformation>

#include <gtest/gtest.h>

#include "connectivity_info.h"

using vn::toolkit::ConnectivityInfo;

// One test: the watch is one per process, and what it loads stays loaded.
TEST(ConnectivityInfoTest, AHeldStartLoadsTheBackendOnlyOnRelease) {
  if (QNetworkInformation::instance() != nullptr) GTEST_SKIP() << "a backend was loaded before this test";
  ConnectivityInfo& info = ConnectivityInfo::instance();
  // A release with no start meanwhile begins nothing.
  info.hold();
  info.release();
  EXPECT_EQ(QNetworkInformation::instance(), nullptr);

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
