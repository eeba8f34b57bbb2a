#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class PexaNavigator;
class PexaRouterDelegate;
class QStackedLayout;

// What a delegate builds: one navigator per stack, in the stacks' order, of which only the current
// one shows; the others keep their widgets. A back key (Qt::Key_Back) pressed anywhere inside goes
// to the current navigator; when it has nothing to pop the key travels on to an outer router.
class PexaRouterView final : public QWidget {
  Q_OBJECT

 public:
  // When the pages of the stacks a view does not show are first built. Unset, with the shown one.
  // Set, a view hands `defer` one task for all of them and builds them when it runs (a stack that
  // is shown first is built as it is shown). The main window's start sets it so that a returning
  // user's first frame waits only for the destination it shows. One setting for the engine.
  using HiddenStacksDefer = std::function<void(std::function<void()> build)>;
  static void setHiddenStacksDefer(HiddenStacksDefer defer);

  PexaRouterView(PexaRouterDelegate* delegate, QWidget* parent = nullptr);
  ~PexaRouterView() override;

  PexaRouterDelegate* delegate() const { return _delegate; }
  // Follows the delegate: navigators for new stacks, every stack's pages, the current one shown.
  void sync();
  PexaNavigator* currentNavigator() const;

 protected:
  // QWidget
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPointer<PexaRouterDelegate> _delegate;
  QStackedLayout* _stack = nullptr;
  std::vector<QPointer<PexaNavigator>> _navigators;
  // Navigators of hidden stacks not built yet; whether this view has handed out its build, and
  // whether it has run.
  QSet<const PexaNavigator*> _waiting;
  bool _deferHanded = false;
  bool _deferDone = false;

  Q_DISABLE_COPY_MOVE(PexaRouterView)
};
