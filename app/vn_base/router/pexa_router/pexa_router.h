#pragma once

#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include "pexa_router_delegate.h"

class QWidget;

// What screens call to move between pages: each operation takes the caller's widget (its
// context) and acts on the delegate nearest to it, or with isFullScreen on the outermost one of
// its chain.
class PexaRouter final {
 public:
  PexaRouter() = delete;

  static QCoro::Task<QVariant> push(const QWidget* context, PexaPagePtr page, bool isFullScreen = false);
  static QCoro::Task<QVariant> pushNamed(const QWidget* context, const QString& name, const QVariant& arguments = {},
                                         bool isFullScreen = false, bool isOpenLock = false,
                                         PexaRouterDelegate* routerDelegate = nullptr);
  static void pop(const QWidget* context, bool isFullScreen = false, const QVariant& result = {}, bool useLock = false);
  static void popUtil(const QWidget* context, const PexaRouterDelegate::PagePredicate& predicate);
  static QCoro::Task<QVariant> pushReplacement(const QWidget* context, PexaPagePtr page);
  static QCoro::Task<QVariant> pushAndRemoveUntil(const QWidget* context,
                                                  const PexaRouterDelegate::PagePredicate& predicate,
                                                  PexaPagePtr page);
  static void removeWhereNamed(const QWidget* context, const QString& name);
  static bool isCurrentPage(const QWidget* context, const QString& name);
  static bool isContainsNamed(const QWidget* context, const QString& name);
  static bool isFirst(const QWidget* context, const PexaBasePage& page);
  // Closes the top page of the nearest delegate (a dialog), without a value and without the lock.
  static void hideDialog(const QWidget* context);
  // The first delegate of the nearest delegate's chain, else the nearest delegate.
  static PexaRouterDelegate* getRootRouterDelegate(const QWidget* context);
  static void changeIndexRouter(PexaRouterDelegate* delegate, const QString& name, const QVariant& arguments = {});
  static void registerPageTypeCallback(PexaRouterDelegate::PageTypeCallback pushCallback, const QString& name,
                                       PexaRouterDelegate::PageTypeCallback popCallBack = {});

 private:
  static PexaRouterDelegate* chooseDelegate(const QWidget* context, bool isFullScreen,
                                            PexaRouterDelegate* given = nullptr);
};
