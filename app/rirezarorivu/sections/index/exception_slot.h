#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "shell_events.h"

// Where the network exception view covers the destination pages: it fills its parent while an
// exception other than `none` stands and the destination is not the settings (which must stay
// usable to fix the network or the certificate setting). The view is the exception page of the
// type unless an owner installs another builder.
class ExceptionSlot final : public QWidget {
  Q_OBJECT

 public:
  using ViewBuilder = std::function<QWidget*(ExceptionEventType type, QWidget* parent)>;

  explicit ExceptionSlot(QWidget* parent);
  ~ExceptionSlot() override;

  static void setViewBuilder(ViewBuilder builder);

  ExceptionEventType exceptionType() const { return _type; }
  void setExceptionType(ExceptionEventType type);
  // Shown or hidden for the current type and destination.
  void refresh();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildView();

  ExceptionEventType _type = ExceptionEventType::none;
  QPointer<QWidget> _view;
  QMetaObject::Connection _notifierConnection;

  Q_DISABLE_COPY_MOVE(ExceptionSlot)
};
