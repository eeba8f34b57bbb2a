#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoolValueNotifier;
class QHBoxLayout;

// The host list's icons at the top bar's left edge (group toggle and add device), shown only while
// the device list shows as a list and the controller-grant view is not up.
class TopBarDeviceIconsWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit TopBarDeviceIconsWidget(QWidget* parent = nullptr);
  ~TopBarDeviceIconsWidget() override;

  bool showsIcons() const;
  QWidget* groupToggle() const { return _toggle; }

 private:
  void rebuild();

  QPointer<BoolValueNotifier> _listFlag;
  QPointer<BoolValueNotifier> _grantFlag;
  QHBoxLayout* _row = nullptr;
  QWidget* _toggle = nullptr;
  QWidget* _addDevice = nullptr;

  Q_DISABLE_COPY_MOVE(TopBarDeviceIconsWidget)
};
