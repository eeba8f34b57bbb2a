#include "app_window_create_file_flash_transfer.h"

#include <QtCore/QJsonDocument>

#include "app_window_base_model.h"
#include "file_flash_transfer_detector.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kWindowTag = u"[app_window_create_file_flash_transfer] "_s;

// The table of corners by platform, read with the key of the platform the window was made for.
FlashWindowAlignment flashWindowCorner() {
  struct Row {
    const char16_t* platform;
    FlashWindowAlignment alignment;
  };
  static constexpr Row kRows[] = {{u"windows", FlashWindowAlignment::bottomRight},
                                  {u"macos", FlashWindowAlignment::topRight},
                                  {u"linux", FlashWindowAlignment::topRight}};
  for (const Row& row : kRows) {
    if (QStringView(row.platform) == u"windows") return row.alignment;
  }
  return FlashWindowAlignment::center;
}

void runWindowTaskDetached(QCoro::Task<> task, QString line) {
  [](QCoro::Task<> run, QString failure) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::warning(failure + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(line));
}

}  // namespace

AppWindowCreateFileFlashTransfer& AppWindowCreateFileFlashTransfer::instance() {
  static AppWindowCreateFileFlashTransfer window;
  return window;
}

void AppWindowCreateFileFlashTransfer::resetForTest() {
  _windowId = -1;
  _windowStyle.reset();
}

void AppWindowCreateFileFlashTransfer::setWindowId(const QString& windowId) {
  bool isNumber = false;
  const qint64 id = windowId.toLongLong(&isNumber);
  _windowId = isNumber && id > 0 ? id : -1;
  if (_windowId == -1) VnLogger::warning(kWindowTag + u"[setWindowId] not a window id: "_s + windowId);
}

QCborMap AppWindowCreateFileFlashTransfer::startData(const QString& locale, const std::shared_ptr<VNHost>& host) {
  QCborMap start = AppWindowBaseModel(true, kRootType, kKeyCode).toJsonFullMap();
  start.insert(u"windowId"_s, u"-1"_s);
  start.insert(u"clearBackgroundColor"_s, true);
  start.insert(u"currentLocale"_s, locale.isEmpty() ? u"zh"_s : locale);
  start.insert(u"host"_s, host ? QCborValue(host->toJsonMap()) : QCborValue(QCborValue::Null));
  start.insert(u"topMost"_s, true);
  return start;
}

QCoro::Task<> AppWindowCreateFileFlashTransfer::createFileFlashTransferWindowIfNeed(std::function<void()> created) {
  using S = FileFlashTransferWindowStyle;
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  const std::optional<S> stored = _windowStyle;
  const bool keepsStyle = stored && (*stored == S::transfer || *stored == S::history || *stored == S::singleTransfer ||
                                     *stored == S::multiTransfer || *stored == S::minimize);
  const S style = keepsStyle ? *stored : S::float_;
  const std::shared_ptr<VNHost> host = co_await FileFlashTransferDetector::instance().getFileFlashTransferHost();
  const QCborMap start = startData(services.currentLocale(), host);
  const QString startText = QString::fromUtf8(QJsonDocument(start.toJsonObject()).toJson(QJsonDocument::Compact));
  auto reported = std::make_shared<std::optional<QString>>();
  QCoro::Task<> creating = services.createOrShowWindow(
      kKeyCode, kRootType, startText, [reported](QString windowId) { *reported = std::move(windowId); });
  co_await std::move(creating);
  if (*reported) {
    setWindowId(**reported);
    VnLogger::info(kWindowTag + u"[createFileFlashTransferWindowIfNeed] created window "_s + QString::number(_windowId));
    if (_windowId != -1) {
      co_await services.hideTitleBar(_windowId);
      co_await changeFileFlashTransferWindowType(style, 1.0, true);
    }
    if (created) created();
  }
  co_await changeFileFlashTransferWindowType(style, 1.0, true);
}

QCoro::Task<> AppWindowCreateFileFlashTransfer::changeFileFlashTransferWindowType(FileFlashTransferWindowStyle style,
                                                                                 double, bool needUpdatePosition) {
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  if (style == FileFlashTransferWindowStyle::floatHidden) hideWindow();
  _windowStyle = style;
  if (_windowId == -1 || style == FileFlashTransferWindowStyle::none) co_return;
  const FileFlashTransferWindowGeometry geometry = FileFlashTransferWindowStyles::geometry(style);
  const FlashWindowAlignment alignment = getMultiWindowAlignment(flashWindowCorner());
  const qint64 id = _windowId;
  co_await services.placeWindow(id, geometry.width, geometry.height, alignment, geometry.verticalMargin,
                                geometry.horizontalMargin, needUpdatePosition);
}

void AppWindowCreateFileFlashTransfer::hideWindow() {
  if (_windowId == -1) return;
  runWindowTaskDetached(FileFlashTransferServices::instance().hideAtOnce(_windowId), kWindowTag + u"[hideWindow] "_s);
}

QCoro::Task<> AppWindowCreateFileFlashTransfer::hideWindowAsync() {
  if (_windowId == -1) co_return;
  const qint64 id = _windowId;
  co_await FileFlashTransferServices::instance().hideAtOnce(id);
}

QCoro::Task<> AppWindowCreateFileFlashTransfer::closeWindow(FileFlashCloseWindowType type) {
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  VnLogger::info(kWindowTag + u"[closeWindow] "_s + FileFlashCloseWindowTypes::toString(type));
  _windowStyle = FileFlashTransferWindowStyle::none;
  const qint64 id = _windowId;
  _windowId = -1;
  if (id != -1) {
    try {
      QString windowId = QString::number(id);
      co_await services.closeWindow(std::move(windowId));
    } catch (const std::exception& error) {
      VnLogger::warning(kWindowTag + u"[closeWindow] "_s + QString::fromUtf8(error.what()));
    }
  }
  if (type == FileFlashCloseWindowType::closeForever) co_await services.setFlashEnabled(false);
}

FlashWindowAlignment AppWindowCreateFileFlashTransfer::getMultiWindowAlignment(FlashWindowAlignment alignment) {
  switch (alignment) {
    case FlashWindowAlignment::topLeft:
    case FlashWindowAlignment::topRight:
    case FlashWindowAlignment::center:
    case FlashWindowAlignment::bottomLeft:
    case FlashWindowAlignment::bottomRight:
      return alignment;
  }
  return FlashWindowAlignment::center;
}
