#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class PexaRouterDelegate;

// A transparent page that shows the stacks of one router delegate, filling the page.
class SubRootPage final : public QWidget {
  Q_OBJECT

 public:
  explicit SubRootPage(PexaRouterDelegate* delegate, QWidget* parent = nullptr);

  PexaRouterDelegate* delegate() const;

 private:
  QPointer<QObject> _delegate;

  Q_DISABLE_COPY_MOVE(SubRootPage)
};
