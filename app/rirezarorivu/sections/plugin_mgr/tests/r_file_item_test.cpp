// File entries read from the core's listing text, written back, mapped for the tool server,
// copied and rooted; their icons decoded and hashed.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "console_print.h"
#include "file_item_attrs.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject parse(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

RFileItem::Ptr named(const QString& name) {
  auto item = std::make_shared<RFileItem>();
  item->fileName = name;
  item->fullPath = u"C:/"_s + name;
  ExtensionViewModelOnRFileItem::selected(*item, true);
  return item;
}

TEST(RFileItemTest, ReadsListingObjectsTolerantly) {
  struct Case {
    const char* json;
    QString ext;
    qint64 dataLen;
    bool isDir;
  };
  const Case cases[] = {
      {R"({"file_name":"Report.PDF"})", u"pdf"_s, 0, false},
      {R"({"file_name":"archive.tar.gz"})", u"gz"_s, 0, false},
      {R"({"file_name":".profile"})", u""_s, 0, false},
      {R"({"file_name":"README"})", u""_s, 0, false},
      {R"({"file_name":"name."})", u""_s, 0, false},
      {R"({"file_name":"C:/dir.v2/README"})", u""_s, 0, false},
      {R"({"file_name":"a.txt","file_ext":""})", u""_s, 0, false},
      {R"({"file_name":"a.txt","file_ext":null})", u"txt"_s, 0, false},
      {R"({"data_len":"12","is_dir":"1"})", u""_s, 12, true},
      {R"({"data_len":3.9,"is_dir":2})", u""_s, 3, true},
      {R"({"data_len":[1],"is_dir":"yes"})", u""_s, 0, false},
      {R"({"data_len":null,"is_dir":"true"})", u""_s, 0, true},
  };
  for (const Case& c : cases) {
    const RFileItem::Ptr item = RFileItem::fromJson(parse(c.json));
    EXPECT_EQ(item->fileExt, c.ext) << c.json;
    EXPECT_EQ(item->dataLen, c.dataLen) << c.json;
    EXPECT_EQ(item->isDir, c.isDir) << c.json;
  }
  const RFileItem::Ptr texts = RFileItem::fromJson(parse(R"({"path":7,"special_name":true,"full_path":null})"));
  EXPECT_EQ(texts->path, u"7"_s);
  EXPECT_EQ(texts->specialName, u"true"_s);
  EXPECT_TRUE(texts->fullPath.isEmpty());
}

TEST(RFileItemTest, ReadsChildrenToAnyDepthSkippingNonObjects) {
  const RFileItem::Ptr root = RFileItem::fromJson(parse(
      R"({"full_path":"C:/","items":[1,{"file_name":"a","items":[{"file_name":"b","items":[{"file_name":"c"}]}]},{"file_name":"d"},"x",null]})"));
  ASSERT_EQ(root->items.size(), 2);
  EXPECT_EQ(root->items[0]->fileName, u"a"_s);
  EXPECT_EQ(root->items[1]->fileName, u"d"_s);
  ASSERT_EQ(root->items[0]->items.size(), 1);
  ASSERT_EQ(root->items[0]->items[0]->items.size(), 1);
  EXPECT_EQ(root->items[0]->items[0]->items[0]->fileName, u"c"_s);
  EXPECT_TRUE(RFileItem::fromJson(parse(R"({"items":{"a":1}})"))->items.isEmpty());
}

TEST(RFileItemTest, WritesTheTwentyOneKeysInOrderWithoutViewFlags) {
  RFileItem::Ptr item = RFileItem::fromJson(
      parse(R"({"file_name":"a.txt","data_len":5,"items":[{"file_name":"b"}],"file_icon":"QUJD"})"));
  ExtensionViewModelOnRFileItem::selected(*item, true);
  const QCborMap json = item->toJson();
  QStringList keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"GetSpaceSize"_s, u"count"_s, u"creation_time"_s, u"data_len"_s, u"drive_type"_s,
                               u"file_attributes"_s, u"file_ext"_s, u"file_name"_s, u"full_path"_s,
                               u"get_store_size"_s, u"is_dir"_s, u"is_enable_explorer"_s, u"is_exist"_s,
                               u"last_access_time"_s, u"last_write_time"_s, u"path"_s, u"special_name"_s,
                               u"is_special_path"_s, u"special_path"_s, u"items"_s, u"file_icon"_s}));
  EXPECT_EQ(json.value(u"file_ext"_s).toString(), u"txt"_s);
  EXPECT_EQ(json.value(u"items"_s).toArray().at(0).toMap().value(u"file_name"_s).toString(), u"b"_s);
  // Written and read again, the entry is the same.
  const RFileItem::Ptr again = RFileItem::fromJson(json.toJsonObject());
  EXPECT_EQ(again->toJson(), json);
}

TEST(RFileItemTest, ShortMapHasNineKeysUnixTimesAndMimeTypes) {
  RFileItem item;
  item.fileName = u"a.pdf"_s;
  item.fileExt = u"pdf"_s;
  item.lastWriteTime = 116444736000000000LL;
  QCborMap map = item.toMap();
  QStringList keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"type"_s, u"path"_s, u"name"_s, u"ext"_s, u"fullname"_s, u"size"_s, u"created"_s,
                               u"modified"_s, u"mime_type"_s}));
  EXPECT_EQ(map.value(u"type"_s).toString(), u"file"_s);
  EXPECT_EQ(map.value(u"modified"_s).toInteger(), 0);
  EXPECT_EQ(map.value(u"created"_s).toInteger(), -11644473600LL);
  EXPECT_EQ(map.value(u"mime_type"_s).toString(), u"application/pdf"_s);
  EXPECT_EQ(item.mimeType(), u"application/pdf"_s);

  item.lastWriteTime = 116444736010000000LL;
  item.fileName = u"x.qqq"_s;
  item.isDir = true;
  map = item.toMap();
  EXPECT_EQ(map.value(u"modified"_s).toInteger(), 1);
  EXPECT_EQ(map.value(u"type"_s).toString(), u"folder"_s);
  EXPECT_EQ(map.value(u"mime_type"_s).toString(), u""_s);
  EXPECT_EQ(item.mimeType(), std::nullopt);
  item.fileName = u"README"_s;
  EXPECT_EQ(item.mimeType(), std::nullopt);
}

