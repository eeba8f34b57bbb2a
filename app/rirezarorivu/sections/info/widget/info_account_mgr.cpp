#include "info_account_mgr.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "account_mgr_model.h"
#include "app_localizations.h"
#include "asset_paths.h"
#include "change_account_state_notifier.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "service_icon.h"
#include "stack_page/pexa_page_header.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_account_view_model_extension.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QColor kLogoutColor{0xDD, 0x3A, 0x5F};
constexpr int kLogoutGlyph = 58967;

QLabel* picture(QWidget* parent, const QString& asset) {
  auto* label = new QLabel(parent);
  label->setFixedSize(16, 16);
  label->setScaledContents(true);
  label->setPixmap(QPixmap(vn::platform::assetPath(asset)));
  return label;
}

QLabel* text(QWidget* parent, const QString& value, int pixelSize, int weight, const QColor& color) {
  auto* label = new QLabel(value, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

AccountMgrServices AccountMgrWidget::defaultServices() {
  AccountMgrServices services;
  services.loadHistoryAccounts = [] { return AccountMgrModel::loadHistoryAccounts(); };
  services.removeHistoryAccount = [](std::shared_ptr<VNAccount> account) {
    return AccountMgrModel::removeHistoryAccount(std::move(account));
  };
  services.changeAccount = [](std::shared_ptr<VNAccount> account) { AccountMgrModel::changeAccount(std::move(account)); };
  services.accountSwitched = [] {
    if (auto* notifier = ProviderScope::maybeRead<ChangeAccountStateNotifier>()) notifier->accountMgrInfoModify(true);
  };
  services.logout = [] {
    [](std::shared_ptr<VNAccountMgr> manager) -> QCoro::Task<> {
      QCoro::Task<> leaving = manager->logout();
      co_await std::move(leaving);
    }(VNAccountMgr::shared());
  };
  return services;
}

QString AccountMgrWidget::serviceLine(const VNAccount& account) {
  return VNAccountViewModelExtension::serviceNameStr(account) + u' ' +
         VNAccountViewModelExtension::serviceExpireDateStr(account);
}

QString AccountMgrWidget::accountLabel(const VNAccount& account) {
  return account.userAccount().value_or(account.name());
}

AccountMgrWidget::AccountMgrWidget(bool isPortrait, std::function<void()> onBack, QWidget* parent,
                                   AccountMgrServices services)
    : QWidget(parent), _isPortrait(isPortrait), _onBack(std::move(onBack)), _services(std::move(services)) {
  setFixedWidth(320);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 16, 0, 16);
  outer->setSpacing(0);
  _column = outer;
  rebuild();
  auto loading = loadHistoryList();
  Q_UNUSED(loading);
}

AccountMgrWidget::~AccountMgrWidget() = default;

QCoro::Task<> AccountMgrWidget::loadHistoryList() {
  const QPointer<AccountMgrWidget> self(this);
  QList<std::shared_ptr<VNAccount>> accounts;
  if (_services.loadHistoryAccounts) {
    auto loading = _services.loadHistoryAccounts();
    accounts = co_await std::move(loading);
  }
  if (!self) co_return;
  _accounts = std::move(accounts);
  rebuild();
  Q_EMIT listLoaded();
}

void AccountMgrWidget::changeAccount(const std::shared_ptr<VNAccount>& account) {
  if (!account || VNAccountViewModelExtension::isCurrentAccount(*account)) return;
  if (_services.changeAccount) _services.changeAccount(account);
  if (_services.accountSwitched) _services.accountSwitched();
}

QCoro::Task<> AccountMgrWidget::onDeleteHistory(std::shared_ptr<VNAccount> account) {
  const QPointer<AccountMgrWidget> self(this);
  bool removed = false;
  if (_services.removeHistoryAccount) {
    auto removing = _services.removeHistoryAccount(std::move(account));
    removed = co_await std::move(removing);
  }
  if (!self || !removed) co_return;
  auto reloading = loadHistoryList();
  co_await std::move(reloading);
}

void AccountMgrWidget::onEditHistory() {
  _editMode = !_editMode;
  rebuild();
}

void AccountMgrWidget::loginOut() {
  if (_services.logout) _services.logout();
}

void AccountMgrWidget::rebuild() {
  while (QLayoutItem* item = _column->takeAt(0)) {
    // Hidden at once: the taps that rebuild run inside the old widgets' own events.
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _rows.clear();
  _deletes.clear();
  _selects.clear();
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);

  auto* headerBox = new QWidget(this);
  auto* headerRow = new QHBoxLayout(headerBox);
  headerRow->setContentsMargins(16, 0, 16, 0);
  _edit = nullptr;
  QWidget* trailing = nullptr;
  if (_accounts.size() > 1) {
    _edit = text(headerBox, _editMode ? texts.finish() : texts.edit(), 14, QFont::DemiBold, colors.text1);
    _edit->setCursor(Qt::PointingHandCursor);
    _edit->installEventFilter(this);
    trailing = _edit;
  }
  _header = new PexaPageHeader({.title = texts.account(), .isHandset = false, .showBack = !_isPortrait,
                                .onBack = _onBack, .trailing = trailing},
                               headerBox);
  headerRow->addWidget(_header);
  _column->addWidget(headerBox);
  _column->addSpacing(16);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(_list);
  rows->setContentsMargins(16, 0, 16, 0);
  rows->setSpacing(0);
  for (const std::shared_ptr<VNAccount>& account : _accounts) {
    auto* row = new QWidget(_list);
    row->setFixedHeight(60);
    row->setCursor(Qt::PointingHandCursor);
    row->installEventFilter(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(new ServiceIcon({.icon = account->serviceIcon(), .onTap = {}, .cursor = Qt::PointingHandCursor}, row));
    line->addSpacing(16);
    auto* names = new QVBoxLayout;
    names->setSpacing(8);
    names->addStretch(1);
    names->addWidget(text(row, accountLabel(*account), 14, QFont::DemiBold, colors.text1));
    names->addWidget(text(row, serviceLine(*account), 12, QFont::Normal, colors.text2));
    names->addStretch(1);
    line->addLayout(names, 1);
    const bool current = VNAccountViewModelExtension::isCurrentAccount(*account);
    QWidget* select = nullptr;
    QWidget* remove = nullptr;
    if (current) {
      line->addSpacing(16);
      select = picture(row, u"assets/images/icon_select.png"_s);
      line->addWidget(select);
    } else if (_editMode) {
      line->addSpacing(16);
      remove = picture(row, u"assets/images/icon_delete.png"_s);
      remove->setCursor(Qt::PointingHandCursor);
      remove->installEventFilter(this);
      line->addWidget(remove);
    }
    _rows << row;
    _selects << select;
    _deletes << remove;
    rows->addWidget(row);
  }
  _logout = new QWidget(_list);
  _logout->setFixedHeight(60);
  _logout->setCursor(Qt::PointingHandCursor);
  _logout->installEventFilter(this);
  auto* logoutRow = new QHBoxLayout(_logout);
  logoutRow->setContentsMargins(0, 0, 0, 0);
  logoutRow->setSpacing(8);
  logoutRow->addStretch(1);
  logoutRow->addWidget(new GlyphIcon({.icon = PexaIconData(kLogoutGlyph), .size = 16, .color = kLogoutColor, .themeColor = {}}, _logout));
  logoutRow->addWidget(text(_logout, texts.exitAccount(), 14, QFont::Normal, kLogoutColor));
  logoutRow->addStretch(1);
  rows->addWidget(_logout);
  rows->addStretch(1);
  scroll->setWidget(_list);
  _column->addWidget(scroll, 1);
  update();
}

QWidget* AccountMgrWidget::rowOf(qsizetype index) const { return index < _rows.size() ? _rows.at(index) : nullptr; }
QWidget* AccountMgrWidget::deleteControlOf(qsizetype index) const {
  return index < _deletes.size() ? _deletes.at(index) : nullptr;
}
QWidget* AccountMgrWidget::selectMarkOf(qsizetype index) const {
  return index < _selects.size() ? _selects.at(index) : nullptr;
}

bool AccountMgrWidget::eventFilter(QObject* watched, QEvent* event) {
  // A label passes presses on to its row; the control taps must keep theirs, so that the release
  // comes back to them (a remove tap must not also switch accounts).
  auto* target = static_cast<QWidget*>(watched);
  const bool control = target == _edit || target == _logout || _deletes.contains(target) || _rows.contains(target);
  if (control && event->type() == QEvent::MouseButtonPress) return true;
  if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QWidget::eventFilter(watched, event);
  }
  if (watched == _edit) {
    onEditHistory();
    return true;
  }
  if (watched == _logout) {
    loginOut();
    return true;
  }
  if (const qsizetype remove = _deletes.indexOf(static_cast<QWidget*>(watched)); remove >= 0) {
    auto removing = onDeleteHistory(_accounts.at(remove));
    Q_UNUSED(removing);
    // The removal does not also switch to the account.
    return true;
  }
  if (const qsizetype row = _rows.indexOf(static_cast<QWidget*>(watched)); row >= 0) {
    changeAccount(_accounts.at(row));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AccountMgrWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).bg1);
  painter.drawRoundedRect(rect().adjusted(0, 8, 0, -8), 8, 8);
}
