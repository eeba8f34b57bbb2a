#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "group_item_model.h"

class DeviceListViewModel;
class GroupViewModel;
class HostManagerVm;
class PexaButton;
class VNHost;

// The device page when the account has no host to show: a picture, the hint to install the client
// on the computer to control and sign in there (with the download link), "View List", which opens
// the list at the partner-ID entry, and a refresh button.
class DeviceBindGuideWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr auto kImage = "assets/images/empty_device_image.png";
  using GroupSelectAction =
      std::function<void(const QString& name, const QList<std::shared_ptr<VNHost>>& hosts, const GroupItemModel& item)>;

  DeviceBindGuideWidget(DeviceListViewModel& devices, HostManagerVm& hostVm, GroupViewModel& groups,
                        std::function<void()> refreshAction, GroupSelectAction groupSelectAction,
                        QWidget* parent = nullptr);
  ~DeviceBindGuideWidget() override;

  PexaButton* viewListButton() const { return _viewList; }
  PexaButton* refreshButton() const { return _refresh; }
  QWidget* picture() const { return _picture; }
  QWidget* firstLine() const { return _first; }
  QWidget* secondLine() const { return _second; }
  void _viewHostList();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  DeviceListViewModel& _devices;
  HostManagerVm* _hostVm = nullptr;
  GroupViewModel& _groups;
  std::function<void()> _refreshAction;
  GroupSelectAction _groupSelectAction;
  QWidget* _picture = nullptr;
  QWidget* _first = nullptr;
  QWidget* _second = nullptr;
  PexaButton* _viewList = nullptr;
  PexaButton* _refresh = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceBindGuideWidget)
};
