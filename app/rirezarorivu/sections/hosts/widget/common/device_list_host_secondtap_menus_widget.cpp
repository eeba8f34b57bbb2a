/*
 * Builds a host's context menu in two stages: list() decides which items the host gets and what
 * they do, and the constructor turns them into rows. A tap runs the item's action and then tells
 * the owner through onTap; actions that report completion do so through onFinish. Items and rows
 * share their indexes, which tap() and applyUnbindVisibility() depend on. Actions hold the host
 * and guarded pointers rather than the menu, since they can outlast it.
 */
#include "device_list_host_secondtap_menus_widget.h"

#include <QtWidgets/QBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "device_column_type.h"
#include "host_row_action_services.h"
#include "l10n.h"
#include "menu_row_p.h"
#include "mixin_flash_transfer.h"
#include "mixin_mobile_grant.h"
#include "overlay/overlay_entry.h"
#include "kit/kit_theme.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Type = DeviceListSecondtapMenuType;
using Item = DeviceListSecondtapMenuItemModel;

const QString kMenuPage = u"设备_右键"_s;
constexpr int kHostBoxPadding = 4;
constexpr double kHostBoxRadius = 6;

HostRowActionServices& services() { return HostRowActionServices::instance(); }

// Takes the task by value, so it lives in this coroutine's frame while callers drop the returned
// handle. Exceptions end here in the log, with `where` as prefix.
QCoro::Task<> runLogged(QCoro::Task<> task, QString where) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    VnLogger::error(where + QString::fromUtf8(error.what()));
  }
}

// The action of such an item only records the click; carrying it out is left to the owner's onTap.
Item tracked(QString title, Type type, QString action) {
  return {std::move(title), type, [action = std::move(action)](Item::Callback, Item::Callback) {
            services().track(kMenuPage, action);
          }};
}

}  // namespace

QList<Item> DeviceListHostSecondtapMenusWidget::list(const Options& options, QWidget* anchor) {
  QList<Item> items;
  const std::shared_ptr<VNHost> host = options.host;
  // Without a host the list is empty, and the menu has no rows.
  if (!host) return items;
  const AppLocalizations& texts = getLocalizations(options.context.data());
  const QPointer<QWidget> context = options.context;
  const bool recent = options.group && options.group->groupItemType == GroupItemType::history;
  // Hosts with this state are reduced to a few items at the end of the function.
  const bool partnerId = host->fcStateInfo.has_value();
  const bool self = host->isSelfClient();

  items << tracked(texts.modifyDeviceName(), Type::modifyName, u"修改设备名"_s);
  if (DeviceItemUtils::canEditRemark(host, recent)) items << tracked(texts.modifyMeno(), Type::modifyMeno, u"修改备注"_s);
  if (services().isSupportGroupManage()) {
    const bool left = options.openToLeft;
    const QPointer<QWidget> key(anchor);
    // Context and anchor are held as guarded pointers and may be null by the time of the tap.
    items << Item{texts.removeToGroup(), Type::moveToGroup, [context, host, left, key](Item::Callback, Item::Callback) {
                    services().track(kMenuPage, u"移动到分组"_s);
                    services().moveHostToGroup(context.data(), host, left, key.data());
                  }};
  }
  items << tracked(texts.deviceDetail(), Type::openDetail, u"设备详情"_s);
  if (MixinMobileGrant::hasMobileGrant(host)) {
    // An unset grant flag counts as not granted, so the item then offers to grant.
    items << Item{host->isMobGranted.value_or(false) ? texts.unGrant() : texts.addRemoteGrant(), Type::modifyGrant,
                  [context, host](Item::Callback finish, Item::Callback cancel) {
                    // mobileGrant() takes cancel before finish, the reverse of the action's own
                    // parameters.
                    if (!context.isNull()) MixinMobileGrant::mobileGrant(context.data(), host, cancel, finish);
                  }};
  }
  if (self) {
    items << Item{texts.unbindThisDevice(), Type::unbind, [context, host](Item::Callback finish, Item::Callback) {
                    if (context.isNull()) return;
                    // Host and callback are passed as parameters, which the coroutine copies into
                    // its frame; the lambda itself is a temporary and gone after this statement.
                    runLogged([](QPointer<QWidget> where, std::shared_ptr<VNHost> host, Item::Callback finish) -> QCoro::Task<> {
                      co_await DeviceItemUtils::unbindLocalHost(where.data(), host, finish);
                    }(context, host, finish),
                              u"[device_list_secondtap_menus_widget] [unbind] "_s);
                  }};
  }
  if (recent) {
    items << Item{texts.deleteHistory(), Type::deleteHistory, [host, partnerId](Item::Callback, Item::Callback) {
                    // The entry is removed by remote id plus type, so the type must match the kind
                    // of host.
                    runLogged([](QString key, QString type) -> QCoro::Task<> {
                      co_await services().removeHistoryDevice(key, type);
                    }(host->remoteId(), partnerId ? u"fastcode"_s : u"remote"_s),
                              u"[device_list_secondtap_menus_widget] [deleteHistory] "_s);
                    services().track(kMenuPage, u"从最近移出"_s);
                  }};
  }
  // This PC is unbound rather than deleted. A partner host in the recent list gets only the
  // history removal above; outside that list it gets this item.
  if (!self && !(recent && partnerId)) {
    items << Item{texts.deleteDevice(), Type::delete_, [context, host](Item::Callback finish, Item::Callback) {
                    if (!context.isNull()) DeviceItemUtils::deleteHost(context.data(), host, finish);
                  }};
  }
  if (VNHostViewModelExtension::isSupportFileFlash(*host) && !recent) {
    items << Item{services().isFileFlashTransferHost(*host) ? texts.cancelFileFlashTransfer()
                                                           : texts.setFileFlashTransfer(),
                  Type::fileFlashTransfer, [host](Item::Callback, Item::Callback) {
                    runLogged([](std::shared_ptr<VNHost> host) -> QCoro::Task<> {
                      co_await MixinFlashTransfer::setFlashTransferHost(host);
                    }(host),
                              u"[device_list_secondtap_menus_widget] [fileFlashTransfer] "_s);
                  }};
  }

  // Other hosts are done here. For partner hosts only remark, delete and history removal survive.
  // A recent one that is not in the fastcode list and has an editable remark ends up with: add,
  // edit remark, remove from history.
  if (!partnerId) return items;
  QList<Item> kept;
  for (const Item& item : items) {
    if (item.type == Type::modifyMeno || item.type == Type::delete_ || item.type == Type::deleteHistory) kept << item;
  }
  if (recent && !DeviceItemUtils::isFastcodeListHost(host)) {
    kept.prepend(Item{texts.addFSDevice(), Type::addFastcode, [context, host](Item::Callback, Item::Callback) {
                        services().openAddFastcodePage(context.data(), host->fastcode());
                        services().track(kMenuPage, u"添加识别码"_s);
                      }});
  }
  return kept;
}

