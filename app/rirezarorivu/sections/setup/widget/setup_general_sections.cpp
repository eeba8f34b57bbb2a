#include "setup_general_sections.h"

#include "general_option_widgets.h"
#include "network_setup_widget.h"
#include "provider_scope.h"
#include "setup_sections.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

void installGeneralSetupSections() {
  SetupSections::setBuilder(u"NetworkSetupWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new NetworkSetupWidget(parent);
  });
  // Without the configuration model (it is created with the main window) the placeholder shows.
  SetupSections::setBuilder(u"LogPathWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new LogPathWidget(*model, parent) : nullptr;
  });
  SetupSections::setBuilder(u"GameDriverWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new GameDriverWidget(*model, parent) : nullptr;
  });
  SetupSections::setBuilder(u"RemotePrintWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new RemotePrintWidget(*model, parent) : nullptr;
  });
}
