#pragma once

#include "kit/kit_router.h"

// The engine's router as the UI kit sees it: the kit's dialogs are dialog pages on the root
// delegate of their caller (open lock, names, hideDialog all apply), and the kit's close and
// back requests go to the delegate or navigator that shows them.
class PexaKitRouter final : public vn::kit::KitRouter {
 public:
  PexaKitRouter() = default;
  ~PexaKitRouter() override;

  // vn::kit::KitRouter
  QCoro::Task<QVariant> showDialog(Builder builder, const QWidget* context, DialogOptions options) override;
  void pop(const QWidget* context, const QVariant& result = {}) override;
  void maybePopNavigator(const QWidget* context) override;

  // What the engine-wide and the per-window routers share: a dialog page on the root delegate of
  // `context`, and a pop on the delegate nearest to it.
  static QCoro::Task<QVariant> showRouterDialog(Builder builder, const QWidget* context, DialogOptions options);
  static void popNearest(const QWidget* context, const QVariant& result, bool useLock);

 private:
  Q_DISABLE_COPY_MOVE(PexaKitRouter)
};