DeviceListHostSecondtapMenusWidget::DeviceListHostSecondtapMenusWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setMinimumWidth(kMinWidth);
  setMaximumWidth(kMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kHostBoxPadding, kHostBoxPadding, kHostBoxPadding, kHostBoxPadding);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetMinAndMaxSize);
  // Reads _options, not the constructor's parameter, which has already been moved from.
  _items = list(_options, this);
  for (int i = 0; i < _items.size(); ++i) {
    // Every item gets a row, even one that is hidden later, so index i means the same entry in
    // _items and _rows.
    auto* row = new HostMenuRow(_items.at(i).title, kItemHeight, [this, i] { tap(i); }, this);
    column->addWidget(row);
    _rows << row;
  }
  applyUnbindVisibility();
  const QPointer<DeviceListHostSecondtapMenusWidget> self(this);
  // The returned handle is kept as long as the widget; the guarded pointer covers a notification
  // that arrives after it is gone.
  _configWatch = services().onRcConfigChanged([self] {
    if (!self.isNull()) self->applyUnbindVisibility();
  });
  vn::kit::OverlayEntry::declareShadows(this, {{vn::kit::theme(this).popperShadow, {0, 4}, 6, 0}}, kHostBoxRadius);
}

DeviceListHostSecondtapMenusWidget::~DeviceListHostSecondtapMenusWidget() = default;

QStringList DeviceListHostSecondtapMenusWidget::visibleTitles() const {
  QStringList titles;
  for (HostMenuRow* row : _rows) {
    // isHidden() looks at the row's own flag, so the result is right even before the menu is
    // shown; isVisible() would be false for all rows then.
    if (!row->isHidden()) titles << row->title();
  }
  return titles;
}

void DeviceListHostSecondtapMenusWidget::applyUnbindVisibility() {
  // An absent remote id differs from "-1" and so passes this half of the test.
  const bool bound = services().bindDevicelist() && services().localRemoteId() != std::optional<QString>(u"-1"_s);
  for (int i = 0; i < _items.size(); ++i) {
    if (_items.at(i).type == Type::unbind) _rows.at(i)->setVisible(bound);
  }
  // The box shrinks or grows with the unbind row, even while the menu is open.
  adjustSize();
}

void DeviceListHostSecondtapMenusWidget::tap(int index) {
  if (index < 0 || index >= _items.size() || _rows.at(index)->isHidden()) return;
  // Copied first: the tap handler may close the menu, which deletes this widget.
  const Item item = _items.at(index);
  const Options options = _options;
  // Captures copies, so an action that finishes long after the menu has closed can still report
  // its host and item.
  const Item::Callback finish = [options, item] {
    if (options.onFinish) options.onFinish(options.host, item);
  };
  // Cancel is an empty function rather than a null one, so actions can call it unchecked.
  if (item.action) item.action(finish, [] {});
  // Uses the local copies, because the action above may already have deleted this widget.
  if (options.onTap) options.onTap(item);
}

void DeviceListHostSecondtapMenusWidget::paintEvent(QPaintEvent*) { paintHostMenuBox(this); }
