/*
 * Builds a plain child widget, parented to the caller's widget and findable by view type as its
 * object name.
 */
#include "platform_view.h"

#include <QtWidgets/QWidget>

QWidget* PlatformView::createOhosView(const QString& viewType, std::function<void(int)> onCreated, QWidget* parent) {
  Q_UNUSED(onCreated);
  auto* box = new QWidget(parent);
  box->setObjectName(viewType);
  box->setAttribute(Qt::WA_TranslucentBackground);
  box->setAutoFillBackground(false);
  return box;
}
