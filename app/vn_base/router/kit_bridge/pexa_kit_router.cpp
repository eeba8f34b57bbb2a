/*
 * Carries the UI kit's dialog, close and back requests over to the router. Opening goes through
 * showRouterDialog() to RouterDialog, closing through popNearest() to PexaRouter, and a back
 * request to the navigator found above the caller. The class keeps no state, so the two static
 * helpers work without an instance.
 */
#include "pexa_kit_router.h"

#include "pexa_navigator.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PexaKitRouter::~PexaKitRouter() = default;

QCoro::Task<QVariant> PexaKitRouter::showDialog(Builder builder, const QWidget* context,
                                                DialogOptions options) {
  return showRouterDialog(std::move(builder), context, std::move(options));
}

QCoro::Task<QVariant> PexaKitRouter::showRouterDialog(Builder builder, const QWidget* context,
                                                      DialogOptions options) {
  // The two option types are separate, so values are copied one by one; an option added to the
  // kit's type reaches the router only with a line here.
  RouterDialog::DialogOptions dialog;
  dialog.barrierColor = options.barrierColor;
  dialog.barrierDismissible = options.barrierDismissible;
  dialog.barrierTopInset = options.barrierTopInset;
  dialog.isRouterMode = true;
  dialog.name = std::move(options.name);
  dialog.useLock = options.useLock;
  return RouterDialog::showDialog(std::move(builder), context, std::move(dialog));
}

// Passes false for the lock, so a kit dialog can close even while the open lock is held.
void PexaKitRouter::pop(const QWidget* context, const QVariant& result) { popNearest(context, result, false); }

void PexaKitRouter::popNearest(const QWidget* context, const QVariant& result, bool useLock) {
  // The nearest delegate is the one whose navigator holds the dialog page `context` lies in.
  PexaRouter::pop(context, false, result, useLock);
}

void PexaKitRouter::maybePopNavigator(const QWidget* context) {
  PexaNavigator* navigator = PexaNavigator::of(context);
  if (navigator == nullptr) {
    VnLogger::warning(u"[pexa_kit_router] [maybePopNavigator] no navigator above the caller"_s);
    return;
  }
  navigator->maybePop();
}
