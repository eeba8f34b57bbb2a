#include <gtest/gtest.h>

#include "main_window.h"
#include "start_mode.h"

using namespace Qt::Literals::StringLiterals;
using vn::app::parseStartMode;

TEST(StartMode, TellsSubWindowFromMainWindow) {
  const auto sub = parseStartMode({u"multi_window"_s, u"7"_s, uR"({"rootType":"desktop"})"_s});
  EXPECT_TRUE(sub.isSubWindow);
  EXPECT_EQ(sub.windowId, u"7"_s);
  EXPECT_EQ(sub.startJson, uR"({"rootType":"desktop"})"_s);

  for (const QStringList& args : {QStringList{}, QStringList{u"--cmd=autorun"_s},
                                  QStringList{u"--mod=remote_plugin"_s, u"multi_window"_s}}) {
    const auto main = parseStartMode(args);
    EXPECT_FALSE(main.isSubWindow) << args.join(u' ').toStdString();
    EXPECT_EQ(main.arguments, args);
  }
}

TEST(StartMode, SubWindowWithMissingArgumentsHasEmptyFields) {
  const auto sub = parseStartMode({u"multi_window"_s});
  EXPECT_TRUE(sub.isSubWindow);
  EXPECT_TRUE(sub.windowId.isEmpty());
  EXPECT_TRUE(sub.startJson.isEmpty());
}

TEST(MainWindow, OpensAtItsDefaultSize) {
  vn::app::MainWindow window;
  EXPECT_EQ(window.size(), QSize(1000, 640));
}
