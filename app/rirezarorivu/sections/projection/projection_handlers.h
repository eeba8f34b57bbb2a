#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ProjectionViewModel;
class QWidget;

// The casting page's actions with their toasts; after an await they act only while `context`
// is still there.
class ProjectionHandlers final {
 public:
  ProjectionHandlers() = delete;

  static QCoro::Task<> handleShare(QWidget* context, ProjectionViewModel* viewModel);
  static QCoro::Task<> handleRefresh(QWidget* context, ProjectionViewModel* viewModel);
  static QCoro::Task<> handleConnect(QWidget* context, ProjectionViewModel* viewModel, QString castCode,
                                     std::optional<QString> fastcodePwd);
};

// Closes the casting index windows (every key code holding `abstractKey`) that were created.
class ProjectionWindow final {
 public:
  ProjectionWindow() = delete;

  static QCoro::Task<> closeProjectionIndexWindow(QString abstractKey = QStringLiteral("projectionIndexWindow"));
};
