#pragma once

#include <QtCore/QVariant>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <memory>

#include "kit/kit_router.h"
#include "kit_test_support.h"
#include "test_router.h"
#include "wait_until.h"

namespace vn::kit::test {

// What a shown dialog's task resumed with.
struct Outcome {
  bool done = false;
  QVariant value;
};

inline QCoro::Task<> watchInto(QCoro::Task<QVariant> task, std::shared_ptr<Outcome> outcome) {
  outcome->value = co_await std::move(task);
  outcome->done = true;
}

// A window root whose whole area is a test router, as a window's root router fills it.
class RoutedKitTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    router = new TestRouter(root());
    layout->addWidget(router);
  }

  // The window (and the router in it) at `size`, shown.
  void showAt(QSize size) {
    root()->resize(size);
    showRoot();
    router->resize(size);
  }

  // Shows `builder`'s dialog through the kit's path and keeps what its task resumes with.
  std::shared_ptr<Outcome> show(KitRouter::Builder builder, KitRouter::DialogOptions options = {}) {
    auto outcome = std::make_shared<Outcome>();
    watchInto(showKitDialog(std::move(builder), router, std::move(options)), outcome);
    QCoreApplication::processEvents();
    return outcome;
  }

  // Lets the open lock of the last push run out.
  void passLock() { advance(TestRouter::kOpenLockMs + 1); }

  static bool settles(const std::shared_ptr<Outcome>& outcome) {
    return vn::test::waitUntil([&] { return outcome->done; }, 2000);
  }

  TestRouter* router = nullptr;
};

}  // namespace vn::kit::test
