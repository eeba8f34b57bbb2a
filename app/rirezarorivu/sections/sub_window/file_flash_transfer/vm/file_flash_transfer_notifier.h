#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "file_flash_transfer_enums.h"
#include "file_flash_transfer_model.h"

class PexaTimer;
class VNHost;

// Everything the flash-transfer window shows, one per flash-transfer engine: the flash host, what
// can be done with it, the window's style, the files dropped but not yet queued by the host's
// session, the files it queued and the one shown as moving. Entries are shared: the current file
// is one of the list entries, so a state change shows in both. Every change the views must see
// ends with `changed()`. Runs on the engine's event loop.
class FileFlashTransferNotifier final : public QObject {
  Q_OBJECT

 public:
  using Entry = std::shared_ptr<FileFlashTransferProgressModel>;

  // What the notifier asks of the main window. The default goes through window messages; tests
  // put recorders in.
  struct MainWindowPort {
    std::function<void(const QString& windowType, double dpi)> setWindowType;
    std::function<void()> tryCloseRemoteFileWindow;
    std::function<void(const QString& remoteId, const QString& filePath, const QString& targetPath)> cancelFileTransfer;
    std::function<void(const QList<FileFlashTransferModel>& files)> sendFileFlashTransfer;
    // A usage event of the page "系统桌面".
    std::function<void(const QString& action, const QString& value)> track;
  };
  static MainWindowPort windowMessagePort();

  // The idle time after which a minimised window with nothing left closes the host's window.
  static constexpr qint64 kIdleCloseMs = 300'000;

  explicit FileFlashTransferNotifier(QObject* parent = nullptr);
  explicit FileFlashTransferNotifier(MainWindowPort port, QObject* parent = nullptr);
  ~FileFlashTransferNotifier() override;

  // Fields.
  double dpi() const { return _dpi; }
  void setDpi(double dpi);
  // The scale of the screen the window is on now. A window moved to a screen of another scale is
  // not rebuilt, so each style change reads it afresh before telling the main window; none keeps
  // the stored `dpi`.
  void setScreenRatioSource(std::function<double()> source) { _screenRatio = std::move(source); }
  const std::shared_ptr<VNHost>& host() const { return _host; }
  void setHost(std::shared_ptr<VNHost> host);
  bool isConnected() const { return _isConnected; }
  void setIsConnected(bool connected);
  FileFlashTransferDetectorType detectorType() const { return _detectorType; }
  void setDetectorType(FileFlashTransferDetectorType type);
  FileFlashTransferWindowStyle windowStyle() const { return _windowStyle; }
  void setWindowStyle(FileFlashTransferWindowStyle style);
  const Entry& currentTransferringFile() const { return _currentTransferringFile; }
  void setCurrentTransferringFile(Entry entry);
  const QList<Entry>& waitAddToTransferFiles() const { return _waitAddToTransferFiles; }
  const QList<Entry>& transferFiles() const { return _transferFiles; }
  bool isIdleTimerActive() const;

  // Derived views.
  QList<Entry> failedTransferFiles() const;
  QList<Entry> completeTransferFiles() const;
  QList<Entry> waitTransferFiles() const;
  // Marks the first file waiting to be added as transferring when it picks it.
  Entry showProgressFile();
  bool canShowProgress();
  bool canShowHistory() const;
  bool canShowMinimize() const;

  // Operations.
  // `files`: the dropped local paths, in drop order.
  QCoro::Task<> addToWaitTransferFiles(QStringList files);
  void removeWhereFromWaitAddToTransferFiles(const QStringList& droppedPaths);
  void cancelWaitAddTransferFiles(const QString& path);
  void markWaitingAsAdded();
  void clearAllWaitAddToTransfers();
  void clearAllTransfers();
  void fileAlreadyAddToTransferFiles(const QList<QVariantMap>& fileList);
  void updateFileTransferProgress(double currentSize, const QString& sourcePath, double totalSize,
                                  const QString& initDateTime, const QString& targetPath);
  // `failureReason`: why the current file failed, when the session knew.
  void updateFileTransferState(int eventId, bool succeed, const QString& failureReason = QString());
  void fileAlreadyCanceled(const QString& filePath, const QString& initDateTime);
  void fileAlreadyDeleted(const QString& filePath, const QString& initDateTime);
  void fileAlreadyPausedOrResumed(bool isResumed);
  void cancelFileTransfer(const Entry& entry);
  void retryTransferFile(const Entry& entry);
  void retryTransferAllFailedFile();

 Q_SIGNALS:
  void changed();

 private:
  void notify() { Q_EMIT changed(); }
  void updateWindowTypeIfNeed();
  bool nothingLeft() const;
  void restartIdleTimer();
  void stopIdleTimer();
  void endFound(const Entry& found);
  // The first waiting entry of `transferFiles` becomes transferring and current (none without one).
  void promoteNextWaiting();
  Entry firstWaiting() const;
  void track(const QString& value);

  MainWindowPort _port;
  double _dpi = 1;
  std::function<double()> _screenRatio;
  std::unique_ptr<PexaTimer> _timer;
  std::shared_ptr<VNHost> _host;
  bool _isConnected = false;
  QList<Entry> _waitAddToTransferFiles;
  QList<Entry> _transferFiles;
  Entry _currentTransferringFile;
  FileFlashTransferWindowStyle _windowStyle = FileFlashTransferWindowStyle::float_;
  FileFlashTransferDetectorType _detectorType = FileFlashTransferDetectorType::ready;
};
