#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "pexa_theme_mode.h"

class SetpCheckboxItemWidget;
class PathOverflowText;
class VNRcConfigModel;

// What the general blocks reach outside the settings: the driver installers, the folder picker,
// the shell and analytics. Tests hand in their own.
struct GeneralOptionServices {
  std::function<QCoro::Task<bool>()> isGameDriverInstall;
  std::function<QCoro::Task<bool>(bool install, PexaThemeMode theme)> gameDriverInstall;
  std::function<QCoro::Task<bool>()> isRemotePrintInstall;
  std::function<QCoro::Task<bool>(bool install)> remotePrintInstall;
  std::function<bool(const QString& section, const QString& key, const QString& value)> setConfig;
  // A folder chosen from `start`, none when cancelled.
  std::function<std::optional<QString>(QWidget* parent, const QString& start)> pickFolder;
  std::function<QCoro::Task<bool>()> openLogPath;
  std::function<QCoro::Task<bool>(QWidget* context)> openHistoryRules;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;

  static GeneralOptionServices defaults();
  // What the blocks use: defaults() unless replaced (tests).
  static GeneralOptionServices& current();
};

// A driver option (game driver, remote printing): its check box, and the install dialog when the
// driver is missing. Only the dialog this block opened is ever closed.
class DriverOptionWidget : public QWidget {
  Q_OBJECT

 public:
  bool isDialogOpen() const { return _dialogOpen; }
  SetpCheckboxItemWidget* checkbox() const { return _checkbox; }
  // The model's current value of the option.
  virtual bool value() const = 0;

 Q_SIGNALS:
  // An install or removal ended and the option was stored.
  void settled();

 protected:
  DriverOptionWidget(VNRcConfigModel& model, QWidget* parent);
  void build(const QString& title, const QString& description, const QString& remark);
  QCoro::Task<> toggled(bool current);
  void showInstallDialog();

  virtual void store(bool on) = 0;
  virtual QCoro::Task<bool> installed() = 0;
  // Runs the installer and stores the outcome.
  virtual QCoro::Task<> install(bool install) = 0;
  virtual QString dialogTitle() const = 0;
  virtual QString dialogText() const = 0;
  virtual QString dialogSure() const = 0;
  virtual void dialogClosed() = 0;

  VNRcConfigModel& _model;

 private:
  QCoro::Task<> runInstall(bool install);
  void refresh();

  SetpCheckboxItemWidget* _checkbox = nullptr;
  QString _title;
  QString _remark;
  bool _dialogOpen = false;
};

// "Game Driver": base/enable_game_driver.
class GameDriverWidget final : public DriverOptionWidget {
  Q_OBJECT

 public:
  explicit GameDriverWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  bool value() const override;

 protected:
  void store(bool on) override;
  QCoro::Task<bool> installed() override;
  QCoro::Task<> install(bool install) override;
  QString dialogTitle() const override;
  QString dialogText() const override;
  QString dialogSure() const override;
  void dialogClosed() override;
};

// "Remote Print": base/enable_remote_print, with base/enable_print following the switch.
class RemotePrintWidget final : public DriverOptionWidget {
  Q_OBJECT

 public:
  explicit RemotePrintWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  bool value() const override;

 protected:
  void store(bool on) override;
  QCoro::Task<bool> installed() override;
  QCoro::Task<> install(bool install) override;
  QString dialogTitle() const override;
  QString dialogText() const override;
  QString dialogSure() const override;
  void dialogClosed() override;
};

// "This Device Control Log" with its "查看" link.
class HistoryRulesWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryRulesWidget(QWidget* parent = nullptr);
  QWidget* viewLink() const { return _link; }

 private:
  QWidget* _link = nullptr;
};

// "Log Save": the log folder, "Change" and "Open".
class LogPathWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit LogPathWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  PathOverflowText* pathText() const { return _path; }
  QWidget* changeLink() const { return _change; }
  QWidget* openLink() const { return _open; }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> change();
  void refresh();

  VNRcConfigModel& _model;
  PathOverflowText* _path = nullptr;
  QWidget* _change = nullptr;
  QWidget* _open = nullptr;
};
