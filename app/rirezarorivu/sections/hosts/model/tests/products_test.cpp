// The add-device catalogue records, from both answer forms, with malformed entries.

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "i_logger.h"
#include "products.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DebugLines final : public ILogger {
 public:
  DebugLines() { VnLogger::setImpl(this); }
  ~DebugLines() override { VnLogger::setImpl(nullptr); }
  void logInfo(const QString&) override {}
  void logDebug(const QString& t) override { lines << t; }
  void logWarning(const QString&) override {}
  void logError(const QString&, const std::optional<QString>&) override {}
  void logRaw(const QString&) override {}
  QStringList lines;
};

QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(ProductsCatalogue, TheListFormReadsModelsInOrderAndSkipsWhatIsNoObject) {
  DebugLines log;
  const Products products = Products::fromAllJson(object(
      R"({"dataType":7,"name":"Sockets","model":[{"model":"S1","url":"u1","name":"One","type":"plug"},3,{"model":"S2"}]})"));
  EXPECT_EQ(products.cetagory, u"7"_s);
  EXPECT_EQ(products.name, u"Sockets"_s);
  ASSERT_TRUE(products.model);
  ASSERT_EQ(products.model->entries.size(), 2);
  EXPECT_EQ(products.model->entries.at(0), (DeviceInfo{u"S1"_s, u"u1"_s, u"One"_s, u"plug"_s}));
  EXPECT_EQ(products.model->entries.at(1).model, u"S2"_s);
  EXPECT_EQ(log.lines, QStringList{u"Invalid element format in list for DeviceModel."_s});

  const Products text = Products::fromAllJson(object(R"({"dataType":"kvm","model":"S1"})"));
  ASSERT_TRUE(text.model);
  EXPECT_TRUE(text.model->entries.isEmpty()) << "a text model gives no devices";
  EXPECT_EQ(text.name, QString());
  EXPECT_EQ(Products::fromAllJson({}).cetagory, QString());
}

TEST(ProductsCatalogue, TheKeyedFormKeysModelsAndSkipsValuesThatAreNoObject) {
  DebugLines log;
  const Products products = Products::fromJson(
      u"strip"_s, object(R"({"name":"Strips","model":{"P1":{"name":"Four","url":"u"},"P2":"bad","P3":{"type":"t"}}})"));
  EXPECT_EQ(products.cetagory, u"strip"_s);
  EXPECT_EQ(products.name, u"Strips"_s);
  ASSERT_TRUE(products.model);
  ASSERT_EQ(products.model->entries.size(), 2);
  EXPECT_EQ(products.model->entries.at(0), (DeviceInfo{u"P1"_s, u"u"_s, u"Four"_s, QString()}));
  EXPECT_EQ(products.model->entries.at(1).model, u"P3"_s);
  EXPECT_EQ(log.lines, QStringList{u"Invalid data format for info."_s});

  EXPECT_FALSE(Products::fromJson(u"x"_s, object(R"({"model":"S1"})")).model) << "a text model gives none";
  EXPECT_FALSE(Products::fromJson(u"x"_s, object(R"({"model":[{"model":"S1"}]})")).model);
}

}  // namespace
