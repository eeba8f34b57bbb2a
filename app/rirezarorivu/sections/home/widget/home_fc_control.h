#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "home_common_state_mixin.h"
#include "checkbox/radio_group.h"

class FastcodeVicodeInput;
class HomeViewModel;
class PexaButton;
class QLabel;

// "Remote Assist Others": the partner ID and code box, the Connect button (190 wide in a window
// at least 750 wide, else 80) and the choice of remote desktop or remote file. The KVM box's
// detection runs from the app's start, not from this panel, which is built only once the home page
// shows and again on a look switch.
class HomeFcControllWidget final : public QWidget, public HomeCommonStateMixin {
  Q_OBJECT

 public:
  explicit HomeFcControllWidget(HomeViewModel& vm, QWidget* parent = nullptr);
  ~HomeFcControllWidget() override;

  FastcodeVicodeInput* input() const { return _input; }
  PexaButton* connectButton() const { return _connect; }
  RadioGroup* radioGroup() const { return _radio; }
  QLabel* title() const { return _title; }

  PluginType getPluginType() const;
  // Both options, or remote desktop alone for the ID of a known KVM or iOS host.
  QList<RadioOption> getRadioOptions(const QString& shownFastcode, const QString& ownFastcode) const;
  // The main window's "clearFastcode": empties the box after a connection.
  QCoro::Task<QCborValue> handleClearFastcode(QCborMap message);
  // A tap on Connect: analytics, the 1000 ms guard, then the connect.
  void onTapConnect();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void updateButtonWidth();

  QPointer<HomeViewModel> _vm;
  std::optional<qint64> _lastConnectTap;
  QLabel* _title = nullptr;
  FastcodeVicodeInput* _input = nullptr;
  PexaButton* _connect = nullptr;
  RadioGroup* _radio = nullptr;
  QWidget* _radioHolder = nullptr;
  QStringList _radioValues;
  QPointer<QWidget> _watchedWindow;
};
