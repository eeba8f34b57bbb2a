// Runs alone in its process: the bridge resolves the pointer functions once per process.
#include "tablet_test_fixture.h"

namespace tablet_plugin::test {

using TabletMissingPointerTest = TabletBridgeTest;

TEST_F(TabletMissingPointerTest, WithoutGetPointerPenInfoNothingIsConsumed) {
  listen();
  ASSERT_EQ(call(u"startListening"_s), QVariant(true));
  ASSERT_EQ(control(R"({"cmd":"missing","functions":["GetPointerPenInfo"]})"), QByteArray("{\"ok\":true}"));
  inject(R"("type":"pen","message":"update","pointerFlags":2,"penMask":1,"pressure":512,"clientX":3,"clientY":3)");
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(view->inputEvents, 1);
}

}  // namespace tablet_plugin::test
