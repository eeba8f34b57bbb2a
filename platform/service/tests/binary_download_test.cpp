// What the stand-in service posts for a download: the web view's runtime library as kind 0,
// every other file as kind 8, and scripted failures.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "binary_download.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::BinaryDownload;

namespace {

TEST(BinaryDownloadTest, TheRuntimeLibraryIsKindZeroAndScriptedCodesWin) {
  QTemporaryDir store;
  QTemporaryDir target;
  for (const QString& name : {u"libnode.so"_s, u"libAuthLocalServerSDK.so"_s}) {
    QFile file(QDir(store.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  BinaryDownload download;
  download.control({{u"source"_s, store.path()}});
  struct Case {
    QString name;
    int code;
    int kind;
  };
  for (const Case& c : {Case{u"libnode.so"_s, 0, 0}, Case{u"AuthLocalServerSDK.dll"_s, 0, 8},
                        Case{u"missing.bin"_s, 1, 8}}) {
    const std::optional<QJsonObject> post = download.run({c.name, u"1.0.0"_s, target.path(), false});
    ASSERT_TRUE(post) << c.name.toStdString();
    EXPECT_EQ(post->value(u"id"_s).toInt(), 1099);
    EXPECT_EQ(post->value(u"items"_s).toArray(), (QJsonArray{c.name, c.code, c.kind})) << c.name.toStdString();
  }
  EXPECT_TRUE(QFile::exists(QDir(target.path()).filePath(u"libnode.so"_s)));
  download.control({{u"code"_s, 1}});
  EXPECT_EQ(download.run({u"libnode.so"_s, u"1.0.0"_s, target.path(), false})->value(u"items"_s).toArray(),
            (QJsonArray{u"libnode.so"_s, 1, 0}));
  EXPECT_FALSE(download.run({QString(), u"1.0.0"_s, target.path(), false}));
}

}  // namespace
