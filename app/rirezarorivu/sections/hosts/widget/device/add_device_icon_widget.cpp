#include "add_device_icon_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "host_manager_vm.h"
#include "l10n.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "provider_scope.h"
#include "single_device_icon_button.h"
#include "single_device_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the add-device page reports: the added type's name as text, or a map with it under "type".
QString addedType(const QVariant& result) {
  if (result.typeId() == QMetaType::QString) return result.toString();
  return result.toMap().value(u"type"_s).toString();
}

QCoro::Task<> addAndSelect(QPointer<QWidget> context, QPointer<HostManagerVm> hostVm, int index) {
  const QVariant result = co_await SingleDeviceServices::addDevice(context, AddDeviceIconWidget::addTabs(), index);
  if (addedType(result) != u"fsDevice"_s) co_return;
  if (!hostVm) hostVm = ProviderScope::maybeRead<HostManagerVm>();
  if (hostVm) hostVm->selectGroupItem();
}

}  // namespace

QStringList AddDeviceIconWidget::addTabs() { return {u"fsDevice"_s, u"pcDevice"_s, u"mobileDevice"_s, u"aiDevice"_s}; }

AddDeviceIconWidget::AddDeviceIconWidget(HostManagerVm* hostVm, PopMenuPosition position, double extWidth,
                                         double extHeight, QWidget* parent)
    : QWidget(parent), _hostVm(hostVm), _position(position), _extWidth(extWidth), _extHeight(extHeight) {
  setObjectName(u"addDeviceIcon"_s);
  setAccessibleName(getLocalizations(this).addDevice());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  _button = new SingleDeviceIconButton({.glyph = kGlyph,
                                        .glyphSize = 15,
                                        .tooltip = getLocalizations(this).addDevice(),
                                        .onTap = [this] { _buildLandPopMenu(); }},
                                       this);
  row->addWidget(_button);
}

AddDeviceIconWidget::~AddDeviceIconWidget() = default;

void AddDeviceIconWidget::_buildLandPopMenu() {
  const AppLocalizations& texts = getLocalizations(this);
  QList<PexaPopMenuItem<int>> items{{.id = u"addFSDevice"_s, .title = texts.addFSDevice(), .value = 0},
                                    {.id = u"addPCDevice"_s, .title = texts.addPCDevice(), .value = 1},
                                    {.id = u"addMobileDevice"_s, .title = texts.addMobileDevice(), .value = 2}};
  const auto& groups = SingleDeviceServices::hooks().isSupportGroupManage;
  if (groups && groups()) items.append({.id = u"addGroup"_s, .title = texts.addGroup(), .value = kAddGroupIndex});
  const QPointer<AddDeviceIconWidget> self(this);
  PexaPopMenuShowOptions<int> options;
  options.items = std::move(items);
  options.callback = [self](int, const PexaPopMenuItem<int>& item) {
    if (self && item.value) self->_showAdd(*item.value);
  };
  options.delayMs = kMenuDelayMs;
  options.position = _position;
  options.extWidth = _extWidth;
  options.extHeight = _extHeight;
  PexaPopMenuMgr::showMenu(window(), _button, std::move(options));
}

void AddDeviceIconWidget::_showAdd(int index) {
  if (index == kAddGroupIndex) {
    if (const auto& add = SingleDeviceServices::hooks().addGroup) add(window());
    return;
  }
  // The router is found from a widget inside its pages; the top-level window lies above them all.
  QCoro::Task<> adding = addAndSelect(this, _hostVm, index);
  Q_UNUSED(adding)
}
