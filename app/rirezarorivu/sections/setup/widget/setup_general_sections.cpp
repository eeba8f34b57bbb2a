#include "setup_general_sections.h"

#include "network_setup_widget.h"
#include "setup_sections.h"

using namespace Qt::Literals::StringLiterals;

void installGeneralSetupSections() {
  SetupSections::setBuilder(u"NetworkSetupWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new NetworkSetupWidget(parent);
  });
}
