#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "port_forward_rows.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class PexaButton;
class PexaSwitch;

namespace vn::toolkit {
class Timer;
}

// The on/off switch of one rule row.
class PortForwardEnableWidget final : public QWidget {
  Q_OBJECT

 public:
  PortForwardEnableWidget(bool enabled, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  void setEnabledValue(bool enabled);
  PexaSwitch* switchWidget() const { return _switch; }

 private:
  PexaSwitch* _switch = nullptr;
  std::function<void(bool)> _onChanged;
};

// The modal dialog in which the user edits one host's forwarding rules before forwarding starts.
// It closes with the enabled rules on start, or with none on close; both save every row.
class SetPortForwardDialog final : public QDialog {
  Q_OBJECT

 public:
  // Without saved rows the dialog starts with one empty, disabled row.
  explicit SetPortForwardDialog(QString remoteId, QList<PortForwardRow> rows = {}, QWidget* parent = nullptr);
  ~SetPortForwardDialog() override;

  // The rules file of the signed-in account's host; none when there is no account folder.
  using RulesFileSource = std::function<std::optional<QString>(const QString& remoteId)>;
  // Empty puts back the account folder's file.
  static void setRulesFileSource(RulesFileSource source);
  static std::optional<QString> rulesFile(const QString& remoteId);

  const QString& remoteId() const { return _remoteId; }
  const QList<PortForwardRow>& rows() const { return _rows; }
  // Set when the dialog closed through start.
  const std::optional<QList<PortForwardRule>>& startedRules() const { return _result; }
  bool isLimitNoticeShown() const { return _limitShown; }

  void addRow();
  void removeRow(int index);
  // The row's switch: on checks the row's fields and stays off while one is invalid; off keeps
  // the errors.
  void setRowEnabled(int index, bool enabled);
  // Reads the rule file of the host on a worker (none while nobody is signed in); rows found
  // replace the table, a file that is no JSON is logged and leaves the table as it is.
  QCoro::Task<> loadLocalPortForward();
  // The load that the first show starts has ended (rulesLoaded() then).
  bool isRulesLoaded() const { return _rulesLoaded; }

 Q_SIGNALS:
  void rulesLoaded();

 public:
  // Saves every row, then checks the enabled ones; closes with the rules when none is invalid.
  void handleStartForward();
  // Saves every row and closes without a result.
  void closeWithoutStart();
  // Closes the shown dialog without a result and without saving, so it does not outlive the
  // account whose rules it edits; false when none is shown.
  static bool closeIfShowing();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct RowWidgets;
  void buildFrame();
  void rebuildRows();
  void refreshRow(int index);
  void refreshCounts();
  void clearFieldError(QObject* field);
  void showLimitNotice();
  void saveRows(bool logFailure);
  void takeEdits();

  QString _remoteId;
  QList<PortForwardRow> _rows;
  std::optional<QList<PortForwardRule>> _result;
  bool _limitShown = false;
  bool _firstShown = false;
  bool _rulesLoaded = false;
  std::unique_ptr<vn::toolkit::Timer> _limitTimer;
  QList<std::shared_ptr<RowWidgets>> _rowWidgets;
  QLabel* _enableTitle = nullptr;
  QWidget* _rowList = nullptr;
  QVBoxLayout* _rowLayout = nullptr;
  QScrollArea* _scroll = nullptr;
  PexaButton* _startButton = nullptr;
  QWidget* _limitNotice = nullptr;
};
