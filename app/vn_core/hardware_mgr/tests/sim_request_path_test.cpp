#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include "smartplug_api.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The ICCID comes from a scanned label: whatever it holds stays one path segment, so the request
// (and the bearer token it carries) cannot be steered to another path.
TEST(SimActivateStatusRequestTest, TheIccidIsOneEncodedPathSegment) {
  struct Case {
    QString iccid;
    QString path;
  };
  const Case cases[] = {
      {u"89860012345670007101"_s, u"/smartplug/sim/89860012345670007101/activate-status"_s},
      {u"../x"_s, u"/smartplug/sim/..%2Fx/activate-status"_s},
      {u"../x?y"_s, u"/smartplug/sim/..%2Fx%3Fy/activate-status"_s},
      {u"a#b c"_s, u"/smartplug/sim/a%23b%20c/activate-status"_s},
  };
  for (const Case& c : cases) {
    const GetSimActivateStatusRequest request(c.iccid);
    EXPECT_EQ(request.getPath(), c.path) << c.iccid.toStdString();
    const QUrl sent = request.uri();
    EXPECT_EQ(sent.path(QUrl::FullyEncoded), c.path) << c.iccid.toStdString();
    EXPECT_FALSE(sent.hasQuery()) << c.iccid.toStdString();
    EXPECT_FALSE(sent.hasFragment()) << c.iccid.toStdString();
  }
}

}  // namespace
