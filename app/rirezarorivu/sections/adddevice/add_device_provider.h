#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "request_status.h"

// What the add-device page's tabs offer, in tab-index order.
enum class AddedType { fsDevice, pcDevice, mobileDevice, aiDevice };

// The page's tab and step records; a namespace of their own, since the device search has a
// TabModel of its own.
namespace adddevice {

// The kind of a guide step; the guides use only `dot`.
enum class RowType { dot };

// One tab of the add-device page.
struct TabModel {
  QString title;
  AddedType type = AddedType::fsDevice;
};

// One numbered step of a guide tab.
struct RowModel {
  RowType type = RowType::dot;
  QString title;
  QString titleHighlight;
  std::optional<QString> subTitle;
  std::optional<QString> subTitleHighlight;
  // A glyph of the colour icon font, or else a picture with its logical size.
  std::optional<char32_t> icon;
  QString imagePath;
  double imageWidth = 0;
  double imageHeight = 0;
  QString index;
  bool subTitleIsLink = false;
};

}  // namespace adddevice

// The add-device page's state: the last add's status, the tabs and the guide rows. It never
// notifies; each page and each add makes its own.
class AddDeviceProvider final : public QObject {
  Q_OBJECT

 public:
  explicit AddDeviceProvider(QObject* parent = nullptr);
  ~AddDeviceProvider() override;

  RequestStatus requestStatus() const { return _requestStatus; }
  // The back end's code for a partner ID that is already in the account's list.
  static constexpr char16_t kExistCode[] = u"150822914";

  const QList<adddevice::TabModel>& tabModels() const { return _tabModels; }
  const QList<adddevice::RowModel>& pcRows() const { return _pcRows; }
  const QList<adddevice::RowModel>& mobileRows() const { return _mobileRows; }

  // Appends the allowed tabs in fixed order; no tab is built for `aiDevice`.
  void initTabBarData(const QList<AddedType>& allowed);
  void initPCPageData();
  void initMobilePageData();

  // Checks and sends the add; the status is kept and returned.
  QCoro::Task<RequestStatus> addFastCode(QString checkCode, QString description, QString fastCode);
  void resetRequestState() { _requestStatus = RequestStatus::defual; }

 private:
  RequestStatus _requestStatus = RequestStatus::defual;
  QList<adddevice::TabModel> _tabModels;
  QList<adddevice::RowModel> _pcRows;
  QList<adddevice::RowModel> _mobileRows;
};
