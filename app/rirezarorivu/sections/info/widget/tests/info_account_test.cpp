// The account centre's header: the name's tooltip rule and where its controls lead.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "info_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The limit counts characters, not bytes: 14 give no tooltip and 15 give the whole name. The
// Chinese name has 15 characters as well, though it takes 45 bytes in UTF-8.
TEST(InfoAccount, ALongNameShowsItselfAsTooltip) {
  EXPECT_EQ(InfoAccount::tooltipFor(u"abcdefghijklmn"_s), u""_s) << "14 characters";
  EXPECT_EQ(InfoAccount::tooltipFor(u"abcdefghijklmno"_s), u"abcdefghijklmno"_s) << "15 characters";
  EXPECT_EQ(InfoAccount::tooltipFor(u"用户名称用户名称用户名称用户名"_s), u"用户名称用户名称用户名称用户名"_s);
  EXPECT_EQ(InfoAccount::tooltipFor(u""_s), u""_s);
}

// Both controls lead to the same service, so one counter goes from 1 to 2. The label takes the
// click even while its text is empty.
TEST(InfoAccount, TheNameAndTheButtonOpenTheAccountSettings) {
  int setups = 0;
  InfoAccountServices services{.goToAccountSetup = [&setups](QWidget*) { ++setups; }};
  InfoAccount header(nullptr, services);
  header.resize(300, 40);
  header.show();
  EXPECT_EQ(header.nameLabel()->text(), u""_s) << "signed out";
  QTest::mouseClick(header.nameLabel(), Qt::LeftButton);
  EXPECT_EQ(setups, 1);
  QTest::mouseClick(header.setupButton(), Qt::LeftButton, {}, header.setupButton()->rect().center());
  EXPECT_EQ(setups, 2);
}

}  // namespace
