#include "domain_visit_widget.h"
#include "ip_limit_widget.h"
#include "no_disturb_widget.h"
#include "setup_sections.h"

using namespace Qt::Literals::StringLiterals;

void installSafeAccessSections() {
  SetupSections::setBuilder(u"IpLimitWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new IpLimitWidget(parent);
  });
  SetupSections::setBuilder(u"NoDisturbWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new NoDisturbWidget(parent);
  });
  // The unattended panel asks for this section by name where it sits (below its privacy block,
  // outside the international edition).
  SetupSections::setBuilder(u"DomainVisitWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new DomainVisitWidget(parent);
  });
}
