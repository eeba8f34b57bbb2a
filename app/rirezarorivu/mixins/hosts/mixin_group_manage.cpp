#include "mixin_group_manage.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "edit_group_dialog_widget.h"
#include "global.h"
#include "group_error_tips.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "host_row_action_services.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "router_dialog.h"
#include "single_device_services.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<GroupManageUi>& installedUi() {
  static std::shared_ptr<GroupManageUi> ui;
  return ui;
}

const AppLocalizations& texts() {
  QWidget* context = Global::appContextOrNull();
  return context ? getLocalizations(context) : l10n();
}

std::optional<qint64> numberOf(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The one menu shown at a time.
QPointer<QFrame>& openMenu() {
  static QPointer<QFrame> menu;
  return menu;
}

}  // namespace

QString groupManageMenuText(GroupManageMenuType type, const AppLocalizations& t) {
  switch (type) {
    case GroupManageMenuType::add:
      return t.addGroup();
    case GroupManageMenuType::rename:
      return t.rename();
    case GroupManageMenuType::up:
      return t.up();
    case GroupManageMenuType::down:
      return t.down();
    case GroupManageMenuType::delete_:
      return t.delete_();
  }
  return {};
}

bool GroupManageUi::isPersonal() { return HostListServices::instance().isPersonalAccount(); }

void GroupManageUi::toast(const QString& text) {
  if (QWidget* context = Global::appContextOrNull()) PexaToast::showToast(context, text);
}

QCoro::Task<bool> GroupManageUi::confirmDelete(QWidget* context, QString title, QString body) {
  RouterDialog::ModalDialogOptions options;
  options.title = title;
  options.content = body;
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.sureText = texts().confirm();
  const QVariant answer = co_await RouterDialog::showModalDialog(context ? context : Global::appContextOrNull(), options);
  co_return answer.toBool();
}

void GroupManageUi::showEditDialog(QWidget* context,
                                   std::function<EditGroupDialogWidget*(std::function<void()> close)> make) {
  RouterDialog::DialogOptions options;
  options.barrierDismissible = false;
  options.name = u"editGroupDialog"_s;
  QCoro::Task<QVariant> shown = RouterDialog::showDialog(
      [make](QWidget* parent) -> QWidget* {
        // Closing pops the dialog page the widget sits on.
        auto holder = std::make_shared<QPointer<QWidget>>();
        EditGroupDialogWidget* dialog = make([holder] {
          if (*holder) PexaRouter::pop(*holder);
        });
        *holder = dialog;
        dialog->setParent(parent);
        return dialog;
      },
      context ? context : Global::appContextOrNull(), options);
  Q_UNUSED(shown);
}

void GroupManageUi::showMenu(QWidget* anchor, QPoint globalPosition, QStringList entries,
                             std::function<void(int)> chosen) {
  closeMenu();
  auto* menu = new QFrame(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint);
  menu->setObjectName(u"groupManageMenu"_s);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // A pop-up is a window of its own and does not take the look of the window it opens over: its
  // colours are the anchor's look's, named.
  const PexaThemeExtension& colors = vn::kit::theme(anchor);
  const auto css = [](const QColor& colour) {
    return u"rgba(%1,%2,%3,%4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF(), 0, 'f', 3);
  };
  menu->setStyleSheet(u"#groupManageMenu { background: %1; border: 1px solid %2; border-radius: 6px; }"
                      u" QPushButton { text-align: left; padding: 6px 16px; border: none; color: %3;"
                      u" background: transparent; } QPushButton:hover { background: %4; }"_s
                          .arg(css(colors.bg4), css(colors.border2), css(colors.text1), css(colors.fill2)));
  auto* layout = new QVBoxLayout(menu);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  for (int i = 0; i < entries.size(); ++i) {
    // A group's own "&" ("R&D") is text, not the mark of a keyboard shortcut.
    auto* row = new QPushButton(QString(entries.at(i)).replace(u'&', u"&&"_s), menu);
    row->setObjectName(u"groupManageMenuEntry"_s);
    row->setFlat(true);
    QObject::connect(row, &QPushButton::clicked, menu, [menu, chosen, i] {
      menu->close();
      if (chosen) chosen(i);
    });
    layout->addWidget(row);
  }
  menu->adjustSize();
  menu->move(globalPosition);
  openMenu() = menu;
  menu->show();
}

void GroupManageUi::closeMenu() {
  if (openMenu()) openMenu()->close();
}

GroupManageUi& GroupManageUi::instance() {
  static GroupManageUi defaults;
  return installedUi() ? *installedUi() : defaults;
}

void GroupManageUi::install(std::shared_ptr<GroupManageUi> ui) { installedUi() = std::move(ui); }

MixinGroupManage::MixinGroupManage(VNHostMgr& hostMgr) : _hostMgr(hostMgr) {}

MixinGroupManage::~MixinGroupManage() = default;

bool MixinGroupManage::isSupportGroupManage() const { return GroupManageUi::instance().isPersonal(); }

