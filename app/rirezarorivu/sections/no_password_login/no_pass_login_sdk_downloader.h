#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>

// Has the local service download the password-free sign-in library once per run of the app,
// into "<ProgramData>/Pexa/Tarvel/authlocal", and starts the bridge after a download.
class NoPassLoginSdkDownloader final {
 public:
  // The service link as the downloader uses it; tests replace it.
  struct Link {
    std::function<bool()> isConnected;
    // Called with each link state (1: connected) until the returned remover runs.
    std::function<std::function<void()>(std::function<void(int state)>)> onState;
    // Called with each service message (id, values) until the returned remover runs.
    std::function<std::function<void()>(std::function<void(int id, const QVariantList&)>)> onMessage;
    std::function<void(QString name, QString version, QString folder, bool flag)> downloadBinaryFile;
    // What a finished download starts.
    std::function<void()> afterDownload;
  };

  static NoPassLoginSdkDownloader& instance();

  // Downloads now when the link is connected, else once it reports connected.
  void start();
  bool isStarted() const { return _started; }

  static QString kDstPath();
  // The library file inside kDstPath ("AuthLocalServerSDK.dll" under its platform name).
  static QString libraryPath();

  static Link& link();
  static void resetLink();
  void resetForTest();

  static constexpr int kDownloadResult = 1099;
  static constexpr int kSdkFileKind = 8;

 private:
  NoPassLoginSdkDownloader() = default;
  void _download();
  void onMessage(int id, const QVariantList& values);

  bool _started = false;
  std::function<void()> _removeState;
  std::function<void()> _removeMessage;
};
