#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "nabbit_view_model.h"
#include "vn_publish.h"

class QLabel;
class QPushButton;
class PexaLink;

// The bar of the companion agent's dialogs: filled to a value, or a band that moves (no value).
class NabbitProgressBar final : public QWidget {
  Q_OBJECT

 public:
  explicit NabbitProgressBar(QWidget* parent = nullptr);
  // 0 to 100; none: the moving band.
  void setValue(std::optional<int> value);
  std::optional<int> value() const { return _value; }
  QSize sizeHint() const override { return {360, 6}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  std::optional<int> _value;
  int _offset = 0;
  int _timer = 0;
};

// The download dialog's body: drawn anew for each state of the view model; a state that asks
// for it closes the dialog.
class NabbitDownloadDialogBody final : public QWidget {
  Q_OBJECT

 public:
  NabbitDownloadDialogBody(NabbitViewModel& model, std::function<void(QWidget*)> runInBackground,
                           std::function<void()> cancel, QWidget* parent = nullptr);
  void showState(const NabbitDownloadDialogState& state);

 private:
  std::function<void()> _cancel;
  QPushButton* _close = nullptr;
  QLabel* _title = nullptr;
  QLabel* _description = nullptr;
  NabbitProgressBar* _bar = nullptr;
  QWidget* _row = nullptr;
  QLabel* _percent = nullptr;
  QLabel* _status = nullptr;
  bool _closing = false;
};

// Opens the download dialog over `context` (modal, not closed by a tap outside; its frame's close
// runs `cancel`).
void showNabbitDownloadProgressDialog(QWidget* context, NabbitViewModel& model,
                                      std::function<void(QWidget* dialog)> runInBackground, std::function<void()> cancel);

// The update question: true for "Update Now", false for the other button or the frame's close;
// none when the context is gone.
QCoro::Task<std::optional<bool>> showNabbitUpgradeDialog(QWidget* context, VNPublish publish);

class NabbitUninstallStates;

// The uninstall's confirmation: true for "Confirm"; none when the context is gone.
QCoro::Task<std::optional<bool>> showNabbitUninstallConfirmDialog(QWidget* context);
// The uninstall's progress dialog, following `states`; its "Run in Background" only hides it.
void showNabbitUninstallProgressDialog(QWidget* context, NabbitUninstallStates& states);

// The settings' section of the agent: its name, the uninstall link and the banner text. Once the
// agent is gone the link offers its installation instead, so the section never offers to remove
// what is not there.
class NabbitUninstallWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit NabbitUninstallWidget(std::function<void(QWidget* context)> onUninstall, QWidget* parent = nullptr);
  // `installed` is asked when the section is shown and on each `refresh`.
  NabbitUninstallWidget(std::function<bool()> installed, std::function<void(QWidget* context)> onInstall,
                        std::function<void(QWidget* context)> onUninstall, QWidget* parent = nullptr);

  // Shows the link that fits whether the agent is installed now.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<bool()> _installed;
  QWidget* _install = nullptr;
  QWidget* _uninstall = nullptr;
};
// Registers the section with the settings' pages.
void installNabbitSetupSections();

// The picture of the agent's dialogs.
QWidget* nabbitDialogPicture(QWidget* parent);
// The banner at the foot of the agent's dialogs.
QWidget* nabbitBanner(QWidget* parent);
