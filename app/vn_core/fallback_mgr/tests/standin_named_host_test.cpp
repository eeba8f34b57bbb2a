// The stand-in's host setting that serves a certificate for one domain.

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include "standin_server.h"
#include "standin_test_ca.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(StandinNamedHostTest, ACertificateNameGoesWithHttpsOnly) {
  QString error;
  const auto named = vn::backend::HostSetting::parse(u"fb=https@api.vornic.invalid:18443"_s, &error);
  ASSERT_TRUE(named) << error.toStdString();
  EXPECT_EQ(named->name, u"fb"_s);
  EXPECT_EQ(named->mode, vn::backend::ListenMode::https);
  EXPECT_EQ(named->certName, u"api.vornic.invalid"_s);
  EXPECT_EQ(named->port, 18443);
  for (const QString& bad : {u"fb=http@api.vornic.invalid"_s, u"fb=https@"_s,
                             u"fb=untrusted@x.invalid"_s}) {
    EXPECT_FALSE(vn::backend::HostSetting::parse(bad, &error)) << bad.toStdString();
  }
}

TEST(StandinNamedHostTest, NamesThatCouldLeaveTheFolderAreRefused) {
  QTemporaryDir dir;
  vn::backend::StandinTestCa ca(dir.path());
  QString error;
  EXPECT_FALSE(ca.ensureNamed(u"../x"_s, &error));
  EXPECT_FALSE(ca.ensureNamed(u"a b"_s, &error));
  EXPECT_TRUE(error.contains(u"bad certificate name"_s));
}

}  // namespace
