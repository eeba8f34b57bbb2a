#include "setup_general_sections.h"

#include <functional>

#include "file_flash_transfer_widget.h"
#include "general_option_widgets.h"
#include "network_setup_widget.h"
#include "path_setting_widgets.h"
#include "provider_scope.h"
#include "setup_sections.h"
#include "unmanned_widget.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A block over the configuration model; without the model (it is created with the main window)
// the placeholder shows.
void installModelBlock(const QString& name, std::function<QWidget*(VNRcConfigModel&, QWidget*)> make) {
  SetupSections::setBuilder(name, [make = std::move(make)](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? make(*model, parent) : nullptr;
  });
}

}  // namespace

void installGeneralSetupSections() {
  // Built with the page's sign-in state: keep login is offered only to a signed-in account.
  SetupSections::setBuilder(u"UnmannedWidget"_s, [](const SetupSectionContext& context, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new UnmannedWidget(*model, context.signedIn, parent) : nullptr;
  });
  SetupSections::setBuilder(u"NetworkSetupWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new NetworkSetupWidget(parent);
  });
  installModelBlock(u"ListShowWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new ListShowWidget(model, parent);
  });
  installModelBlock(u"AppMergeApplicationsWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new AppMergeApplicationsWidget(model, parent);
  });
  installModelBlock(u"GameDriverWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new GameDriverWidget(model, parent);
  });
  installModelBlock(u"RemotePrintWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new RemotePrintWidget(model, parent);
  });
  installModelBlock(u"LogPathWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new LogPathWidget(model, parent);
  });
  installModelBlock(u"FileFlashTransferWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new FileFlashTransferWidget(model, parent);
  });
  installModelBlock(u"CloudStorageCacheWidget"_s, [](VNRcConfigModel& model, QWidget* parent) -> QWidget* {
    return new CloudStorageCacheWidget(model, parent);
  });
}
