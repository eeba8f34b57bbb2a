#pragma once

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "manual_time_source.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "time_source.h"
#include "wait_until.h"

namespace router_test {

// What a page's task resumed with, and whether it has.
struct ResultProbe {
  bool done = false;
  QVariant value;
};

inline std::shared_ptr<ResultProbe> watch(QCoro::Task<QVariant> task) {
  auto probe = std::make_shared<ResultProbe>();
  [](QCoro::Task<QVariant> result, std::shared_ptr<ResultProbe> into) -> QCoro::Task<> {
    into->value = co_await std::move(result);
    into->done = true;
  }(std::move(task), probe);
  return probe;
}

// Lets queued resumptions run.
inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A page showing a label that carries its name.
inline std::shared_ptr<PexaMaterialPage> page(const QString& name, QVariant arguments = {}) {
  return std::make_shared<PexaMaterialPage>(
      [name](QWidget* parent) -> QWidget* {
        auto* label = new QLabel(name, parent);
        label->setObjectName(name);
        label->setAutoFillBackground(true);
        return label;
      },
      name, std::move(arguments));
}

inline QStringList names(const QList<PexaPagePtr>& pages) {
  QStringList list;
  for (const PexaPagePtr& item : pages) list << item->name();
  return list;
}

// A shown window whose whole area is one delegate's view, under a clock the test moves.
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PexaRouterDelegate::clearEngineCallbacks();
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    window.reset();
    PexaRouterDelegate::clearEngineCallbacks();
  }
  // A delegate with one stack per name, shown in the window.
  PexaRouterDelegate* makeDelegate(const QStringList& stacks, const QString& name = QStringLiteral("rootDelegate")) {
    QList<PexaPagePtr> pages;
    for (const QString& stack : stacks) pages << page(stack);
    auto* delegate = new PexaRouterDelegate(pages, name, window.get());
    layout->addWidget(delegate->build(window.get()));
    window->show();
    return delegate;
  }
  // The route widget that shows `item` in the delegate's current navigator.
  static QWidget* shown(PexaRouterDelegate* delegate, const PexaBasePage& item) {
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    return navigator == nullptr ? nullptr : navigator->widgetFor(item);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockInstalled{clock};
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
};

}  // namespace router_test
