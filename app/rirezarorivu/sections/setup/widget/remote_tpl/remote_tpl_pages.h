#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "remote_tpl_item_widget.h"
#include "remote_tpl_view_model.h"

class QVBoxLayout;

// A page of the template dialog: its rows built from the view model's record, built afresh every
// time the record is published, so side effects of a choice show on every row.
class RemoteTplPage : public QWidget {
  Q_OBJECT

 public:
  explicit RemoteTplPage(RemoteTplViewModel* viewModel, QWidget* parent = nullptr);

  // The rows shown now, in order.
  QList<RemoteTplItemWidget*> rows() const { return _rows; }

 protected:
  virtual QList<RemoteTplItemWidget::Options> rowOptions(const RemoteTemplateModuleConfig& config) = 0;
  RemoteTplViewModel* viewModel() const { return _viewModel; }
  // Subclasses call it once they are constructed.
  void rebuild();

 private:
  QPointer<RemoteTplViewModel> _viewModel;
  QVBoxLayout* _layout = nullptr;
  QList<RemoteTplItemWidget*> _rows;
};

class RemoteTplDesktopWidget final : public RemoteTplPage {
  Q_OBJECT

 public:
  explicit RemoteTplDesktopWidget(RemoteTplViewModel* viewModel, QWidget* parent = nullptr);

 protected:
  QList<RemoteTplItemWidget::Options> rowOptions(const RemoteTemplateModuleConfig& config) override;
};

class RemoteTplKeyMouseWidget final : public RemoteTplPage {
  Q_OBJECT

 public:
  explicit RemoteTplKeyMouseWidget(RemoteTplViewModel* viewModel, QWidget* parent = nullptr);

 protected:
  QList<RemoteTplItemWidget::Options> rowOptions(const RemoteTemplateModuleConfig& config) override;
};

class RemoteTplRemoteFileWidget final : public RemoteTplPage {
  Q_OBJECT

 public:
  explicit RemoteTplRemoteFileWidget(RemoteTplViewModel* viewModel, QWidget* parent = nullptr);

 protected:
  QList<RemoteTplItemWidget::Options> rowOptions(const RemoteTemplateModuleConfig& config) override;
};

class RemoteTplSafeWidget final : public RemoteTplPage {
  Q_OBJECT

 public:
  explicit RemoteTplSafeWidget(RemoteTplViewModel* viewModel, QWidget* parent = nullptr);

 protected:
  QList<RemoteTplItemWidget::Options> rowOptions(const RemoteTemplateModuleConfig& config) override;
};

class RemoteTplMoreWidget final : public RemoteTplPage {
  Q_OBJECT

 public:
  explicit RemoteTplMoreWidget(RemoteTplViewModel* viewModel, QWidget* parent = nullptr);

 protected:
  QList<RemoteTplItemWidget::Options> rowOptions(const RemoteTemplateModuleConfig& config) override;
};

// The page of a navigation entry.
RemoteTplPage* createRemoteTplPage(RemoteTplNavHandlerType type, RemoteTplViewModel* viewModel,
                                   QWidget* parent = nullptr);
