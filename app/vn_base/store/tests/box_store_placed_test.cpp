// Boxes placed in folders of their own: one entry per folder and name, so boxes of one name in
// two folders never answer for each other.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "box_store.h"
#include "box_store_error.h"
#include "key_value_box.h"
#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

using BoxStorePlacedTest = StoreTest;

TEST_F(BoxStorePlacedTest, OneNameInTwoFoldersIsTwoBoxesAndTheCaseOfTheNameDoesNotCount) {
  BoxStore& store = BoxStore::share();
  const QString a = QDir(dirPath()).filePath(u"a"_s);
  const QString b = QDir(dirPath()).filePath(u"b"_s);
  ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
  auto boxA = awaitTask(store.openBoxIn(u"remoteCustomKeyboard_1"_s, a));
  auto boxB = awaitTask(store.openBoxIn(u"remoteCustomKeyboard_1"_s, b));
  ASSERT_NE(boxA, boxB);
  awaitTask(boxA->put(u"k"_s, u"from a"_s));
  awaitTask(boxB->put(u"k"_s, u"from b"_s));
  EXPECT_EQ(store.boxIn(u"REMOTECUSTOMKEYBOARD_1"_s, a + u"/"_s), boxA);
  EXPECT_TRUE(QFileInfo::exists(QDir(a).filePath(u"remoteCustomKeyboard_1"_s)));
  EXPECT_TRUE(QFileInfo::exists(QDir(b).filePath(u"remoteCustomKeyboard_1"_s)));

  awaitTask(store.closeBoxIn(u"remoteCustomKeyboard_1"_s, a));
  EXPECT_FALSE(store.isBoxOpenIn(u"remoteCustomKeyboard_1"_s, a));
  EXPECT_TRUE(store.isBoxOpenIn(u"remoteCustomKeyboard_1"_s, b));
  auto again = awaitTask(store.openBoxIn(u"remoteCustomKeyboard_1"_s, a));
  EXPECT_EQ(again->get(u"k"_s).toString(), u"from a"_s);
  EXPECT_EQ(boxB->get(u"k"_s).toString(), u"from b"_s);
  EXPECT_THROW(awaitTask(store.openBoxIn(u"x"_s, QString())), BoxStoreError);
}

}  // namespace