QList<GroupManageMenuType> MixinGroupManage::menuEntries(const std::shared_ptr<VNHostGroup>& group, bool isRoot,
                                                         const std::shared_ptr<VNHostGroup>& prevGroup,
                                                         const std::shared_ptr<VNHostGroup>& nextGroup) {
  if (isRoot) return {GroupManageMenuType::add};
  if (group && group->isNotGrouped()) return {};
  QList<GroupManageMenuType> entries{GroupManageMenuType::rename};
  if (prevGroup && !prevGroup->isNotGrouped()) entries << GroupManageMenuType::up;
  if (nextGroup) entries << GroupManageMenuType::down;
  entries << GroupManageMenuType::delete_;
  return entries;
}

void MixinGroupManage::toastError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& httpError) {
    const QString text = GroupErrorTips::getLocalErrorText(httpError, texts());
    if (!text.isEmpty()) GroupManageUi::instance().toast(text);
  } catch (...) {
    // Other failures show nothing.
  }
}

void MixinGroupManage::showGroupManageMenu(QPoint globalPosition, QWidget* anchor, std::shared_ptr<VNHostGroup> group,
                                           bool isRoot, std::shared_ptr<VNHostGroup> prevGroup,
                                           std::shared_ptr<VNHostGroup> nextGroup) {
  if (!isSupportGroupManage()) return;
  if (!isRoot && group && group->isNotGrouped()) return;
  const QList<GroupManageMenuType> entries = menuEntries(group, isRoot, prevGroup, nextGroup);
  if (entries.isEmpty()) return;
  QStringList names;
  for (GroupManageMenuType type : entries) names << groupManageMenuText(type, texts());
  const QPointer<QWidget> context(anchor);
  GroupManageUi::instance().showMenu(anchor, globalPosition - QPoint(0, 40), names,
                                     [this, entries, context, group, prevGroup, nextGroup](int index) {
                                       if (index < 0 || index >= entries.size()) return;
                                       runMenuEntry(entries.at(index), context, group, prevGroup, nextGroup);
                                     });
}

void MixinGroupManage::runMenuEntry(GroupManageMenuType type, QWidget* context,
                                    const std::shared_ptr<VNHostGroup>& group,
                                    const std::shared_ptr<VNHostGroup>& prevGroup,
                                    const std::shared_ptr<VNHostGroup>& nextGroup) {
  switch (type) {
    case GroupManageMenuType::add:
      addGroup(group, context);
      return;
    case GroupManageMenuType::rename:
      if (group) editGroup(group, context);
      return;
    case GroupManageMenuType::up:
      if (group && prevGroup) upGroup(group, prevGroup);
      return;
    case GroupManageMenuType::down:
      if (group && nextGroup) upGroup(group, nextGroup);
      return;
    case GroupManageMenuType::delete_:
      if (group) deleteGroup(group, context);
      return;
  }
}

void MixinGroupManage::addGroup(std::shared_ptr<VNHostGroup> parent, QWidget* ctx) {
  VNHostMgr* mgr = &_hostMgr;
  GroupManageUi::instance().showEditDialog(ctx, [this, parent, mgr](std::function<void()> close) {
    EditGroupDialogWidget::Actions actions;
    actions.close = close;
    actions.toast = [](const QString& text) { GroupManageUi::instance().toast(text); };
    actions.add = [this](const QString& name, qint64 parentTagId) { _addGroupItem(name, parentTagId); };
    return new EditGroupDialogWidget(false, parent, *mgr, actions);
  });
}

void MixinGroupManage::editGroup(std::shared_ptr<VNHostGroup> group, QWidget* ctx) {
  VNHostMgr* mgr = &_hostMgr;
  GroupManageUi::instance().showEditDialog(ctx, [this, group, mgr](std::function<void()> close) {
    EditGroupDialogWidget::Actions actions;
    actions.close = close;
    actions.toast = [](const QString& text) { GroupManageUi::instance().toast(text); };
    actions.rename = [this](const QString& tagId, const QString& name) { _modifyGroupName(tagId, name); };
    return new EditGroupDialogWidget(true, group, *mgr, actions);
  });
}

QCoro::Task<> MixinGroupManage::_addGroupItem(QString name, qint64 parentTagId) {
  std::exception_ptr failure;
  try {
    const auto added = co_await _hostMgr.addGroup(name, parentTagId);
    if (added) GroupManageUi::instance().toast(texts().addGroupSuccess());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) toastError(failure);
}

QCoro::Task<> MixinGroupManage::_modifyGroupName(QString tagId, QString name) {
  std::exception_ptr failure;
  try {
    const auto updated = co_await _hostMgr.updateGroup(tagId, name);
    if (updated) GroupManageUi::instance().toast(texts().updateGroupSuccess());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) toastError(failure);
}

QCoro::Task<> MixinGroupManage::deleteGroup(std::shared_ptr<VNHostGroup> group, QWidget* ctx) {
  if (!group) co_return;
  const QString tagId = group->tagId;
  const bool confirmed = co_await GroupManageUi::instance().confirmDelete(ctx, texts().deleteGroup(),
                                                                           texts().makesureDeleteGroup(group->name));
  if (!confirmed) co_return;
  std::exception_ptr failure;
  try {
    if (co_await _hostMgr.deleteGroup(tagId)) GroupManageUi::instance().toast(texts().deleteGroupSuccess());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) toastError(failure);
}

