// The tip a session shows when folder share is switched on with no folder set up: it must stay
// long enough for its "Go to Settings" link to be reached and clicked, which a plain timed toast
// did not (it went after five seconds even under the pointer).

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "remote_desktop_vm_services.h"
#include "screen/text_contrast.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "toast/toast_widget.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

class FolderShareTipsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    setMode(PexaThemeMode::dark);
    root()->resize(900, 600);
    showRoot();
  }
  void TearDown() override {
    BaseToast::dismiss();
    flushDeletes();
    KitTest::TearDown();
  }
  // Time passes, and what it queued runs.
  void wait(qint64 ms) {
    advance(ms);
    QCoreApplication::processEvents();
    flushDeletes();
  }
  void show() {
    RemoteDesktopVMServices::instance().showFolderShareTips(root(), [this] { ++opened; });
    ASSERT_NE(BaseToast::toastWidget(), nullptr);
  }
  static QLabel* link() {
    ToastWidget* card = BaseToast::toastWidget();
    return card ? card->findChild<QLabel*>(u"folderShareGoToSettings"_s) : nullptr;
  }
  int opened = 0;
};

TEST_F(FolderShareTipsTest, StaysWhilePointedAtAndGoesItsTimeAfterThePointerLeft) {
  show();
  wait(4000);
  ASSERT_TRUE(BaseToast::isShowing());
  // On its way to the link the pointer reaches the card: nothing times the tip out meanwhile.
  hover(BaseToast::toastWidget());
  wait(30000);
  ASSERT_TRUE(BaseToast::isShowing()) << "the tip went under the pointer";
  unhover(BaseToast::toastWidget());
  wait(4999);
  EXPECT_TRUE(BaseToast::isShowing()) << "its time starts again once the pointer left";
  wait(1);
  EXPECT_FALSE(BaseToast::isShowing());
  EXPECT_EQ(opened, 0);
}

TEST_F(FolderShareTipsTest, GoesAfterItsTimeUnpointedAndALaterToastIsNotTakenWithIt) {
  show();
  wait(5000);
  EXPECT_FALSE(BaseToast::isShowing());
  // A tip whose time runs out after another toast replaced it leaves that toast alone.
  show();
  wait(3000);
  PexaToast::showToast(root(), u"Copied"_s);
  wait(2500);
  EXPECT_TRUE(BaseToast::isShowing()) << "the tip's time took the later toast";
  EXPECT_EQ(link(), nullptr);
}

TEST_F(FolderShareTipsTest, TheLinkOpensTheSettingsOnceAndReadsOnTheDarkCard) {
  show();
  QLabel* target = link();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->accessibleName(), u"去设置"_s);
  const QRect area(target->mapTo(BaseToast::toastWidget(), QPoint(0, 0)), target->size());
  const vn::test::TextContrast measured =
      vn::test::measureTextContrast(picture(BaseToast::toastWidget()), area, target->accessibleName());
  EXPECT_GE(measured.ratio, vn::test::kMinimumTextContrast);
  hover(BaseToast::toastWidget());
  wait(8000);
  ASSERT_TRUE(BaseToast::isShowing());
  click(link());
  EXPECT_EQ(opened, 1);
  wait(0);
  EXPECT_FALSE(BaseToast::isShowing());
}

}  // namespace
