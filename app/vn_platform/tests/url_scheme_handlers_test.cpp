#include "url_scheme_handlers.h"

#include <gtest/gtest.h>

#include "fake_desktop_apps.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::hasUrlSchemeHandler;

namespace {

TEST(UrlSchemeHandlersTest, AnInstalledDefaultOrCachedApplicationHandlesTheScheme) {
  vn::test::FakeDesktopApps desktop;
  desktop.handle({u"tel"_s, u"https"_s});
  desktop.install(u"mail-client.desktop"_s);
  desktop.writeSystemCache("[MIME Cache]\nx-scheme-handler/mailto=mail-client.desktop;\n");

  EXPECT_TRUE(hasUrlSchemeHandler(u"tel"_s));
  EXPECT_TRUE(hasUrlSchemeHandler(u"HTTPS"_s)) << "schemes compare without case";
  EXPECT_TRUE(hasUrlSchemeHandler(u"mailto"_s));
  EXPECT_FALSE(hasUrlSchemeHandler(u"sms"_s));
  EXPECT_FALSE(hasUrlSchemeHandler(QString()));
}

TEST(UrlSchemeHandlersTest, ApplicationsThatAreNotThereOrHiddenOrRemovedDoNotCount) {
  struct Case {
    const char* name;
    QByteArray user;
    QByteArray cache;
    bool installHidden;
    bool expected;
  };
  const Case cases[] = {
      {"default names an application that is not installed", "[Default Applications]\nx-scheme-handler/tel=gone.desktop\n", {},
       false, false},
      {"the only application is hidden", "[Default Applications]\nx-scheme-handler/tel=hidden.desktop\n", {}, true, false},
      {"the user removed the cached association",
       "[Removed Associations]\nx-scheme-handler/tel=dialer.desktop;\n",
       "[MIME Cache]\nx-scheme-handler/tel=dialer.desktop;\n", false, false},
      {"a later entry of the list is installed", "[Default Applications]\nx-scheme-handler/tel=gone.desktop;dialer.desktop;\n",
       {}, false, true},
      {"an added association counts", "[Added Associations]\nx-scheme-handler/tel=dialer.desktop;\n", {}, false, true},
      {"lines that are no entries are passed over",
       "garbage\n=novalue\n[Default Applications\nx-scheme-handler/tel\n[Default Applications]\n\x01\xff=\n"
       "x-scheme-handler/tel = dialer.desktop\n",
       {}, false, true},
      {"an entry outside any group is ignored", "x-scheme-handler/tel=dialer.desktop\n", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vn::test::FakeDesktopApps desktop;
    desktop.install(u"dialer.desktop"_s);
    desktop.install(u"hidden.desktop"_s, true);
    desktop.writeUserAssociations(c.user);
    if (!c.cache.isEmpty()) desktop.writeSystemCache(c.cache);
    EXPECT_EQ(hasUrlSchemeHandler(u"tel"_s), c.expected);
  }
}

TEST(UrlSchemeHandlersTest, VendorPrefixedIdsAreFoundInSubFolders) {
  vn::test::FakeDesktopApps desktop;
  desktop.install(u"vendor/dialer.desktop"_s);
  desktop.writeUserAssociations("[Default Applications]\nx-scheme-handler/tel=vendor-dialer.desktop\n");
  EXPECT_TRUE(hasUrlSchemeHandler(u"tel"_s));
}

}  // namespace