std::optional<QList<TagOrderItem>> MixinGroupManage::swapItems(const VNHostGroup& group, const VNHostGroup& other) {
  const std::optional<qint64> id = numberOf(group.tagId);
  const std::optional<qint64> otherId = numberOf(other.tagId);
  if (!id || !otherId) return std::nullopt;
  const qint64 place = group.orderId.value_or(*id);
  const qint64 otherPlace = other.orderId.value_or(*otherId);
  return QList<TagOrderItem>{{*id, otherPlace}, {*otherId, place}};
}

std::optional<QList<TagOrderItem>> MixinGroupManage::orderItems(const QList<std::shared_ptr<VNHostGroup>>& siblings) {
  QList<TagOrderItem> items;
  for (qsizetype i = 0; i < siblings.size(); ++i) {
    const std::optional<qint64> id = siblings.at(i) ? numberOf(siblings.at(i)->tagId) : std::nullopt;
    if (!id) return std::nullopt;
    items << TagOrderItem{*id, i + 2};
  }
  return items;
}

QCoro::Task<> MixinGroupManage::upGroup(std::shared_ptr<VNHostGroup> group, std::shared_ptr<VNHostGroup> other) {
  if (!group || !other) co_return;
  const std::optional<QList<TagOrderItem>> items = swapItems(*group, *other);
  if (!items) co_return;
  co_await orderGroups(*items);
}

QCoro::Task<bool> MixinGroupManage::orderGroups(QList<TagOrderItem> items) {
  std::exception_ptr failure;
  bool done = false;
  try {
    done = co_await _hostMgr.orderGroupsGroup(items);
    if (done) GroupManageUi::instance().toast(texts().operateSuccess());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) toastError(failure);
  co_return done;
}

QList<std::shared_ptr<VNHostGroup>> MixinGroupManage::moveTargets(HostManagerVm& vm) {
  QList<std::shared_ptr<VNHostGroup>> targets;
  if (const auto all = vm.findGroupItemModel(GroupItemType::all)) {
    for (const auto& group : all->childGroups) {
      if (group && !group->isNotGrouped()) targets << group;
    }
  }
  return targets;
}

void MixinGroupManage::moveHostToGroup(QWidget* context, std::shared_ptr<VNHost> host, bool openToLeft,
                                       QWidget* anchor, HostManagerVm& vm) {
  Q_UNUSED(context);
  QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, 0)) : QPoint();
  if (anchor) {
    const int x = openToLeft ? -(anchor->width() + 24) + 2 : anchor->width() + 8;
    // Beside the context menu, level with its top.
    at += QPoint(x, 0);
  }
  const QList<std::shared_ptr<VNHostGroup>> targets = moveTargets(vm);
  if (targets.isEmpty()) {
    GroupManageUi::instance().showMenu(anchor, at, {texts().noGroup() + u"  "_s + texts().clickAdd()},
                                       [this](int) { addGroup(nullptr, Global::appContextOrNull()); });
    return;
  }
  QStringList names;
  for (const auto& group : targets) names << group->name;
  GroupManageUi::instance().showMenu(anchor, at, names, [this, host, targets](int index) {
    if (index < 0 || index >= targets.size()) return;
    moveHostTo(host, targets.at(index));
  });
}

QCoro::Task<> MixinGroupManage::moveHostTo(std::shared_ptr<VNHost> host, std::shared_ptr<VNHostGroup> group) {
  if (!host || !group) co_return;
  const std::optional<qint64> remoteId = numberOf(host->remoteId());
  const std::optional<qint64> tagId = numberOf(group->tagId);
  if (!remoteId || !tagId) co_return;
  std::exception_ptr failure;
  try {
    const QList<qint64> tagIds{*tagId};
    co_await _hostMgr.remoteGroup(*remoteId, tagIds);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) toastError(failure);
}

namespace {

class GroupManageRowActions final : public HostRowActionServices {
 public:
  bool isSupportGroupManage() override { return GroupManageUi::instance().isPersonal(); }
  void moveHostToGroup(QWidget* context, std::shared_ptr<VNHost> host, bool openToLeft, QWidget* anchor) override {
    HostManagerVm* vm = hostManagerVm(context);
    if (vm == nullptr) return;
    static MixinGroupManage mixin(VNHostMgr::share());
    mixin.moveHostToGroup(context, std::move(host), openToLeft, anchor, *vm);
  }
  void closeGroupPopMenu() override { GroupManageUi::instance().closeMenu(); }
};

}  // namespace

void MixinGroupManage::installHooks() {
  HostRowActionServices::install(std::make_shared<GroupManageRowActions>());
  SingleDeviceServices::hooks().isSupportGroupManage = [] { return GroupManageUi::instance().isPersonal(); };
  SingleDeviceServices::hooks().addGroup = [](QWidget* context) {
    static MixinGroupManage mixin(VNHostMgr::share());
    mixin.addGroup(nullptr, context);
  };
}
