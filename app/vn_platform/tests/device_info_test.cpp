/*
 * Checks the device facts as an ordered list of name and text pairs, so both a changed order and a
 * non-numeric count fail.
 */
#include "device_info.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(DeviceInfoTest, KeysComeInTheirOrderAndNumbersAreNumbers) {
  const auto info = vn::platform::deviceInfo();
  QStringList keys;
  for (const auto& entry : info) keys << entry.first;
  EXPECT_EQ(keys, (QStringList{u"computerName"_s, u"numberOfCores"_s, u"systemMemoryInMegabytes"_s,
                               u"osName"_s, u"osVersion"_s, u"kernelRelease"_s}));
  // A text that is no number makes the conversion return 0 and clear this flag.
  bool ok = false;
  EXPECT_GT(info.at(1).second.toInt(&ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_GT(info.at(2).second.toLongLong(&ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(info.at(5).second.isEmpty());
}
