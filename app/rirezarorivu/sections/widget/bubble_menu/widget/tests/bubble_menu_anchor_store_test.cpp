// A session's toolbar over the per-host anchor store of the main window: a moved bar's anchor
// leaves through "HostStoreUpdateBubbleAnchorPointScale" and the next session's toolbar is placed
// from what "HostStoreBubbleAnchorPointScale" gives back.

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "bubble_menu_fixture.h"
#include "plugin_store_manager.h"
#include "window_test_fixture.h"

namespace {

// Plays both ends of the exchange: the toolbar runs in a sub window, and a hash stands for the
// main window's store. `stored` outlives each toolbar within a test, so it is what carries an
// anchor from one session to the next.
class AnchorStoreTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    host.openIds = {4};
    becomeSubWindow(QStringLiteral("4"));
    // The main window's host store: it keeps what it is given per remote id.
    host.answer = [this](const FakeMultiWindow::Call& call) -> QCborValue {
      const QCborMap payload = call.arguments.toMap();
      const QString id = payload.value(QStringLiteral("remoteid")).toString();
      if (call.method == QStringLiteral("HostStoreUpdateBubbleAnchorPointScale")) {
        stored.insert(id, payload.value(QStringLiteral("item")).toString());
        return true;
      }
      if (call.method == QStringLiteral("HostStoreBubbleAnchorPointScale")) {
        // A host without an entry gets null, and its toolbar then takes the default place.
        return stored.contains(id) ? QCborValue(stored.value(id)) : QCborValue(QCborValue::Null);
      }
      return QCborValue(QCborValue::Null);
    };
    BubbleMenuServices::install(services);
    window.resize(1280, 800);
    body = new QWidget(&window);
    // The bar moves within this body, not the whole window, so anchor fractions are taken of 1280
    // by 768.
    body->setGeometry(0, 32, 1280, 768);
    window.show();
  }
  void TearDown() override {
    // The toolbar goes first, while its services and the faked windows are still in place.
    menu.reset();
    BubbleMenuServices::install(nullptr);
    WindowMessagingTest::TearDown();
  }

  // A session's toolbar bound to the store as the remote-desktop window binds it.
  void openSession(const QString& remoteId) {
    // The previous session's bar is destroyed before the next one loads its anchor, so two bars do
    // not share the body.
    menu.reset();
    PexaBubbleMenu::Inputs inputs;
    inputs.menuData.expandMenuIconList = {std::make_shared<BubbleMenuItemModel>()};
    inputs.loadAnchor = [remoteId] { return PluginStoreManager::bubbleAnchorPointScale(remoteId); };
    inputs.onAnchorChanged = [remoteId](const BubbleAnchorPointScale& anchor) {
      // The store call is started but not awaited; dragBy runs the event loop before the test
      // reads `stored`.
      QCoro::Task<bool> storing = PluginStoreManager::updateBubbleAnchorPointScale(anchor, remoteId);
    };
    menu = std::make_unique<PexaBubbleMenu>(std::move(inputs), body);
    // The anchor arrives asynchronously, so the bar is not shown at once. Up to 20 rounds run what
    // is due without moving the clock; running out of them is no failure here, so tests check
    // isShownYet themselves.
    for (int i = 0; i < 20 && !menu->isShownYet(); ++i) {
      clock->advance(0);
      QCoreApplication::processEvents();
    }
  }
  void dragBy(QPointF delta) {
    // The grab point lies inside the bar. The same delta goes to the local and the global
    // position, and a single move covers the whole way.
    const QPointF local(17, 17);
    const QPointF global = menu->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &press);
    QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &release);
    QCoreApplication::processEvents();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after the clock it installs; members are initialised in this order.
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<RecordingBubbleServices> services = std::make_shared<RecordingBubbleServices>();
  QHash<QString, QString> stored;
  QWidget window;
  QWidget* body = nullptr;
  std::unique_ptr<PexaBubbleMenu> menu;
};

TEST_F(AnchorStoreTest, AMovedBarIsWhereTheNextSessionOfTheHostPutsIt) {
  openSession(QStringLiteral("HOST-A"));
  ASSERT_TRUE(menu->isShownYet());
  EXPECT_EQ(menu->corner(), QPointF(623, 16)) << "nothing stored yet";
  // The delta is the target minus the present corner: from (623, 16) that is (-303, 368).
  dragBy(QPointF(320, 384) - menu->corner());
  ASSERT_EQ(menu->corner(), QPointF(320, 384));
  ASSERT_TRUE(stored.contains(QStringLiteral("HOST-A")));
  // The store holds fractions of the body, not pixels: 320 / 1280 is 0.25 and 384 / 768 is 0.5.
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(stored.value(QStringLiteral("HOST-A"))),
            (BubbleAnchorPointScale{0.25, 0.5}));

  openSession(QStringLiteral("HOST-A"));
  ASSERT_TRUE(menu->isShownYet());
  EXPECT_EQ(menu->corner(), QPointF(320, 384));
  // Another host keeps its own place.
  openSession(QStringLiteral("HOST-B"));
  EXPECT_EQ(menu->corner(), QPointF(623, 16));
}

}  // namespace
