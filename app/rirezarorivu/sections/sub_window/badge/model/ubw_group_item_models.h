#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtGui/QColor>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "app_window_base_model.h"
#include "ubw_badge_models.h"

class QWidget;

// One finished or running file operation of a controller as a row of the connection group lists
// it: the line's text, its colour (none: the theme's secondary text colour), the path a click
// locates and the transfer id.
class UbwGroupItemTransModel {
 public:
  virtual ~UbwGroupItemTransModel() = default;
  virtual QString showText() const = 0;
  virtual std::optional<QColor> textColor(const QWidget* context) const = 0;
  virtual QString getFilePath() const = 0;
  virtual QString getFileTranId() const = 0;
  bool isHovered = false;
};

// A file transfer, from the service's file-status JSON.
class UbwGroupItemTransFileModel final : public UbwGroupItemTransModel {
 public:
  std::optional<QString> fileCompletedSize;
  std::optional<QString> fileTotalSize;
  std::optional<QString> filename;
  std::optional<bool> isdown;
  std::optional<qint64> updatetype;
  std::optional<QString> fileTranid;

  // None (and `error` set) when a key holds a value of another type.
  static std::optional<UbwGroupItemTransFileModel> fromFullJson(const QCborMap& map, QString* error = nullptr);
  QString showText() const override;
  std::optional<QColor> textColor(const QWidget* context) const override;
  QString getFilePath() const override { return filename.value_or(QString()); }
  QString getFileTranId() const override { return fileTranid.value_or(QString()); }
};

// A file the controller deleted.
class UbwGroupItemDeleteFileModel final : public UbwGroupItemTransModel {
 public:
  explicit UbwGroupItemDeleteFileModel(QString path = {}) : filePath(std::move(path)) {}
  QString filePath;
  QString showText() const override;
  std::optional<QColor> textColor(const QWidget* context) const override;
  QString getFilePath() const override { return filePath; }
  QString getFileTranId() const override { return QString(); }
};

// A rename; it has no hover state and no path of its own to locate.
class UwbGroupItemUpdateNameModel final : public UbwGroupItemTransModel {
 public:
  QString oldname;
  QString newname;
  // "oldname" and "newname" in their text form, empty when missing.
  static UwbGroupItemUpdateNameModel fromMap(const QCborMap& map);
  QString showText() const override;
  std::optional<QColor> textColor(const QWidget*) const override { return std::nullopt; }
  QString getFilePath() const override { return QString(); }
  QString getFileTranId() const override { return QString(); }
};

// One row of a connected controller: its entry, rights, voice state and file activity. Rows are
// told apart by "newsCppIndex" alone.
struct UbwGroupItemModel {
  bool isExpanded = true;
  bool isVoicing = false;
  bool mBAllowControl = true;
  UbwGroupItemAuthorCppControlModel cppControlModel;
  std::optional<UbwGroupItemAuthorInfoModel> authorInfoModel;
  std::optional<UbwGroupItemTransFileModel> transferringFile;
  std::optional<QList<std::shared_ptr<UbwGroupItemTransModel>>> fileRecords;
  QString browsingPath;

  qint64 newsCppIndex() const { return cppControlModel.newsCppIndex(); }
  // A row as it is built at the start, a restart or an add: rights from the service's saved
  // mask with status 7, expanded, no voice, the entry's allow-control flag.
  static UbwGroupItemModel fromEntry(const UbwGroupItemAuthorCppControlModel& entry, qint64 rightsMask);
};

using UbwGroupItemPtr = std::shared_ptr<UbwGroupItemModel>;
// The controller list: shared by the status bar, its view model and ControlUtils as one object.
using UbwGroupItemList = QList<UbwGroupItemPtr>;

// The start data of the connection-group window.
class UbwBadgeConnectGroupWindowModel final : public AppWindowBaseModel {
 public:
  UbwBadgeConnectGroupWindowModel();

  qint64 clientIdx = 0;
  std::optional<QList<UbwGroupItemAuthorCppControlModel>> connectGroupList;
  bool isLogin = false;
  std::optional<QString> verifyCodeRule;
  bool isSupportChangeSideControl = false;

  // None (and `error` set) when a value has another type than the window expects.
  static std::optional<UbwBadgeConnectGroupWindowModel> fromFullJson(const QCborMap& map, QString* error = nullptr);
  QCborMap toJsonFullMap() const override;
};
