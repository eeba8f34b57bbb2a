#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "config_module.h"
#include "remote_template_module_config.h"
#include "user_config_payload.h"

class AppLocalizations;

// The template dialog's pages, in the order of its navigation column.
enum class RemoteTplNavHandlerType { desktop, mouse, remoteFile, safe, more };

// One entry of the navigation column: its label in the current texts and the page it shows.
struct RemoteTplNavModel {
  std::function<QString(const AppLocalizations&)> label;
  RemoteTplNavHandlerType type;
};

// The remote template being edited in the template dialog: the record, the rules that keep its
// settings compatible, and loading, saving and restoring it. Lives exactly as long as the dialog.
// Every change publishes a fresh record object (configChanged); the pages rebuild from it.
class RemoteTplViewModel final : public QObject {
  Q_OBJECT

 public:
  // The back end, the analytics and the toasts as the view model uses them; tests replace them.
  class Services {
   public:
    virtual ~Services() = default;
    // The stored remote-template module; none when the request failed or did not answer 200.
    virtual QCoro::Task<std::optional<UserConfigPayload>> load();
    // True exactly when the back end stored the module.
    virtual QCoro::Task<bool> save(ConfigModule module);
    // Analytics click of the template with `value`.
    virtual void track(const QString& value);
    virtual void toast(QWidget* context, const QString& text);
  };

  // `context` is the dialog's content; toasts show over it while it exists.
  explicit RemoteTplViewModel(QWidget* context, std::shared_ptr<Services> services = nullptr,
                              QObject* parent = nullptr);
  ~RemoteTplViewModel() override;

  // Never null; replaced (not changed) by every publication.
  std::shared_ptr<const RemoteTemplateModuleConfig> config() const { return _config; }
  void setConfig(RemoteTemplateModuleConfig config);
  QList<RemoteTplNavModel> navigations() const;

  // Save is offered once the load has answered: saving a record the load never replaced would
  // overwrite the stored template with the built-in defaults.
  bool canSave() const { return _loaded; }
  bool isSaving() const { return _saving; }

  void refresh();
  void showToast(const QString& text);

  void switchPerformanceMode(PerformanceMode mode, bool isNeedRefresh = false);
  void switchClarity(Clarity clarity);
  void switchFps(FPSType fps);
  void switchFpsLock(bool on);
  void switchDesktopMode(DesktopMode mode);
  void switchEnableHardDecode(bool on);
  void switchRenderMode(RenderMode mode);
  void switchEnableDesktopBackground(bool on);
  void switchFitMode(DesktopResolutionType type);
  void switchResolution(int resolution);
  void switchScreenRotate(BoxRotation rotation);
  void switchMouseRotate(BoxRotation rotation);
  void switchIsFullScreen(bool on);
  void switchScreenFlowRemoteMouse(bool on);
  void switchSplitScreenEnable(bool on);
  void switchRemoteMouse(bool on);
  void switchGameMouse(bool on);
  void switchImmerseMode(bool on);
  void switchEnablePrivacyScreen(bool on);
  void switchPrivacyMode(PrivacyModeEnum mode);
  void switchPlayRemoteVoice(bool on);
  void switchSendClipboardContent(bool on);
  void switchAcceptClipboardContent(bool on);
  void switchFolderShare(bool on);
  void switchStorageMapping(bool on);

  // Once, when the dialog is first built.
  QCoro::Task<> load();
  QCoro::Task<> save();
  // The balance template, shown only: nothing is sent until the user saves.
  void restoreDefaults();

 Q_SIGNALS:
  void configChanged();
  void canSaveChanged();

 private:
  RemoteTemplateModuleConfig& edited() { return *_config; }
  void makeCustom() { switchPerformanceMode(PerformanceMode::custom); }
  void setLoaded();
  // Edited in place by the operations, replaced by a fresh copy when published.
  std::shared_ptr<RemoteTemplateModuleConfig> _config;
  QPointer<QWidget> _context;
  std::shared_ptr<Services> _services;
  bool _loaded = false;
  bool _saving = false;
};
