/*
 * Checks how firmware offers are recognised and remembered once shown. The first test compares
 * _offerIdentity with a table and needs no store. The others run on PreferenceStoreTest, which
 * puts the preferences in a folder of the test's own, and read the saved value through
 * SharedPreferencesUtils to pin down key and content as well as the answer.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "firmware_upgrade_entry_prompt_store.h"
#include "preference_store_fixture.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

PlugUpgradeInfo offer(const QString& version, const QString& md5 = {}) {
  PlugUpgradeInfo info;
  info.code = 0;
  info.isUpgrade = true;
  info.version = version;
  info.md5 = md5;
  return info;
}

TEST(PromptStoreIdentityTest, AnOfferIsKnownByItsVersionElseItsPackage) {
  const struct {
    const char* version;
    const char* md5;
    const char* identity;
  } rows[] = {{"v1.7", "", "1.7"},          {"V2.2.0", "abc", "2.2.0"}, {" 2.2.0 ", "", "2.2.0"},
              {"", " d41d8c ", "md5:d41d8c"}, {"  ", "", ""},            {"", "", ""}};
  // Blanks around a version and a leading v or V do not count: "V2.2.0" and " 2.2.0 " both give
  // "2.2.0". The md5 is used only when the trimmed version is empty, and with neither the identity
  // is empty.
  for (const auto& row : rows) {
    EXPECT_EQ(FirmwareUpgradeEntryPromptStore::_offerIdentity(offer(QString::fromLatin1(row.version),
                                                                    QString::fromLatin1(row.md5))),
              QString::fromLatin1(row.identity))
        << row.version << "/" << row.md5;
  }
}

class PromptStoreTest : public vn::test::PreferenceStoreTest {};

TEST_F(PromptStoreTest, AShownOfferIsSuppressedUntilAnotherOneComes) {
  const QString sn = u"H4B2A0007001"_s;
  EXPECT_FALSE(awaitTask(FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(sn, offer(u"2.2.0"_s))));
  // The padded serial number and the "v" are deliberate: the dismissal must land under the trimmed
  // key and match the plain "2.2.0" asked for below.
  awaitTask(FirmwareUpgradeEntryPromptStore::recordDismissKnownForOffer(u" H4B2A0007001 "_s, offer(u"v2.2.0"_s)));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_prompt_store_H4B2A0007001"_s)).toString(),
            u"2.2.0"_s);
  EXPECT_TRUE(awaitTask(FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(sn, offer(u"2.2.0"_s))));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(sn, offer(u"2.3.0"_s))));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(u"OTHER"_s, offer(u"2.2.0"_s))));
}

TEST_F(PromptStoreTest, AnOfferWithoutIdentityOrADeviceWithoutSerialNumberIsNeverRemembered) {
  awaitTask(FirmwareUpgradeEntryPromptStore::recordDismissKnownForOffer(u"S1"_s, offer(QString())));
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_prompt_store_S1"_s)).isValid());
  EXPECT_FALSE(awaitTask(FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(u"S1"_s, offer(QString()))));
  awaitTask(FirmwareUpgradeEntryPromptStore::recordDismissKnownForOffer(u"  "_s, offer(u"2.2.0"_s)));
  // Had the blank serial number been trimmed and stored anyway, the value would sit under the bare
  // prefix.
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_prompt_store_"_s)).isValid());
  // A stored number counts by its text.
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_prompt_store_S2"_s, QVariant::fromValue(3)));
  EXPECT_TRUE(awaitTask(FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(u"S2"_s, offer(u"3"_s))));
}

}  // namespace
