#include "ubw_connect_group_rows.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "l10n.h"
#include "sub_master_os_type.h"
#include "sub_window_utils.h"
#include "ubw_badge_connect_group_vm.h"
#include "ubw_badge_lines.h"
#include "ubw_connect_group_views.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void track(const QString& action, const QString& value = {}) {
  UbwBadgeConnectGroupServices::instance().sendDataAnalysisEvent(ubwConnectGroupPage(), action, value);
}

bool showsPermissionLine(const UbwGroupItemModel& row) {
  return row.cppControlModel.plugin() == u"desktop"_s && UBWBadgeConnectGroupVM::isDesktopPlatform(row);
}

// Lists scroll over the window's own ground.
QString transparentScroll() {
  return u"QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"_s;
}

bool showsTransferLine(const UbwGroupItemModel& row) {
  if (!row.transferringFile) return false;
  const std::optional<qint64> kind = row.transferringFile->updatetype;
  return kind && (*kind == 0 || *kind == 1);
}

}  // namespace

UbwConnectGroupRowWidget::UbwConnectGroupRowWidget(UBWBadgeConnectGroupVM* vm, QWidget* parent)
    : QWidget(parent), _vm(vm) {
  setObjectName(u"connectGroupRow"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _header = new UbwConnectGroupBadgeGroupHeaderWidget(
      {.onOption = [this](UbwConnectGroupHeaderOption option) { onOption(static_cast<int>(option)); }}, this);
  _header->setFixedHeight(36);
  column->addWidget(_header);
  _details = new QWidget(this);
  _detailsLayout = new QVBoxLayout(_details);
  _detailsLayout->setContentsMargins(28, 0, 0, 0);
  _detailsLayout->setSpacing(0);
  column->addWidget(_details);
}

void UbwConnectGroupRowWidget::setRow(UbwGroupItemPtr row, qsizetype position) {
  _row = std::move(row);
  _position = position;
  if (!_row) return;
  // Controllers on other platforms never show details.
  if (!UBWBadgeConnectGroupVM::isDesktopPlatform(*_row)) _row->isExpanded = false;
  const UbwGroupItemAuthorCppControlModel& entry = _row->cppControlModel;
  const QString fastcode = entry.peerFastcode().simplified();
  _header->setOptions({.masterOsType = SubMasterOsTypes::fromString(entry.os()),
                       .plugin = entry.plugin(),
                       .title = entry.peername() + getPluginTypeTip(entry.plugin()),
                       .isExpanded = _row->isExpanded,
                       .isVoicing = _row->isVoicing,
                       .showChangeControl = showsPermissionLine(*_row) && !fastcode.isEmpty() &&
                                            entry.isSupportChangeControl(),
                       .onOption = [this](UbwConnectGroupHeaderOption option) { onOption(static_cast<int>(option)); }});
  const QString signature = detailsSignature();
  if (signature == _signature) return;
  _signature = signature;
  rebuildDetails();
}

QString UbwConnectGroupRowWidget::detailsSignature() const {
  if (!_row || !_row->isExpanded || !_vm) return u"closed"_s;
  const UbwGroupItemModel& row = *_row;
  QStringList parts;
  parts << QString::number(_position);
  parts << (UBWBadgeConnectGroupVM::showsRiskLine(row, _vm->isLogin(), _vm->verifyCodeRule()) ? u"risk"_s : u""_s);
  if (showsPermissionLine(row)) {
    parts << u"rights"_s << QString::number(row.authorInfoModel ? row.authorInfoModel->bits() : 7);
  }
  parts << row.browsingPath;
  if (showsTransferLine(row)) {
    const UbwGroupItemTransFileModel& file = *row.transferringFile;
    parts << file.filename.value_or(QString()) << file.fileCompletedSize.value_or(QString())
          << file.fileTotalSize.value_or(QString()) << (file.isdown.value_or(false) ? u"down"_s : u"up"_s);
  }
  if (row.fileRecords) {
    for (const auto& record : *row.fileRecords) {
      parts << QString::number(reinterpret_cast<quintptr>(record.get()), 16);
    }
  }
  return parts.join(u'\x1f');
}

void UbwConnectGroupRowWidget::rebuildDetails() {
  _risk = nullptr;
  _permission = nullptr;
  _browsing = nullptr;
  _transfer = nullptr;
  _records = nullptr;
  while (QLayoutItem* item = _detailsLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  if (!_row || !_row->isExpanded || !_vm) {
    _details->hide();
    return;
  }
  const UbwGroupItemModel& row = *_row;
  const qint64 n = row.newsCppIndex();
  const qsizetype p = _position;
  const qint64 status = row.authorInfoModel ? row.authorInfoModel->iAuthorStatus.value_or(0) : 0;
  QPointer<UBWBadgeConnectGroupVM> vm = _vm;
  if (UBWBadgeConnectGroupVM::showsRiskLine(row, _vm->isLogin(), _vm->verifyCodeRule())) {
    _risk = new UbwConnectGroupBadgeRiskWidget(std::nullopt, _details);
    _risk->setFixedHeight(32);
    _detailsLayout->addWidget(_risk);
  }
  if (showsPermissionLine(row)) {
    const std::optional<UbwGroupItemAuthorInfoModel>& rights = row.authorInfoModel;
    const bool keyMouse = rights ? rights->hasKeyMouse.value_or(true) : true;
    _permission = new UbwCheckBoxBadgeWidget(
        {.hasKeyMouse = keyMouse,
         .hasClip = rights ? rights->hasClip.value_or(true) : true,
         .hasTranFile = rights ? rights->hasTranFile.value_or(true) : true,
         .clipDisabled = !keyMouse,
         .fileDisabled = !keyMouse,
         .onKeyMouseChanged =
             [vm, n, status, p](bool value) {
               track(u"操作键鼠"_s, value ? u"开启"_s : u"关闭"_s);
               if (!vm) return;
               vm->setUpCheckBoxAction(n, status, value, p, 1);
               if (!value) {
                 vm->setUpCheckBoxAction(n, status, false, p, 2);
                 vm->setUpCheckBoxAction(n, status, false, p, 3);
               }
             },
         .onClipChanged =
             [vm, n, status, p](bool value) {
               track(u"同步剪贴板"_s);
               if (vm) vm->setUpCheckBoxAction(n, status, value, p, 2);
             },
         .onFileChanged =
             [vm, n, status, p](bool value) {
               track(u"文件传输"_s);
               if (vm) vm->setUpCheckBoxAction(n, status, value, p, 3);
             }},
        _details);
    _permission->setFixedHeight(32);
    _detailsLayout->addWidget(_permission);
  }
  if (!row.browsingPath.isEmpty()) {
    auto* box = new QWidget(_details);
    box->setFixedHeight(25);
    auto* line = new QVBoxLayout(box);
    line->setContentsMargins(0, 5, 8, 5);
    _browsing = new UbwTextBadgeWidget(getLocalizations(this).theOtherIsBrowsing() + u"："_s + row.browsingPath, 12,
                                       std::nullopt, 15, box);
    _browsing->setObjectName(u"connectGroupBrowsing"_s);
    line->addWidget(_browsing);
    _detailsLayout->addWidget(box);
  }
  const qsizetype recordCount = row.fileRecords ? row.fileRecords->size() : 0;
  if (showsTransferLine(row) && recordCount <= 3) {
    const QString filename = row.transferringFile->filename.value_or(QString());
    _transfer = new UbwConnectGroupFileTransferringWidget(
        *row.transferringFile,
        [vm, filename] {
          if (vm) vm->locateFile(filename + u".###"_s);
        },
        _details);
    _transfer->setFixedHeight(48);
    _detailsLayout->addWidget(_transfer);
  }
  if (recordCount > 0) {
    _records = new QScrollArea(_details);
    _records->setObjectName(u"connectGroupRecords"_s);
    _records->setFrameShape(QFrame::NoFrame);
    _records->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _records->setWidgetResizable(true);
    _records->setFixedHeight(int(20 * std::min<qsizetype>(recordCount, 5)));
    _records->setStyleSheet(transparentScroll());
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 8, 0);
    lines->setSpacing(0);
    for (const std::shared_ptr<UbwGroupItemTransModel>& record : *row.fileRecords) {
      const QString path = record ? record->getFilePath() : QString();
      auto* recordLine = new UbwConnectGroupRecordLine(
          record,
          [vm, path] {
            track(u"打开已传输文件"_s);
            if (vm) vm->locateFile(path);
          },
          list);
      recordLine->setFixedHeight(20);
      lines->addWidget(recordLine);
    }
    _records->setWidget(list);
    _detailsLayout->addWidget(_records);
  }
  _details->setVisible(_detailsLayout->count() > 0);
}

void UbwConnectGroupRowWidget::onOption(int option) {
  if (!_row || !_vm) return;
  const qint64 n = _row->newsCppIndex();
  const QString name = _row->cppControlModel.peername();
  const bool desktop = UBWBadgeConnectGroupVM::isDesktopPlatform(*_row);
  const qsizetype p = _position;
  UBWBadgeConnectGroupVM* vm = _vm;
  switch (static_cast<UbwConnectGroupHeaderOption>(option)) {
    case UbwConnectGroupHeaderOption::close:
      track(u"结束远控"_s);
      vm->askCloseThisConnectAction(n, CancelConfirmInterruptType::connect, p);
      break;
    case UbwConnectGroupHeaderOption::chat:
      track(u"聊天"_s);
      if (desktop) vm->chatWithThisConnectAction(n, name);
      break;
    case UbwConnectGroupHeaderOption::voice:
      track(u"语音"_s);
      if (!desktop) break;
      if (_row->isVoicing) {
        vm->askCloseThisConnectAction(n, CancelConfirmInterruptType::voice, p);
      } else {
        vm->startVoiceAction(n);
      }
      break;
    case UbwConnectGroupHeaderOption::requestRemotePeer:
      track(u"被控角标_换边控制图标"_s);
      vm->sendChangeControlRequest(n, this);
      break;
    case UbwConnectGroupHeaderOption::fold:
      track(_row->isExpanded ? u"收起详情"_s : u"展开详情"_s);
      vm->foldCellIndexAction(p);
      break;
  }
}

// ---- the unfolded window

UbwConnectGroupExpandedWidget::UbwConnectGroupExpandedWidget(UBWBadgeConnectGroupVM* vm, QWidget* parent)
    : QWidget(parent), _vm(vm) {
  setObjectName(u"connectGroupExpanded"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  QPointer<UBWBadgeConnectGroupVM> model = vm;
  _titleBar = new UbwTitleBarBadgeWidget(
      {.showClose = false,
       .showTrailing = true,
       .onCollapse =
           [model] {
             if (!model) return;
             model->expandAction(false);
             track(u"收起"_s);
           },
       .onDragStart =
           [model] {
             if (model) model->startDragging();
           }},
      this);
  _titleBar->setFixedHeight(48);
  layout->addWidget(_titleBar);
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"connectGroupList"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  auto* list = new QWidget;
  list->setAutoFillBackground(false);
  _column = new QVBoxLayout(list);
  _column->setContentsMargins(0, 0, 0, 12);
  _column->setSpacing(0);
  _column->addStretch(1);
  _scroll->setWidget(list);
  _scroll->viewport()->setAutoFillBackground(false);
  _scroll->setStyleSheet(transparentScroll());
  layout->addWidget(_scroll, 1);
}

void UbwConnectGroupExpandedWidget::refresh() {
  if (!_vm) return;
  const UbwGroupItemList& rows = *_vm->dataList();
  while (_rows.size() > rows.size()) {
    UbwConnectGroupRowWidget* extra = _rows.takeLast();
    _column->removeWidget(extra);
    extra->deleteLater();
  }
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (i >= _rows.size()) {
      auto* row = new UbwConnectGroupRowWidget(_vm, _scroll->widget());
      _column->insertWidget(int(i), row);
      _rows.append(row);
    }
    _rows.at(i)->setRow(rows.at(i), i);
  }
}