TEST(RFileItemTest, DrivesRootDropsNullsAndClearsSelection) {
  const RFileItem::Ptr a = named(u"a"_s);
  const RFileItem::Ptr b = named(u"b"_s);
  const RFileItem::Ptr root = RFileItem::drivesFiles({a, nullptr, b});
  EXPECT_EQ(root->fileName, u"#drives"_s);
  EXPECT_EQ(root->specialName, u"#drives"_s);
  EXPECT_EQ(root->fullPath, u"#drives"_s);
  EXPECT_TRUE(root->isExist);
  EXPECT_TRUE(root->isDir);
  EXPECT_TRUE(root->isEnableExplorer);
  ASSERT_EQ(root->items.size(), 2);
  EXPECT_EQ(root->items[0], a);
  EXPECT_EQ(root->items[1], b);
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isSelected(*a));
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isSelected(*b));

  RFileItem::Ptr given = std::make_shared<RFileItem>();
  given->fullPath = u"/"_s;
  given->isExist = false;
  const RFileItem::Ptr slash = RFileItem::drivesFiles({}, given);
  EXPECT_EQ(slash->fileName, u"#drives"_s);
  EXPECT_EQ(slash->fullPath, u"/"_s);
  EXPECT_EQ(slash->specialName, u"#drives"_s);
  EXPECT_FALSE(slash->isExist);
}

TEST(RFileItemTest, CopiesShareChildrenAndTakeFieldsFromArgumentsThenSource) {
  const RFileItem::Ptr plain = RFileItem::copy(u"x.txt"_s, {.fullPath = u"C:/x.txt"_s});
  EXPECT_EQ(plain->fileName, u"x.txt"_s);
  EXPECT_EQ(plain->fullPath, u"C:/x.txt"_s);
  EXPECT_EQ(plain->specialName, u"#drives"_s);
  EXPECT_FALSE(plain->isDir);
  EXPECT_TRUE(plain->fileExt.isEmpty());
  EXPECT_TRUE(plain->items.isEmpty());
  EXPECT_EQ(RFileItem::copy(std::nullopt)->fileName, u"#drives"_s);

  RFileItem::Ptr source = RFileItem::fromJson(
      parse(R"({"file_name":"home","full_path":"/home","is_dir":true,"data_len":9,"path":"/","special_path":"s"})"));
  const RFileItem::Ptr child = named(u"c"_s);
  source->items = {child};
  ExtensionViewModelOnRFileItem::selected(*source, true);
  const RFileItem::Ptr copied = RFileItem::copy(u"shown"_s, {.isDir = false, .source = source});
  EXPECT_EQ(copied->fileName, u"shown"_s);
  EXPECT_EQ(copied->fullPath, u"/home"_s);
  EXPECT_FALSE(copied->isDir);
  EXPECT_EQ(copied->dataLen, 9);
  EXPECT_EQ(copied->path, u"/"_s);
  EXPECT_EQ(copied->specialPath, u"s"_s);
  EXPECT_TRUE(ExtensionViewModelOnRFileItem::isSelected(*copied));
  ASSERT_EQ(copied->items.size(), 1);
  EXPECT_EQ(copied->items[0], child);
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isSelected(*source->items[0]));
}

TEST(RFileItemTest, DeepCopySharesNothing) {
  const RFileItem::Ptr root = RFileItem::fromJson(parse(R"({"full_path":"C:/","items":[{"file_name":"a"}]})"));
  const RFileItem::Ptr copied = root->deepCopy();
  ASSERT_EQ(copied->items.size(), 1);
  EXPECT_NE(copied->items[0], root->items[0]);
  EXPECT_EQ(copied->toJson(), root->toJson());
}

TEST(RFileItemTest, NamesItsPathsInItsText) {
  RFileItem item;
  item.fileName = u"Desktop"_s;
  item.fullPath = u"C:/Users/u/Desktop"_s;
  item.path = u"C:/Users/u"_s;
  EXPECT_EQ(item.toString(), u"RFileItem{fileName: Desktop, fullPath: C:/Users/u/Desktop, path: C:/Users/u}"_s);
}

TEST(FileIconModelTest, DecodesOnceHashesInLowerHexAndRetriesBadText) {
  QStringList console;
  vn::c_adapter::setConsolePrinter([&](const QString& line) { console << line; });
  RFileItem item;
  item.fileIcon = u"!!"_s;
  FileIconModel& bad = item.fileIconModel();
  EXPECT_EQ(bad.iconBytes(), std::nullopt);
  EXPECT_EQ(bad.iconBytes(), std::nullopt);
  EXPECT_EQ(console.size(), 2);  // tried again, not kept
  item.fileIcon = u"QUJD"_s;
  EXPECT_EQ(&item.fileIconModel(), &bad);  // kept: a later icon text does not renew it

  FileIconModel good(u"QUJD"_s);
  EXPECT_EQ(good.iconBytes(), QByteArray("ABC"));
  EXPECT_EQ(good.md5Base64(), u"3300afa7df5ae2c0ead5892c9ac4c4cb"_s);
  EXPECT_EQ(FileIconModel(QString()).iconBytes(), std::nullopt);
  vn::c_adapter::setConsolePrinter({});
}

}  // namespace
