#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "ubw_group_item_models.h"

class QScrollArea;
class QVBoxLayout;
class UBWBadgeConnectGroupVM;
class UbwCheckBoxBadgeWidget;
class UbwConnectGroupBadgeGroupHeaderWidget;
class UbwConnectGroupBadgeRiskWidget;
class UbwConnectGroupFileTransferringWidget;
class UbwTextBadgeWidget;
class UbwTitleBarBadgeWidget;

// The analytics page of the connection-group window.
inline QString ubwConnectGroupPage() { return QStringLiteral("被控角标"); }

// One connected controller: its header and, while open, its details (risk line, permission
// line, browsing line, transfer line, records). The details are rebuilt only when what they show
// changes, so a header keeps its hover state and a record line its path check.
class UbwConnectGroupRowWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwConnectGroupRowWidget(UBWBadgeConnectGroupVM* vm, QWidget* parent = nullptr);

  void setRow(UbwGroupItemPtr row, qsizetype position);
  const UbwGroupItemPtr& row() const { return _row; }
  UbwConnectGroupBadgeGroupHeaderWidget* header() const { return _header; }
  UbwConnectGroupBadgeRiskWidget* riskLine() const { return _risk; }
  UbwCheckBoxBadgeWidget* permissionLine() const { return _permission; }
  UbwTextBadgeWidget* browsingLine() const { return _browsing; }
  UbwConnectGroupFileTransferringWidget* transferLine() const { return _transfer; }
  QScrollArea* records() const { return _records; }

 private:
  QString detailsSignature() const;
  void rebuildDetails();
  void onOption(int option);

  QPointer<UBWBadgeConnectGroupVM> _vm;
  UbwGroupItemPtr _row;
  qsizetype _position = 0;
  QString _signature;
  UbwConnectGroupBadgeGroupHeaderWidget* _header = nullptr;
  QWidget* _details = nullptr;
  QVBoxLayout* _detailsLayout = nullptr;
  UbwConnectGroupBadgeRiskWidget* _risk = nullptr;
  UbwCheckBoxBadgeWidget* _permission = nullptr;
  UbwTextBadgeWidget* _browsing = nullptr;
  UbwConnectGroupFileTransferringWidget* _transfer = nullptr;
  QScrollArea* _records = nullptr;
};

// The unfolded window: the shared title bar with "Collapse", then one row per controller.
class UbwConnectGroupExpandedWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwConnectGroupExpandedWidget(UBWBadgeConnectGroupVM* vm, QWidget* parent = nullptr);

  // Brings the rows in line with the view model's list.
  void refresh();
  QList<UbwConnectGroupRowWidget*> rows() const { return _rows; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }

 private:
  QPointer<UBWBadgeConnectGroupVM> _vm;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QScrollArea* _scroll = nullptr;
  QVBoxLayout* _column = nullptr;
  QList<UbwConnectGroupRowWidget*> _rows;
};
