// The hardware mall page: its header and content, and the account's token only for an address on
// the app's own hosts.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "hardware_mall_page.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "pexa_web_page_container.h"
#include "stack_page/pexa_page_header.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "web/rire_ded_odir.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HardwareMallPageTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    qunsetenv("VN_INSTALL_SETTINGS");
  }
  void settings(const QByteArray& text) {
    // A file of its own each time: the settings reader keeps a file it has read while its size
    // and time stamp stay the same, and two rows can be the same size within one second.
    QFile file(dir.filePath(u"install-settings-%1.ini"_s.arg(++written)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    qputenv("VN_INSTALL_SETTINGS", file.fileName().toUtf8());
  }
  static bool headerSays(const HardwareMallPage& page, const QString& text) {
    const PexaPageHeader* header = page.container()->header();
    return header != nullptr && header->titleText() != nullptr && header->titleText()->options().text == text;
  }

  QTemporaryDir dir;
  int written = 0;
  vn::test::RecordingLogger log;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(HardwareMallPageTest, TheMallOnTheAppsHostGetsTheTokenAndAForeignOneDoesNot) {
  struct Row {
    const char* what;
    QByteArray mall;
    bool token;
  } rows[] = {
      {"the client pages' host", "https://pages.test/mall", true},
      {"the web console's host", "https://console.test:8443/mall", true},
      {"another host", "https://mall.example/x", false},
      {"the client pages' host over http", "http://pages.test/mall", false},
      {"the client pages' host on another port", "https://pages.test:444/mall", false},
  };
  for (const Row& row : rows) {
    log.clear();
    settings("[client_web]\nhost=pages.test\n[web_console]\nhost=console.test:8443\n[account_centre]\nhardware_mall_link=" +
             row.mall + "\n");
    const HardwareMallPage page;
    EXPECT_EQ(page.content()->url(), QString::fromLatin1(row.mall)) << row.what;
    EXPECT_EQ(page.givesToken(), row.token) << row.what;
    EXPECT_EQ(log.matching(u"[hardware_mall_page] [HardwareMallPage] no token"_s).size(), row.token ? 0 : 1) << row.what;
    EXPECT_TRUE(headerSays(page, u"Hardware Mall"_s)) << row.what;
  }
}

}  // namespace
