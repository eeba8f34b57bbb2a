#include <gtest/gtest.h>

#include "version_helper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct VersionCase {
  QString a;
  QString b;
  bool equal;
  bool greater;  // a newer than b
};

TEST(VersionHelper, ComparesDottedVersionsPartByPart) {
  const QList<VersionCase> cases{
      {u"1.2"_s, u"1.2.0"_s, true, false},
      {u"1.2"_s, u"v1.2.0"_s, true, false},
      {u"v1.2.0"_s, u"1.2"_s, true, false},
      {u"1.2"_s, u"1.2.1"_s, false, false},
      {u"1.2.1"_s, u"1.2"_s, false, true},
      {u"1.10"_s, u"1.9"_s, false, true},
      {u"1.9"_s, u"1.10"_s, false, false},
      {u"1.2.0.1"_s, u"1.2"_s, false, true},
      {u"1.2.0"_s, u"1.2"_s, true, false},
      {u"1.2.x"_s, u"1.2.0"_s, true, false},
      {u"2"_s, u"1.99.99"_s, false, true},
      {u"16.8.0.34767"_s, u"16.8.0.34766"_s, false, true},
      {u""_s, u"0"_s, true, false},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(QString(c.a + u" vs "_s + c.b).toStdString());
    EXPECT_EQ(VersionHelper::isVersionEqual(c.a, c.b), c.equal);
    EXPECT_EQ(VersionHelper::isVersionEqual(c.b, c.a), c.equal);
    EXPECT_EQ(VersionHelper::isVersionGreaterThan(c.a, c.b), c.greater);
  }
}

}  // namespace
