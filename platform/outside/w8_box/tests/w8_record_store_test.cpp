#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "qstring_print.h"
#include "temp_dir_test.h"
#include "w8_record_store.h"

using namespace Qt::Literals::StringLiterals;
using vn::w8_box::W8RecordStore;

namespace {

QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

class W8RecordStoreTest : public vn::test::TempDirTest {};

}  // namespace

TEST_F(W8RecordStoreTest, KeepsUnsentRecordsInOrderWithTheirKeyOrder) {
  W8RecordStore store;
  EXPECT_EQ(store.readAllUnsent(dirPath()), QString());
  const int64_t first = store.write(dirPath(), base64(R"({"userid":0,"event":"in","sign":"x"})"), u"SN1"_s);
  const int64_t second = store.write(dirPath(), base64(R"({"userid":0,"event":"out","sign":"y"})"), u"SN1"_s);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(store.readAllUnsent(dirPath()),
            uR"({"report_w8s":[{"userid":0,"event":"in","sign":"x"},{"userid":0,"event":"out","sign":"y"}]})"_s);
  EXPECT_TRUE(store.markSent(first));
  EXPECT_EQ(store.readAllUnsent(dirPath()), uR"({"report_w8s":[{"userid":0,"event":"out","sign":"y"}]})"_s);
  EXPECT_TRUE(store.markSent(0));
  EXPECT_EQ(store.readAllUnsent(dirPath()), QString());
  EXPECT_FALSE(store.markSent(first + 100));
}

TEST_F(W8RecordStoreTest, RecordsSurviveANewStore) {
  {
    W8RecordStore store;
    ASSERT_GT(store.write(dirPath(), base64(R"({"event":"in"})"), u"SN1"_s), 0);
  }
  W8RecordStore store;
  EXPECT_EQ(store.readAllUnsent(dirPath()), uR"({"report_w8s":[{"event":"in"}]})"_s);
}

TEST_F(W8RecordStoreTest, RefusesWhatIsNoJsonObject) {
  W8RecordStore store;
  const QStringList refused = {QString(), u"!!!not base64!!!"_s, base64("[1,2]"), base64("\"text\""),
                               base64("{\"event\":"), base64("42")};
  for (const QString& record : refused) EXPECT_EQ(store.write(dirPath(), record, u"SN1"_s), 0) << record.toStdString();
  EXPECT_EQ(store.readAllUnsent(dirPath()), QString());
}

TEST_F(W8RecordStoreTest, AFileThatIsNoDatabaseRefusesWithoutCrash) {
  writeFile(u"w8_records.db"_s, QByteArray(4096, 'z'));
  W8RecordStore store;
  EXPECT_EQ(store.write(dirPath(), base64(R"({"event":"in"})"), u"SN1"_s), 0);
  EXPECT_EQ(store.readAllUnsent(dirPath()), QString());
  EXPECT_FALSE(store.markSent(0));
  EXPECT_EQ(readFile(u"w8_records.db"_s), QByteArray(4096, 'z'));
}
