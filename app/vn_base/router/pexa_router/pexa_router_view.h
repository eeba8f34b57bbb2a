#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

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

  Q_DISABLE_COPY_MOVE(PexaRouterView)
};
