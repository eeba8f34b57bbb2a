// The add-device page's tabs and guide steps as the provider builds them.
#include <gtest/gtest.h>

#include "add_device_provider.h"
#include "l10n_locale.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

// The provider turns a set of device kinds into tabs in its own order: AI, mobile, PC and ID kinds
// passed in give ID, PC, Mobile, and the AI kind yields no tab. Building tabs leaves the request
// status at its initial value. The second test covers the guide rows, whose highlights must be
// exact substrings of their texts in the English locale.
TEST(AddDeviceProviderTest, TabsFollowTheFixedOrderAndNeverOfferSmartDevices) {
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  AddDeviceProvider all;
  all.initTabBarData({AddedType::aiDevice, AddedType::mobileDevice, AddedType::pcDevice, AddedType::fsDevice});
  QStringList titles;
  for (const adddevice::TabModel& tab : all.tabModels()) titles << tab.title;
  EXPECT_EQ(titles, (QStringList{u"ID Device"_s, u"PC Device"_s, u"Mobile Device"_s}));

  AddDeviceProvider guides;
  guides.initTabBarData({AddedType::pcDevice, AddedType::mobileDevice});
  ASSERT_EQ(guides.tabModels().size(), 2);
  EXPECT_EQ(guides.tabModels().at(0).type, AddedType::pcDevice);
  EXPECT_EQ(guides.requestStatus(), RequestStatus::defual);
}

TEST(AddDeviceProviderTest, GuideStepsCarryTheirHighlightsAndPictures) {
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  AddDeviceProvider provider;
  provider.initPCPageData();
  provider.initMobilePageData();
  ASSERT_EQ(provider.pcRows().size(), 2);
  ASSERT_EQ(provider.mobileRows().size(), 2);
  const adddevice::RowModel& install = provider.pcRows().at(0);
  EXPECT_EQ(install.index, u"1"_s);
  EXPECT_EQ(install.subTitleHighlight, install.subTitle->mid(2));
  EXPECT_TRUE(install.subTitleIsLink);
  EXPECT_EQ(install.icon, char32_t(0xE6CF));
  const adddevice::RowModel& login = provider.pcRows().at(1);
  EXPECT_EQ(login.title, u"Login with current account to complete"_s);
  // The highlight is cut by position, not by word: characters 5 to 8 of this title are " wit", so
  // rewording the title moves it.
  EXPECT_EQ(login.titleHighlight, login.title.mid(5, 4));
  EXPECT_TRUE(login.titleHighlight.size() == 4);
  EXPECT_FALSE(login.subTitle);
  const adddevice::RowModel& scan = provider.mobileRows().at(0);
  EXPECT_FALSE(scan.icon);
  EXPECT_EQ(scan.imagePath, u"assets/images/add_qrCode.png"_s);
  EXPECT_EQ(scan.imageWidth, 120);
  // Each call appends again.
  provider.initPCPageData();
  // Two rows from each of the two calls. The references install and login are not read past this
  // point, because growing a list can move its elements.
  EXPECT_EQ(provider.pcRows().size(), 4);
}
