#include "fnc_mapping_setting_dialog.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "fnc_rpc_result.h"
#include "fnc_view_model.h"
#include "global.h"
#include "install_settings.h"
#include "integrat_plugin_auth_guard.h"
#include "l10n.h"
#include "pexa_plugin_integration_error_helper.h"
#include "pexa_product_parts.h"
#include "pexa_router.h"
#include "port_forward_utils.h"
#include "router_dialog.h"
#include "switch/pexa_switch.h"
#include "time_source.h"
#include "track_log.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kFncProductOff = 0x8FEA012;
constexpr qint64 kNestedNoTip = 0x4012001;
constexpr qint64 kNestedRealName = 0x4012004;
// Column widths of the header and the entries.
constexpr int kColName = 150;
constexpr int kColProtocol = 118;
constexpr int kColAddr = 170;
constexpr int kColPort = 118;
constexpr int kColSwitch = 130;
constexpr int kColOperate = 50;
constexpr int kFieldHeight = 32;

const QString kEditable =
    u"QLineEdit { border: 1px solid #E5E6EB; border-radius: 4px; padding: 0 8px; background: white; color: #1D2129; "
    "font-size: 13px; } QLineEdit:focus { border-color: #165DFF; }"_s;
const QString kEditableError =
    u"QLineEdit { border: 1px solid #E5E6EB; border-radius: 4px; padding: 0 8px; background: white; color: #1D2129; "
    "font-size: 13px; } QLineEdit:focus { border-color: #F53F3F; }"_s;
const QString kLocked =
    u"QLineEdit { border: 1px solid #F2F3F5; border-radius: 4px; padding: 0 8px; background: #F2F3F5; color: #86909C; "
    "font-size: 13px; }"_s;

// A JSON object text whose members keep the given order.
QString fncOrderedJson(const QList<std::pair<QString, QJsonValue>>& members) {
  QString text = u"{"_s;
  for (qsizetype i = 0; i < members.size(); ++i) {
    if (i > 0) text += u","_s;
    const QJsonDocument key(QJsonArray{members[i].first});
    const QJsonDocument value(QJsonArray{members[i].second});
    // Each piece written as a one-element array, its brackets taken off.
    const QString k = QString::fromUtf8(key.toJson(QJsonDocument::Compact));
    const QString v = QString::fromUtf8(value.toJson(QJsonDocument::Compact));
    text += k.mid(1, k.size() - 2) + u":"_s + v.mid(1, v.size() - 2);
  }
  return text + u"}"_s;
}

QString fncBool(bool value) { return value ? u"true"_s : u"false"_s; }

bool fncRowHasError(const FncMappingItem& row) {
  return row.nameError || row.protocolError || row.intranetAddrError || row.portError;
}

bool fncRowEditable(const FncMappingItem& row) { return row.newAdd || !row.enabled; }

bool fncProtocolMenuAvailable(const FncMappingItem& row) {
  return row.newAdd || (!row.enabled && row.id.isEmpty() && row.publicAddr.isEmpty());
}

FncMappingSettingServices fncDialogDefaults(FncMappingSettingServices s) {
  if (!s.executeWithAuth) s.executeWithAuth = &IntegratPluginAuthGuard::executeWithAuth;
  if (!s.track) {
    s.track = [](const QString& value) {
      TrackLog::Event event;
      event.clientPage = u"导航_设备"_s;
      event.action = u"设备列表_杏仓映射"_s;
      event.value = value;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!s.confirmProductClose) s.confirmProductClose = &fncMappingCloseConfirmDialog;
  if (!s.confirmDelete) {
    s.confirmDelete = [](const QWidget* context) -> QCoro::Task<bool> {
      const AppLocalizations& t = l10n();
      pexa_parts::AlertAsk ask{t.delete_(), t.confirmDeleterFncmapping(), t.cancel(), t.delete_()};
      const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
      co_return answer.value_or(false);
    };
  }
  if (!s.confirmQuit) {
    s.confirmQuit = [](const QWidget* context) -> QCoro::Task<bool> {
      const AppLocalizations& t = l10n();
      pexa_parts::AlertAsk ask{t.fncMappingQuitDialogTitle(), t.fncMappingQuitDialogContent(), t.cancel(),
                               t.fncMappingQuitDialogConfirmClose()};
      const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
      co_return answer.value_or(false);
    };
  }
  if (!s.realNameDialog) s.realNameDialog = &FncRealNameDialog::show;
  if (!s.openVerifyPage) s.openVerifyPage = &FncRealNameDialog::openVerifyPage;
  if (!s.rootContext) s.rootContext = [] { return Global::appContextOrNull(); };
  if (!s.close) s.close = [](QWidget* dialog, std::optional<bool>) { PexaRouter::pop(dialog); };
  if (s.viewModel == nullptr) s.viewModel = &FncViewModel::share();
  return s;
}

QLabel* fncHeaderLabel(const QString& text, int width, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFixedWidth(width);
  label->setStyleSheet(u"color: #4E5969; font-size: 13px; font-weight: 600;"_s);
  return label;
}

}  // namespace

