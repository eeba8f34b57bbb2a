#include "add_fastcode_handler.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "add_device_provider.h"
#include "add_device_services.h"
#include "app_localizations.h"
#include "l10n.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<RequestStatus> AddDeviceFastcodeHandler::handleAddFastCode(QWidget* context, FsModel model) {
  QCoro::Task<RequestStatus> handling = handle(context, std::move(model), false);
  const RequestStatus status = co_await std::move(handling);
  co_return status;
}

QCoro::Task<RequestStatus> AddDeviceFastcodeHandler::handle(QWidget* context, FsModel model, bool navigateToList,
                                                            std::function<void(RequestStatus)> onResult,
                                                            std::function<void()> onSuccess) {
  const QPointer<QWidget> page(context);
  AddDeviceServices& services = AddDeviceServices::instance();
  RequestStatus status = RequestStatus::fail;
  try {
    AddDeviceProvider provider;
    QCoro::Task<RequestStatus> adding = provider.addFastCode(model.checkCode, model.description, model.fastCode);
    status = co_await std::move(adding);
    const AppLocalizations& texts = getLocalizations(page.data());
    switch (status) {
      case RequestStatus::fastCodeNull:
        services.toast(page.data(), texts.lackFastCodeTip());
        break;
      case RequestStatus::fastCodeLengthError:
        services.toast(page.data(), texts.fastCodeLengthError());
        break;
      case RequestStatus::fail:
      case RequestStatus::defual:
        services.toast(page.data(), texts.addFailTip());
        break;
      case RequestStatus::exist:
        services.toast(page.data(), texts.addAlreadyExist());
        break;
      case RequestStatus::success:
        services.recordAdded(model);
        services.setVisitCode(model.fastCode, model.checkCode);
        services.rootToast(page.data(), texts.addSuccessTip());
        if (navigateToList) services.showFastcodeGroup(page.data());
        services.closePage(page.data());
        if (onSuccess) onSuccess();
        break;
    }
    if (onResult) onResult(status);
  } catch (const std::exception& error) {
    VnLogger::info(u"[add_fastcode_handler] [handleAddFastCode] "_s + QString::fromUtf8(error.what()));
    services.toast(page.data(), getLocalizations(page.data()).addFailTip());
  }
  co_return status;
}
