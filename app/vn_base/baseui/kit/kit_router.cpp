/*
 * Holds the one router the kit's dialogs talk to and forwards their calls to it. The router is
 * looked up at the time of a call, so it has to be installed before a dialog is requested and can
 * be replaced or removed later.
 */
#include "kit_router.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::kit {

namespace {
// A plain pointer that is not owned; install() and the router's destructor write it.
KitRouter* installedRouter = nullptr;
}  // namespace

KitRouter::~KitRouter() {
  // The check matters when a new router was installed before the old one is destroyed: the new one
  // stays in place.
  if (installedRouter == this) installedRouter = nullptr;
}

KitRouter* KitRouter::instance() { return installedRouter; }
void KitRouter::install(KitRouter* router) { installedRouter = router; }

QCoro::Task<QVariant> showKitDialog(KitRouter::Builder builder, const QWidget* context,
                                    KitRouter::DialogOptions options) {
  KitRouter* router = KitRouter::instance();
  if (router == nullptr) {
    VnLogger::warning(u"[kit_router] [showKitDialog] no router installed, the dialog "_s + options.name +
                      u" is not shown"_s);
    // An invalid QVariant is also what a dialog closed without a result gives, so callers need no
    // separate case.
    co_return QVariant();
  }
  // GCC 12 destroys temporaries of a co_await expression twice: the task is a local first.
  QCoro::Task<QVariant> shown = router->showDialog(std::move(builder), context, std::move(options));
  co_return co_await std::move(shown);
}

void popKitRoute(const QWidget* context, const QVariant& result) {
  if (KitRouter* router = KitRouter::instance()) {
    router->pop(context, result);
  } else {
    VnLogger::warning(u"[kit_router] [popKitRoute] no router installed"_s);
  }
}

void maybePopKitNavigator(const QWidget* context) {
  if (KitRouter* router = KitRouter::instance()) router->maybePopNavigator(context);
}

}  // namespace vn::kit