FncMappingEnableWidget::FncMappingEnableWidget(const FncMappingItem& item, std::function<void(bool)> onChanged,
                                               QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaSwitch::Options options;
  options.enabled = item.enabled;
  options.sizeType = PexaSwitchSizeType::small;
  options.onChanged = std::move(onChanged);
  _switch = new PexaSwitch(std::move(options), this);
  layout->addWidget(_switch, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

QString FncRealNameDialog::verifyPageAddress() {
  return vn::platform::installSetting(u"partner_products"_s, u"real_name_verify_link"_s);
}

void FncRealNameDialog::openVerifyPage(QWidget*) {
  const QUrl url(verifyPageAddress());
  VnLogger::info(u"[fnc_real_name_dialog] [onVerify] open "_s + url.toString());
  [[maybe_unused]] QCoro::Task<> opening = PexaUrlLauncher::openBrowser(url);
}

QCoro::Task<> FncRealNameDialog::show(const QWidget* context, std::function<void(QWidget* context)> onVerify) {
  const AppLocalizations& t = l10n();
  pexa_parts::AlertAsk ask{t.fncRealNameTitle(), t.fncRealNameDesc(), t.cancel(), t.fncMappingAuth()};
  const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
  if (answer.value_or(false) && onVerify) {
    // After the next frame, while the app's navigator is still there.
    co_await vn::toolkit::sleepFor(0);
    if (QWidget* root = Global::appContextOrNull()) onVerify(root);
  }
}

QCoro::Task<bool> fncMappingCloseConfirmDialog(const QWidget* context) {
  const AppLocalizations& t = l10n();
  pexa_parts::AlertAsk ask{t.fncMappingCloseTitle(), t.fncMappingCloseTips(), t.cancel(), t.confirmCloseQflNetwork()};
  ask.showCloseButton = false;
  const std::optional<bool> answer = co_await pexa_parts::askAlert(context, std::move(ask));
  co_return answer.value_or(false);
}

FncMappingSettingDialog::FncMappingSettingDialog(QString hostName, QString remoteId, FncMappingSettingServices services,
                                                 QWidget* parent)
    : QWidget(parent),
      _hostName(std::move(hostName)),
      _remoteId(std::move(remoteId)),
      _services(fncDialogDefaults(std::move(services))) {
  setObjectName(u"FncMappingSettingDialog"_s);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(u"#FncMappingSettingDialog { background: white; border-radius: 8px; }"_s);
  setFixedSize(kWidth, kHeight);
  _rows = {FncMappingItem::empty()};
  const AppLocalizations& t = l10n();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 18, 24, 20);
  column->setSpacing(14);

  auto* titleBar = new QHBoxLayout();
  _title = new QLabel(this);
  _title->setObjectName(u"fncTitle"_s);
  _title->setStyleSheet(u"font-size: 16px; font-weight: 700; color: #1D2129;"_s);
  titleBar->addWidget(_title);
  _badge = new QLabel(this);
  _badge->setObjectName(u"fncRealNameBadge"_s);
  _badge->setStyleSheet(
      u"background: #FFECE8; color: #F53F3F; border-radius: 4px; padding: 1px 6px; font-size: 12px;"_s);
  titleBar->addWidget(_badge);
  titleBar->addStretch(1);
  _closeButton = new pexa_parts::Glyph(pexa_parts::Glyph::Kind::close, 22, u"fncClose"_s, this);
  _closeButton->onTap = [this] { [[maybe_unused]] QCoro::Task<> closing = handleClose(); };
  titleBar->addWidget(_closeButton);
  column->addLayout(titleBar);

  _productRow = new QWidget(this);
  auto* productLayout = new QHBoxLayout(_productRow);
  productLayout->setContentsMargins(0, 0, 0, 0);
  productLayout->setSpacing(12);
  auto* productLabel = new QLabel(t.openFncMapping(), _productRow);
  productLabel->setStyleSheet(u"font-size: 14px; color: #1D2129;"_s);
  productLayout->addWidget(productLabel);
  productLayout->addStretch(1);
  column->addWidget(_productRow);

  _card = new QWidget(this);
  _card->setObjectName(u"fncTableCard"_s);
  _card->setAttribute(Qt::WA_StyledBackground);
  _card->setStyleSheet(u"#fncTableCard { border: 1px solid #E5E6EB; border-radius: 6px; background: white; }"_s);
  _cardLayout = new QVBoxLayout(_card);
  _cardLayout->setContentsMargins(12, 10, 12, 10);
  _cardLayout->setSpacing(6);
  auto* header = new QHBoxLayout();
  header->setSpacing(10);
  header->addWidget(fncHeaderLabel(t.mappingName(), kColName, _card));
  header->addWidget(fncHeaderLabel(t.mappingProtocol(), kColProtocol, _card));
  header->addWidget(fncHeaderLabel(t.intranetAddress(), kColAddr, _card));
  header->addWidget(fncHeaderLabel(t.internalPort(), kColPort, _card));
  header->addWidget(fncHeaderLabel(t.enable(), kColSwitch, _card));
  header->addWidget(fncHeaderLabel(t.operate(), kColOperate, _card));
  header->addStretch(1);
  _cardLayout->addLayout(header);

  _busyLine = new QWidget(_card);
  _busyLine->setObjectName(u"fncBusyLine"_s);
  auto* busyLayout = new QHBoxLayout(_busyLine);
  busyLayout->addStretch(1);
  busyLayout->addWidget(new pexa_parts::Spinner(18, _busyLine));
  auto* busyText = new QLabel(t.openFncMappingTips(), _busyLine);
  busyText->setStyleSheet(u"color: #4E5969; font-size: 13px;"_s);
  busyLayout->addWidget(busyText);
  busyLayout->addStretch(1);
  _cardLayout->addWidget(_busyLine);

  _ruleArea = new QWidget(_card);
  _ruleArea->setObjectName(u"fncRuleArea"_s);
  auto* ruleLayout = new QVBoxLayout(_ruleArea);
  ruleLayout->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea(_ruleArea);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rowsHolder = new QWidget(_scroll);
  _rowsHolder->setObjectName(u"fncRows"_s);
  _rowsHolder->setAttribute(Qt::WA_StyledBackground);
  _rowsHolder->setStyleSheet(u"#fncRows { background: white; }"_s);
  _scroll->viewport()->setStyleSheet(u"background: white;"_s);
  _rowsLayout = new QVBoxLayout(_rowsHolder);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(0);
  _scroll->setWidget(_rowsHolder);
  ruleLayout->addWidget(_scroll, 1);
  auto* bottom = new QHBoxLayout();
  PexaButtonOptions add;
  add.text = t.addMapping();
  add.type = BtnType::border;
  add.size = BtnSize::small;
  add.height = 32;
  add.textColor = QColor::fromRgb(0x1D, 0x21, 0x29);
  add.prefix = new pexa_parts::Glyph(pexa_parts::Glyph::Kind::plus, 14, u"fncAddGlyph"_s);
  add.onTap = [this] { addRule(); };
  _addButton = new PexaButton(std::move(add), _ruleArea);
  _addButton->setObjectName(u"fncAddMapping"_s);
  _addButton->setAccessibleName(t.addMapping());
  bottom->addWidget(_addButton);
  bottom->addStretch(1);
  PexaButtonOptions applyOptions;
  applyOptions.text = t.apply();
  applyOptions.size = BtnSize::small;
  applyOptions.height = 32;
  applyOptions.width = 88;
  applyOptions.onTap = [this] { apply(); };
  _applyButton = new PexaButton(std::move(applyOptions), _ruleArea);
  _applyButton->setObjectName(u"fncApply"_s);
  _applyButton->setAccessibleName(t.apply());
  bottom->addWidget(_applyButton);
  ruleLayout->addLayout(bottom);
  _cardLayout->addWidget(_ruleArea, 1);
  _cardLayout->addStretch(0);
  column->addWidget(_card, 1);

  _tipBox = new QWidget(this);
  _tipBox->setObjectName(u"fncTip"_s);
  _tipBox->setAttribute(Qt::WA_StyledBackground);
  _tipBox->setStyleSheet(
      u"#fncTip { background: #FFECE8; border: 1px solid #FBACA3; border-radius: 6px; }"_s);
  auto* tipLayout = new QHBoxLayout(_tipBox);
  tipLayout->setContentsMargins(12, 8, 14, 8);
  tipLayout->setSpacing(8);
  tipLayout->addWidget(new pexa_parts::Glyph(pexa_parts::Glyph::Kind::error, 16, u"fncTipIcon"_s, _tipBox));
  _tipLabel = new QLabel(_tipBox);
  _tipLabel->setObjectName(u"fncTipText"_s);
  _tipLabel->setStyleSheet(u"color: #1D2129; font-size: 13px;"_s);
  tipLayout->addWidget(_tipLabel);
  _tipBox->hide();

  refreshHeader();
  rebuildTable();
  [[maybe_unused]] QCoro::Task<> listing = _listFncMappingRules();
}

FncMappingSettingDialog::~FncMappingSettingDialog() {
  _closed = true;
  _rows.clear();
}

QString FncMappingSettingDialog::titleText() const {
  return l10n().fncMappingSetting() + u"（"_s + _hostName + u"）"_s;
}

QString FncMappingSettingDialog::badgeText() const {
  if (!_needsRealName) return {};
  return _realNameLocked ? l10n().fncMappingLocked() : l10n().fncMappingUnverifed();
}

QWidget* FncMappingSettingDialog::rowWidget(int index) const {
  return index >= 0 && index < _rowWidgets.size() ? _rowWidgets[index] : nullptr;
}

QLineEdit* FncMappingSettingDialog::editor(int row, const QString& name) const {
  QWidget* widget = rowWidget(row);
  return widget != nullptr ? widget->findChild<QLineEdit*>(name) : nullptr;
}

void FncMappingSettingDialog::refreshHeader() {
  _title->setText(titleText());
  const QString badge = badgeText();
  _badge->setText(badge);
  _badge->setVisible(!badge.isEmpty());
  // The product switch is made anew so that it shows the state without animating a tap.
  if (_productSwitch != nullptr) {
    _productSwitch->hide();
    _productSwitch->deleteLater();
  }
  FncMappingItem product = FncMappingItem::empty();
  product.enabled = _productEnabled;
  _productSwitch = new FncMappingEnableWidget(
      product, [this](bool value) { [[maybe_unused]] QCoro::Task<> switching = _onEnableFncMappingChanged(value); },
      _productRow);
  _productSwitch->setObjectName(u"fncProductSwitch"_s);
  static_cast<QHBoxLayout*>(_productRow->layout())->insertWidget(1, _productSwitch);
}

void FncMappingSettingDialog::refreshApply() {
  PexaButtonOptions options = _applyButton->options();
  options.disabled = !_hasChanges;
  _applyButton->setOptions(std::move(options));
}

void FncMappingSettingDialog::rebuildTable() {
  _busyLine->setVisible(_switchBusy);
  _ruleArea->setVisible(!_switchBusy && _productEnabled);
  refreshApply();
  rebuildRows();
}

void FncMappingSettingDialog::rebuildRows() {
  for (QWidget* widget : std::as_const(_rowWidgets)) {
    widget->hide();
    widget->deleteLater();
  }
  _rowWidgets.clear();
  while (QLayoutItem* item = _rowsLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const auto divider = [this] {
    auto* line = new QWidget(_rowsHolder);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(u"background: #E5E6EB;"_s);
    return line;
  };
  _rowsLayout->addWidget(divider());
  for (int i = 0; i < _rows.size(); ++i) {
    QWidget* row = buildRow(i, _rowsHolder);
    _rowWidgets.append(row);
    _rowsLayout->addWidget(row);
    _rowsLayout->addWidget(divider());
  }
  _rowsLayout->addStretch(1);
}

QWidget* FncMappingSettingDialog::buildRow(int index, QWidget* parent) {
  const AppLocalizations& t = l10n();
  const FncMappingItem& row = _rows[index];
  const bool editable = fncRowEditable(row);
  auto* widget = new QWidget(parent);
  widget->setObjectName(u"fncRow%1"_s.arg(index));
  auto* lines = new QVBoxLayout(widget);
  lines->setContentsMargins(0, 8, 0, 8);
  lines->setSpacing(6);
  auto* line = new QHBoxLayout();
  line->setSpacing(10);
  const auto cell = [widget, line](int width) {
    auto* box = new QVBoxLayout();
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget(widget);
    holder->setFixedWidth(width);
    holder->setLayout(box);
    line->addWidget(holder, 0, Qt::AlignTop);
    return std::pair<QWidget*, QVBoxLayout*>(holder, box);
  };
  const auto field = [&](QWidget* holder, const QString& name, const QString& text, const QString& hint, int maxLength,
                         bool hasError) {
    auto* edit = new QLineEdit(holder);
    edit->setObjectName(name);
    edit->setFixedHeight(kFieldHeight);
    edit->setText(text);
    edit->setPlaceholderText(hint);
    edit->setMaxLength(maxLength);
    edit->setReadOnly(!editable);
    edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    edit->setStyleSheet(!editable ? kLocked : (hasError ? kEditableError : kEditable));
    return edit;
  };
  const auto addError = [](QVBoxLayout* box, QWidget* holder, const QString& name, const std::optional<QString>& text) {
    QWidget* error = pexa_parts::errorLine(text.value_or(QString()), name, holder);
    error->setVisible(text.has_value());
    box->addWidget(error);
  };

  auto [nameHolder, nameBox] = cell(kColName);
  QLineEdit* name = field(nameHolder, u"nameEditor"_s, row.nameText, t.pleaseInputMappingName(), 50,
                          row.nameError.has_value());
  nameBox->addWidget(name);
  addError(nameBox, nameHolder, u"nameError"_s, row.nameError);
  connect(name, &QLineEdit::textEdited, this, [this, index](const QString& text) {
    if (index >= _rows.size()) return;
    _rows[index].name = text;
    _rows[index].nameText = text;
    _hasChanges = true;
    refreshApply();
  });

  auto [protocolHolder, protocolBox] = cell(kColProtocol);
  const bool menu = fncProtocolMenuAvailable(row);
  auto* protocolRow = new QWidget(protocolHolder);
  auto* protocolLayout = new QHBoxLayout(protocolRow);
  protocolLayout->setContentsMargins(0, 0, 0, 0);
  QLineEdit* protocol = field(protocolRow, u"protocolField"_s, row.protocolText, t.fncMappingSelectProtocol(), 10,
                              row.protocolError.has_value());
  protocol->setReadOnly(true);
  protocol->setStyleSheet(menu ? (row.protocolError ? kEditableError : kEditable) : kLocked);
  protocolLayout->addWidget(protocol);
  if (menu) {
    protocol->setCursor(Qt::PointingHandCursor);
    auto* arrow = new QLabel(u"▾"_s, protocol);
    arrow->setObjectName(u"protocolArrow"_s);
    arrow->setStyleSheet(u"color: #86909C; font-size: 12px; background: transparent;"_s);
    arrow->setGeometry(kColProtocol - 22, 6, 16, 20);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    protocol->installEventFilter(this);
    protocol->setProperty("fncRow", index);
  }
  protocolBox->addWidget(protocolRow);
  addError(protocolBox, protocolHolder, u"protocolError"_s, row.protocolError);

  auto [addrHolder, addrBox] = cell(kColAddr);
  QLineEdit* domain = field(addrHolder, u"domainEditor"_s, row.domainText, t.pleaseInputIntranetAddr(), 50,
                            row.intranetAddrError.has_value());
  addrBox->addWidget(domain);
  addError(addrBox, addrHolder, u"intranetAddrError"_s, row.intranetAddrError);
  connect(domain, &QLineEdit::textEdited, this, [this, index](const QString& text) {
    if (index >= _rows.size()) return;
    FncMappingItem& r = _rows[index];
    r.domainText = text;
    r.localAddr = text + u":"_s + r.localPort();
    _hasChanges = true;
    refreshApply();
  });

  auto [portHolder, portBox] = cell(kColPort);
  QLineEdit* port = field(portHolder, u"portEditor"_s, row.portText, t.pleaseInputInternalPort(), 7,
                          row.portError.has_value());
  port->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,7}"_s), port));
  port->setInputMethodHints(Qt::ImhDigitsOnly);
  portBox->addWidget(port);
  addError(portBox, portHolder, u"portError"_s, row.portError);
  connect(port, &QLineEdit::textEdited, this, [this, index, widget, port](const QString& text) {
    if (index >= _rows.size()) return;
    FncMappingItem& r = _rows[index];
    r.portText = text;
    r.localAddr = r.localIp() + u":"_s + text;
    r.portError = PortForwardUtils::isValidPort(text) ? std::nullopt
                                                      : std::optional<QString>(l10n().pleaseEnterValidIpAndPort());
    _hasChanges = true;
    if (QWidget* error = widget->findChild<QWidget*>(u"portError"_s)) {
      if (auto* label = error->findChild<QLabel*>(u"portErrorText"_s)) label->setText(r.portError.value_or(QString()));
      error->setVisible(r.portError.has_value());
    }
    port->setStyleSheet(r.portError ? kEditableError : kEditable);
    refreshApply();
  });

  auto [switchHolder, switchBox] = cell(kColSwitch);
  auto* rowSwitch = new FncMappingEnableWidget(row, [this, index](bool value) { _updateStatus(index, value); },
                                               switchHolder);
  rowSwitch->setObjectName(u"rowSwitch"_s);
  rowSwitch->setFixedHeight(kFieldHeight);
  switchBox->addWidget(rowSwitch);
  if (row.status == u"error"_s && !row.enabled) {
    switchBox->addWidget(pexa_parts::errorLine(t.portMappingFailed(), u"portMappingFailed"_s, switchHolder));
  }

  auto [operateHolder, operateBox] = cell(kColOperate);
  PexaButtonOptions del;
  del.text = t.delete_();
  del.type = BtnType::noborder;
  del.size = BtnSize::small;
  del.height = kFieldHeight;
  del.width = kColOperate;
  del.padding = QMargins(0, 0, 0, 0);
  del.textColor = pexa_parts::errorColor();
  del.hoverTextColor = pexa_parts::errorColor();
  // The borderless type paints its label in `color`.
  del.color = pexa_parts::errorColor();
  del.onTap = [this, index] { [[maybe_unused]] QCoro::Task<> deleting = deleteRule(index); };
  auto* deleteButton = new PexaButton(std::move(del), operateHolder);
  deleteButton->setObjectName(u"deleteButton"_s);
  deleteButton->setAccessibleName(t.delete_());
  operateBox->addWidget(deleteButton);
  line->addStretch(1);
  lines->addLayout(line);

  if (row.enabled && !row.id.isEmpty()) {
    auto* publicRow = new QWidget(widget);
    publicRow->setObjectName(u"publicAddrRow"_s);
    auto* publicLayout = new QHBoxLayout(publicRow);
    publicLayout->setContentsMargins(0, 0, 0, 0);
    auto* publicField = new QLineEdit(publicRow);
    publicField->setObjectName(u"publicAddrField"_s);
    publicField->setReadOnly(true);
    publicField->setFocusPolicy(Qt::NoFocus);
    publicField->setText(row.publicAddrText);
    publicField->setFixedHeight(kFieldHeight);
    publicField->setFixedWidth(kColName + kColProtocol + kColAddr + kColPort + 30);
    publicField->setStyleSheet(kLocked + u" QLineEdit { padding-right: 30px; }"_s);
    auto* copy = new pexa_parts::Glyph(pexa_parts::Glyph::Kind::copy, 18, u"publicAddrCopy"_s, publicField);
    copy->setGeometry(publicField->width() - 26, 7, 18, 18);
    copy->onTap = [this, index] { copyPublicAddr(index); };
    publicLayout->addWidget(publicField);
    publicLayout->addStretch(1);
    lines->addWidget(publicRow);
  }
  return widget;
}

bool FncMappingSettingDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
      const QVariant index = field->property("fncRow");
      if (index.isValid()) {
        openProtocolMenu(index.toInt(), field);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FncMappingSettingDialog::openProtocolMenu(int row, QWidget* field) {
  if (row < 0 || row >= _rows.size() || !fncProtocolMenuAvailable(_rows[row])) return;
  auto* menu = new QMenu(this);
  menu->setObjectName(u"fncProtocolMenu"_s);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFixedWidth(field->width());
  for (const QString& shown : {u"HTTPS"_s, u"HTTP"_s, u"TCP"_s}) {
    QAction* action = menu->addAction(shown);
    action->setCheckable(true);
    action->setChecked(shown.toLower() == _rows[row].protocol.toLower());
    connect(action, &QAction::triggered, this, [this, row, shown] { chooseProtocol(row, shown); });
  }
  menu->popup(field->mapToGlobal(QPoint(0, field->height())));
}

void FncMappingSettingDialog::chooseProtocol(int row, const QString& shown) {
  if (row < 0 || row >= _rows.size()) return;
  _rows[row].protocolText = shown;
  _rows[row].protocol = shown.toLower();
  if (QLineEdit* field = editor(row, u"protocolField"_s)) field->setText(shown);
}

void FncMappingSettingDialog::copyPublicAddr(int row) {
  if (row < 0 || row >= _rows.size()) return;
  pexa_parts::copyWithToast(this, _rows[row].publicAddr);
}

void FncMappingSettingDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTip();
}

void FncMappingSettingDialog::placeTip() {
  _tipBox->adjustSize();
  _tipBox->move((width() - _tipBox->width()) / 2, 12);
  _tipBox->raise();
}

QCoro::Task<PluginExecuteResult> FncMappingSettingDialog::run(QString method, QString param) {
  const std::optional<QString> target = _remoteId.isEmpty() ? std::nullopt : std::optional<QString>(_remoteId);
  PluginExecuteResult result = co_await _services.executeWithAuth(method, param, target);
  co_return result;
}

QCoro::Task<> FncMappingSettingDialog::_listFncMappingRules() {
  QPointer<FncMappingSettingDialog> self(this);
  const QString method = u"fnc.mapping.list"_s;
  const QString param;
  const PluginExecuteResult result = co_await run(method, param);
  if (!self || _closed) co_return;
  const FncRpcResult* data = result.fnc();
  if (result.isSuccess) {
    if (data == nullptr || !data->success) {
      _productEnabled = false;
      _handleRpcNestedError(result);
      VnLogger::error(u"[fnc_mapping_widget] [_listFncMappingRules] RPC failed: "_s +
                      (data != nullptr ? data->message : u"null"_s));
      refreshHeader();
      rebuildTable();
      co_return;
    }
    _productEnabled = true;
    const std::optional<FncMappingListPayload> payload = data->fncMappingListPayload();
    if (!payload) {
      VnLogger::error(u"[fnc_mapping_widget] [_listFncMappingRules] Payload parsing failed"_s);
      refreshHeader();
      rebuildTable();
      co_return;
    }
    const FncRealNameStatus status = payload->realNameStatusEnum();
    _needsRealName = status == FncRealNameStatus::unRealNameWithinGracePeriod ||
                     status == FncRealNameStatus::unRealNameExceededGracePeriod;
    _realNameLocked = status == FncRealNameStatus::unRealNameExceededGracePeriod;
    _listedRules.clear();
    QList<FncMappingItem> rows;
    for (const FncMappingItem& item : payload->items) {
      const bool enabled = item.status == u"error"_s ? false : item.enabled;
      FncMappingItem listed(enabled, item.errMsg, item.id, item.localAddr, item.name, item.protocol.toUpper(),
                            item.publicAddr, item.status);
      _listedRules.append(listed);
      if (!item.errMsg.isEmpty()) listed.intranetAddrError = item.errMsg;
      rows.append(listed);
    }
    if (rows.isEmpty()) rows.append(FncMappingItem::empty());
    _rows = rows;
    _hasChanges = false;
    _services.viewModel->setHasEverEnabledOnAccount(true);
    refreshHeader();
    rebuildTable();
    co_await _processPendingErrors();
    co_return;
  }
  if (data != nullptr && data->errorCode == kFncProductOff) {
    _productEnabled = false;
  } else {
    _handleRpcNestedError(result);
    VnLogger::error(u"[fnc_mapping_widget] [_listFncMappingRules] Execution failed: "_s +
                    result.error.value_or(u"null"_s));
  }
  refreshHeader();
  rebuildTable();
}

QCoro::Task<> FncMappingSettingDialog::_onEnableFncMappingChanged(bool value) {
  if (_switchBusy) co_return;
  QPointer<FncMappingSettingDialog> self(this);
  if (!value) {
    const bool confirmed = co_await _services.confirmProductClose(this);
    if (!confirmed || !self || _closed) {
      if (self) refreshHeader();
      co_return;
    }
  }
  if (value) {
    _switchBusy = true;
  } else {
    _hasChanges = false;
  }
  rebuildTable();
  _services.track(value ? u"开启"_s : u"关闭"_s);
  PluginExecuteResult result;
  try {
    const QString method = value ? u"fnc.start"_s : u"fnc.stop"_s;
    const QString param;
    result = co_await run(method, param);
  } catch (...) {
    if (self && value) {
      _switchBusy = false;
      rebuildTable();
    }
    throw;
  }
  if (!self || _closed) co_return;
  const FncRpcResult* data = result.fnc();
  if (!result.isSuccess) {
    _handleRpcNestedError(result);
    VnLogger::error(u"[fnc_mapping_widget] [onChanged] - "_s + result.error.value_or(u"null"_s));
  } else if (data != nullptr && !data->success) {
    _handleRpcNestedError(result);
    VnLogger::error(u"[fnc_mapping_widget] [onChanged] - "_s + (data->hasPayload() ? data->payloadText() : u"No payload"_s));
  } else {
    _productEnabled = value;
    if (data != nullptr && data->hasPayload()) {
      const std::optional<FncMappingPayload> payload = data->fncMappingPayload();
      if (payload && payload->mappingTotal >= 0 && payload->mappingUsed >= 0) {
        [[maybe_unused]] QCoro::Task<> listing = _listFncMappingRules();
      }
    }
  }
  if (value) _switchBusy = false;
  refreshHeader();
  rebuildTable();
  co_await _processPendingErrors();
}

void FncMappingSettingDialog::validateRow(FncMappingItem& row, bool) const {
  const AppLocalizations& t = l10n();
  row.nameError = row.nameText.isEmpty() ? std::optional<QString>(t.mappingNameError()) : std::nullopt;
  row.protocolError = row.protocolText.isEmpty() ? std::optional<QString>(t.mappingProtocolError()) : std::nullopt;
  const QString host = row.domainText.isEmpty() ? u"127.0.0.1"_s : row.domainText;
  row.intranetAddrError =
      PortForwardUtils::isValidIp(host) ? std::nullopt : std::optional<QString>(t.pleaseEnterValidIpAndPort());
  bool ok = false;
  const int port = row.portText.toInt(&ok);
  const bool portOk = !row.portText.isEmpty() && row.portText != u"0"_s && ok && port >= 1 && port <= 65535;
  row.portError = portOk ? std::nullopt : std::optional<QString>(t.pleaseInputCorrectPort());
}

void FncMappingSettingDialog::_updateStatus(int index, bool value) {
  if (index < 0 || index >= _rows.size()) return;
  FncMappingItem& row = _rows[index];
  if (value) {
    _services.track(u"启用映射"_s);
    validateRow(row, false);
    if (fncRowHasError(row)) {
      row.enabled = false;
    } else {
      row.enabled = true;
      _hasChanges = true;
    }
  } else {
    row.enabled = false;
    _hasChanges = true;
  }
  refreshApply();
  rebuildRows();
}

void FncMappingSettingDialog::addRule() {
  _services.track(u"添加映射"_s);
  _rows.append(FncMappingItem::empty());
  _hasChanges = true;
  refreshApply();
  rebuildRows();
  QTimer::singleShot(0, this, [this] {
    if (_scroll != nullptr) _scroll->verticalScrollBar()->setValue(_scroll->verticalScrollBar()->maximum());
  });
}

QCoro::Task<> FncMappingSettingDialog::deleteRule(int index) {
  if (index < 0 || index >= _rows.size()) co_return;
  _services.track(u"删除映射"_s);
  const FncMappingItem target = _rows[index];
  const auto ensureRow = [this] {
    if (_rows.isEmpty()) _rows.append(FncMappingItem::empty());
    rebuildRows();
  };
  if (target.id.isEmpty()) {
    _rows.removeAt(index);
    ensureRow();
    co_return;
  }
  QPointer<FncMappingSettingDialog> self(this);
  const bool confirmed = co_await _services.confirmDelete(this);
  if (!confirmed || !self) co_return;
  const QString json = fncOrderedJson({{u"id"_s, target.id}});
  co_await _deleteFncMappingRules(json);
  if (!self) co_return;
  if (!_closed) co_await _processPendingErrors();
  if (!self) co_return;
  for (qsizetype i = 0; i < _rows.size(); ++i) {
    if (!_rows[i].id.isEmpty() && _rows[i].id == target.id) {
      _rows.removeAt(i);
      break;
    }
  }
  ensureRow();
}

void FncMappingSettingDialog::apply() {
  if (!_hasChanges) return;
  [[maybe_unused]] QCoro::Task<> saving = _saveFNCMappingRules();
  _hasChanges = false;
  refreshApply();
}

QCoro::Task<> FncMappingSettingDialog::_saveFNCMappingRules() {
  QPointer<FncMappingSettingDialog> self(this);
  _services.track(u"映射设置_保存"_s);
  for (FncMappingItem& row : _rows) validateRow(row, true);
  rebuildRows();
  const QList<FncMappingItem> rows = _rows;
  bool created = false;
  bool updated = false;
  for (const FncMappingItem& row : rows) {
    if (fncRowHasError(row)) continue;
    if (!row.id.isEmpty() || !row.publicAddr.isEmpty()) {
      const FncMappingItem* listed = nullptr;
      for (const FncMappingItem& rule : std::as_const(_listedRules)) {
        if (rule.id == row.id) {
          listed = &rule;
          break;
        }
      }
      const bool changed = listed == nullptr || listed->id.isEmpty() || listed->name != row.name ||
                           listed->protocol != row.protocol || listed->localAddr != row.localAddr ||
                           listed->enabled != row.enabled;
      if (changed) {
        VnLogger::debug(u"[fnc_mapping_widget] [_saveFNCMappingRules] Rule "_s + row.id + u" has changes, needs update"_s);
        updated = true;
        const QString json = fncOrderedJson({{u"id"_s, row.id},
                                             {u"name"_s, row.name},
                                             {u"protocol"_s, row.protocol},
                                             {u"local_addr"_s, row.localAddr},
                                             {u"enabled"_s, row.enabled}});
        co_await _updateFncMappingRules(json);
      } else {
        VnLogger::debug(u"[fnc_mapping_widget] [_saveFNCMappingRules] Rule "_s + row.id + u" has no changes, skip update"_s);
      }
    } else {
      created = true;
      const QString localAddr = !row.localIp().isEmpty() ? row.localAddr : u"127.0.0.1:"_s + row.localPort();
      const QString json =
          fncOrderedJson({{u"name"_s, row.name}, {u"protocol"_s, row.protocol}, {u"local_addr"_s, localAddr}});
      co_await _createFncMappingRules(json);
    }
    if (!self) co_return;
  }
  const bool hadCreated = _services.viewModel->hasEverTrulyCreated();
  if (created) _services.viewModel->setHasEverTrulyCreatedOnAccount(true);
  if (!self) co_return;
  if (!_closed) co_await _processPendingErrors();
  if (!self) co_return;
  if (!hadCreated && _needsRealName && !_closed) {
    QWidget* root = _services.rootContext();
    const QWidget* where = root != nullptr ? root : this;
    const std::function<void(QWidget*)> onVerify = _services.openVerifyPage;
    co_await _services.realNameDialog(where, onVerify);
    if (self && !_closed) {
      closeWith(std::nullopt);
      co_return;
    }
  }
  if (!self) co_return;
  if (created || updated) {
    [[maybe_unused]] QCoro::Task<> listing = _listFncMappingRules();
  }
}

QCoro::Task<> FncMappingSettingDialog::_createFncMappingRules(QString json) {
  QPointer<FncMappingSettingDialog> self(this);
  const QString method = u"fnc.mapping.create"_s;
  const PluginExecuteResult result = co_await run(method, json);
  if (result.isSuccess) co_return;
  if (self) _handleRpcNestedError(result);
  VnLogger::error(u"[fnc_mapping_widget] [_createFncMappingRules] exec error: "_s + result.error.value_or(u"null"_s));
}

QCoro::Task<> FncMappingSettingDialog::_updateFncMappingRules(QString json) {
  QPointer<FncMappingSettingDialog> self(this);
  const QString method = u"fnc.mapping.update"_s;
  const PluginExecuteResult result = co_await run(method, json);
  if (result.isSuccess) co_return;
  if (self) _handleRpcNestedError(result);
  VnLogger::error(u"[fnc_mapping_widget] [_updateFncMappingRules] exec error: "_s + result.error.value_or(u"null"_s));
}

QCoro::Task<> FncMappingSettingDialog::_deleteFncMappingRules(QString json) {
  QPointer<FncMappingSettingDialog> self(this);
  const QString method = u"fnc.mapping.delete"_s;
  const PluginExecuteResult result = co_await run(method, json);
  if (result.isSuccess) co_return;
  if (self) _handleRpcNestedError(result);
  VnLogger::error(u"[fnc_mapping_widget] [_deleteFncMappingRules] exec error: "_s + result.error.value_or(u"null"_s));
}

void FncMappingSettingDialog::_handleRpcNestedError(const PluginExecuteResult& result) {
  if (result.canceled) return;
  const FncRpcResult* data = result.fnc();
  const qint64 code = data != nullptr ? data->errorCode : 0;
  if (PexaPluginIntegrationErrorHelper::isOsNotSupported(code)) {
    const bool isLocal = _remoteId.isEmpty();
    const QString tip = PexaPluginIntegrationErrorHelper::tipOf(code, isLocal).value_or(l10n().fncMappingCommonErrorTips());
    VnLogger::info(u"[fnc_mapping_widget] [_handleRpcNestedError] OS_NOT_SUPPORTED → "_s + tip + u", isSelfClient: "_s +
                   fncBool(isLocal) + u", error: "_s + QString::number(code));
    _showErrorTips(tip);
    return;
  }
  const std::optional<FncNestedError> nested = data != nullptr ? data->nestedError() : std::nullopt;
  if (nested && nested->code == kNestedNoTip) return;
  if (nested && nested->code == kNestedRealName) {
    _realNamePending = true;
    return;
  }
  _showErrorTips(l10n().fncMappingCommonErrorTips());
}

void FncMappingSettingDialog::_showErrorTips(std::optional<QString> text) {
  _tipsTimer.reset();
  _tipsVisible = true;
  _tipsText = std::move(text);
  _tipLabel->setText(_tipsText.value_or(l10n().fncMappingCommonErrorTips()));
  _tipBox->show();
  placeTip();
  QPointer<FncMappingSettingDialog> self(this);
  _tipsTimer = vn::toolkit::singleShot(kTipMs, [self] {
    if (!self || self->_closed) return;
    self->_tipsVisible = false;
    self->_tipsText.reset();
    self->_tipBox->hide();
  });
}

QCoro::Task<> FncMappingSettingDialog::_processPendingErrors() {
  if (_closed || !_realNamePending) co_return;
  if (_realNameDialogShowing) co_return;
  QPointer<FncMappingSettingDialog> self(this);
  _realNameDialogShowing = true;
  _realNamePending = false;
  const std::function<void(QWidget*)> onVerify = _services.openVerifyPage;
  co_await _services.realNameDialog(this, onVerify);
  if (self) _realNameDialogShowing = false;
}

QCoro::Task<> FncMappingSettingDialog::handleClose() {
  if (!_hasChanges) {
    closeWith(_productEnabled);
    co_return;
  }
  QPointer<FncMappingSettingDialog> self(this);
  const bool confirmed = co_await _services.confirmQuit(this);
  if (confirmed && self && !_closed) closeWith(_productEnabled);
}

void FncMappingSettingDialog::closeWith(std::optional<bool> result) {
  if (_closed) return;
  _closed = true;
  _closedWith = result;
  _tipsTimer.reset();
  _services.close(this, result);
}

QCoro::Task<std::optional<bool>> FncMappingSettingDialog::show(QWidget* context, QString hostName, QString remoteId) {
  FncMappingSettingServices services;
  std::optional<bool> value =
      co_await showWith(context, std::move(hostName), std::move(remoteId), std::move(services));
  co_return value;
}

QCoro::Task<std::optional<bool>> FncMappingSettingDialog::showWith(QWidget* context, QString hostName,
                                                                   QString remoteId,
                                                                   FncMappingSettingServices given) {
  auto result = std::make_shared<std::optional<bool>>();
  RouterDialog::ModalDialogOptions options;
  options.builder = [result, hostName, remoteId, given](QWidget* parent) -> QWidget* {
    FncMappingSettingServices services = given;
    services.close = [result](QWidget* dialog, std::optional<bool> value) {
      *result = value;
      PexaRouter::pop(dialog);
    };
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FncMappingSettingDialog(hostName, remoteId, std::move(services), holder), 0, Qt::AlignCenter);
    return holder;
  };
  options.barrierDismissible = false;
  options.barrierColor = QColor(0, 0, 0, 138);
  const QWidget* where = context != nullptr ? context : Global::appContextOrNull();
  try {
    QCoro::Task<QVariant> shown = RouterDialog::showModalDialog(where, std::move(options));
    co_await std::move(shown);
  } catch (const std::exception& error) {
    VnLogger::error(u"[fnc_mapping_widget] [show] "_s + QString::fromUtf8(error.what()));
  }
  std::optional<bool> value = *result;
  co_return value;
}
