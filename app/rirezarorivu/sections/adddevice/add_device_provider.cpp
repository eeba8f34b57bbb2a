#include "add_device_provider.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include "add_device_services.h"
#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "p_http_error.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char32_t kDownloadGlyph = 0xE6CF;
constexpr char32_t kLoginGlyph = 0xE6D3;

adddevice::RowModel installRow(const QString& title, std::optional<char32_t> icon, const QString& image, double size) {
  const QString install = l10n().installAppTip();
  adddevice::RowModel row;
  row.title = title;
  row.subTitle = install;
  row.subTitleHighlight = install.mid(2);
  row.icon = icon;
  row.imagePath = image;
  row.imageWidth = size;
  row.imageHeight = size;
  row.index = u"1"_s;
  row.subTitleIsLink = true;
  return row;
}

adddevice::RowModel loginRow() {
  const QString title = l10n().loginTip();
  adddevice::RowModel row;
  row.title = title;
  row.titleHighlight = title.mid(5, 4);
  row.icon = kLoginGlyph;
  row.index = u"2"_s;
  return row;
}

// The refusal's "code", compared as text; none when the body is missing or unreadable.
QString refusalCode(const PHttpError& error) {
  if (const PHttpResponse* response = error.response()) {
    const QCborValue code = response->data.toMap().value(u"code"_s);
    if (!code.isUndefined() && !code.isNull()) return code.toVariant().toString();
  }
  if (const std::optional<QCborMap> json = error.jsonData()) return json->value(u"code"_s).toVariant().toString();
  return {};
}

}  // namespace

AddDeviceProvider::AddDeviceProvider(QObject* parent) : QObject(parent) {}

AddDeviceProvider::~AddDeviceProvider() = default;

void AddDeviceProvider::initTabBarData(const QList<AddedType>& allowed) {
  const AppLocalizations& texts = l10n();
  if (allowed.contains(AddedType::fsDevice)) _tabModels.append(adddevice::TabModel{texts.fastCodeDevice(), AddedType::fsDevice});
  if (allowed.contains(AddedType::pcDevice)) _tabModels.append(adddevice::TabModel{texts.pcDevice(), AddedType::pcDevice});
  if (allowed.contains(AddedType::mobileDevice)) {
    _tabModels.append(adddevice::TabModel{Global::isInternational() ? texts.androidDevice() : texts.mobileDevice(), AddedType::mobileDevice});
  }
}

void AddDeviceProvider::initPCPageData() {
  _pcRows.append(installRow(l10n().addPCTieleTip(), kDownloadGlyph, {}, 0));
  _pcRows.append(loginRow());
}

void AddDeviceProvider::initMobilePageData() {
  const bool international = Global::isInternational();
  _mobileRows.append(installRow(international ? l10n().addAndroidTitleTip() : l10n().addMobileTitleTip(), std::nullopt,
                                international ? u"assets/images/add_qrCode_overseas.png"_s : u"assets/images/add_qrCode.png"_s,
                                120));
  _mobileRows.append(loginRow());
}

QCoro::Task<RequestStatus> AddDeviceProvider::addFastCode(QString checkCode, QString description, QString fastCode) {
  if (fastCode.isEmpty()) {
    _requestStatus = RequestStatus::fastCodeNull;
    co_return _requestStatus;
  }
  // Nine or ten digits, or ten with the letter prefix.
  if (fastCode.size() < 9 || fastCode.size() > 11) {
    _requestStatus = RequestStatus::fastCodeLengthError;
    co_return _requestStatus;
  }
  AddDeviceServices& services = AddDeviceServices::instance();
  RequestStatus status = RequestStatus::fail;
  try {
    QCoro::Task<std::shared_ptr<VNHost>> adding = services.addFastCode(fastCode, description);
    const std::shared_ptr<VNHost> host = co_await std::move(adding);
    if (host) {
      status = RequestStatus::success;
      services.setVerifyCode(fastCode, checkCode);
    }
  } catch (const PHttpError& error) {
    status = refusalCode(error) == QStringView(kExistCode) ? RequestStatus::exist : RequestStatus::fail;
    VnLogger::info(u"[add_device_provider] [addFastCode] "_s + error.toString());
  } catch (const std::exception& error) {
    VnLogger::info(u"[add_device_provider] [addFastCode] "_s + QString::fromUtf8(error.what()));
  }
  _requestStatus = status;
  co_return status;
}
