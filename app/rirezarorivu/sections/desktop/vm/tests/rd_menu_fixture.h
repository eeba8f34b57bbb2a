/*
 * Sets up menu tests whose view model runs against a recorder, so a tap can be judged by the
 * operation names and arguments it produced. SetUp installs the recorder through
 * RdMenuOperations::install, and hostVm then connects a host, starts the view model and empties
 * the main logs before handing it over. Tests build entries with tapped, feed them to the view
 * model and read the recorder. They steer it beforehand through answers and confirmAnswer. The
 * lookup helpers walk the finished menu tree instead.
 */
#pragma once

#include <QtCore/QRegularExpression>

#include <functional>

#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "rd_menu_operations.h"
#include "vm_fixture.h"

namespace vn::test {

// The menu operations of the later subsystems, recorded by name and arguments.
class RecordingMenuOperations final : public RdMenuOperations {
 public:
  // A QCoro task starts eagerly and nothing here suspends, so the call is already in the list when
  // run returns and tests can check it right after a tap.
  QCoro::Task<QVariant> run(RemoteDesktopVM& viewModel, QString name, QVariantList arguments) override {
    calls.append({name, arguments});
    // As the recording's owner does: stopping clears the flag at once.
    if (name == QStringLiteral("closeRecord")) viewModel.isRecording = false;
    const QVariant answer = answers.value(name);
    co_return answer;
  }
  QStringList names() const {
    QStringList list;
    for (const auto& [name, arguments] : calls) list << name;
    return list;
  }
  // Searches backwards, so after several calls of one name the latest arguments win. An empty list
  // means either no such call or a call without arguments; names() tells the two apart.
  QVariantList argsOf(const QString& name) const {
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
      if (it->first == name) return it->second;
    }
    return {};
  }
  // Question and widget are appended together, so equal indexes in the two lists belong to one
  // question.
  QCoro::Task<bool> confirm(QWidget* where, RdMenuConfirmation confirmation) override {
    confirmations.append(confirmation);
    confirmedOver.append(where);
    const bool answer = confirmAnswer;
    co_return answer;
  }
  QList<std::pair<QString, QVariantList>> calls;
  QHash<QString, QVariant> answers;
  QList<RdMenuConfirmation> confirmations;
  QList<QWidget*> confirmedOver;
  // Declining is the default, so a test has to opt in before a confirmed operation can run.
  bool confirmAnswer = false;
};

class MenuTest : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    // Pins the language, because the tests compare against fixed English texts.
    english = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"));
    operations = std::make_shared<RecordingMenuOperations>();
    RdMenuOperations::install(operations);
  }
  void TearDown() override {
    // Uninstalled before the base tears down, while the English scope is kept until after it.
    RdMenuOperations::install(nullptr);
    VmTest::TearDown();
    english.reset();
  }

  // A started view model over a connected host of the given platform ("windows", "macos", ...).
  std::shared_ptr<RemoteDesktopVM> hostVm(const QString& id, const QString& platform,
                                          std::shared_ptr<VNHost> host = nullptr) {
    auto connector = connectDesktop(id, std::move(host));
    // The platform has to be in place before makeVm, since the view model starts over this host.
    connector->host()->expressInfo->osInfo = QCborMap{{QStringLiteral("platform"), platform}};
    auto vm = makeVm(id);
    vm->enableControl = true;
    // The start-up's own delayed rebuilds run out first.
    clock->advance(10000);
    vmServices->menuBuilds = 0;
    vmServices->events.clear();
    vmServices->toasts.clear();
    operations->calls.clear();
    return vm;
  }

  // With owned false the tests get a partner session of another account, which several taps
  // refuse.
  static std::shared_ptr<VNHost> fastCodeHost(const QString& id, bool owned, const QString& platform = QStringLiteral("windows")) {
    auto host = makeHost(id);
    host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(QStringLiteral("123456789"), QCborMap{});
    RemoteAddrInfo address;
    address.remote = HostStateInfo::fromRecentFastCodeJson(
        QString(), QCborMap{{QStringLiteral("osname"), QCborMap{{QStringLiteral("platform"), platform}}}});
    address.remote->ownedFastcode = owned;
    host->remoteAddrInfo = address;
    return host;
  }

  // The first entry of the tree (depth first through sub-lists, sections and button rows) that
  // `match` accepts.
  static std::shared_ptr<BubbleMenuItemModel> find(const BubbleMenuItemList& list,
                                                   const std::function<bool(const BubbleMenuItemModel&)>& match) {
    for (const auto& item : list) {
      if (match(*item)) return item;
      // An entry is tested before its children, and sub-lists come before collapsed ones and
      // button rows. Entries are dereferenced unchecked, so the lists must hold no null pointers.
      for (const BubbleMenuItemList* children : {&item->subList, &item->collapsedList, &item->labelList}) {
        if (auto found = find(*children, match)) return found;
      }
    }
    return nullptr;
  }
  static std::shared_ptr<BubbleMenuItemModel> byTap(const BubbleMenuItemList& list, BubbleMenuTapType tap) {
    return find(list, [tap](const BubbleMenuItemModel& item) { return item.tapType == tap; });
  }
  static std::shared_ptr<BubbleMenuItemModel> byId(const BubbleMenuItemList& list, int id) {
    return find(list, [id](const BubbleMenuItemModel& item) { return item.id == id; });
  }
  static QString title(const BubbleMenuItemModel& item) { return item.titleDisplay(::l10n()).value_or(QString()); }
  static QStringList labels(const QList<BubbleMenuGroupModel>& list) {
    QStringList texts;
    // An option without a label adds an empty string, so positions in the result match those in
    // the list.
    for (const auto& option : list) texts << option.labelDisplay(::l10n()).value_or(QString());
    return texts;
  }

  // A tapped entry of the given kind and value.
  static std::shared_ptr<BubbleMenuItemModel> tapped(BubbleMenuTapType tap, QVariant value = {},
                                                     std::optional<BubbleMenuType> type = std::nullopt) {
    auto item = std::make_shared<BubbleMenuItemModel>();
    item->tapType = tap;
    item->value = std::move(value);
    item->type = type;
    return item;
  }

  std::shared_ptr<RecordingMenuOperations> operations;
  std::unique_ptr<LocalizationScope> english;
};

}  // namespace vn::test
