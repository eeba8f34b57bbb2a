#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "plugin_error.h"
#include "plugin_type.h"

#include "aliyun_captcha_verify_widget.h"
#include "plugin_step_parts.h"
#include "plugin_text_field.h"

class TextEditingController;

// The view the connect screen shows when a feature connection failed and the failure is not a
// toast: the error code picks an explanation, a box of possible reasons, a verification-code
// entry, a captcha check, a refused or no-response notice with a retry link, or a plain message.
// It never connects: every decision goes back to the screen through onReconnect or onCancel.
class PluginFailedWidget final : public QWidget {
  Q_OBJECT

 public:
  using OnReconnect = std::function<void(const std::optional<QString>& code, bool needVerify,
                                         const std::optional<QString>& captchaVerifyParam,
                                         const std::optional<QString>& sceneId)>;
  struct Inputs {
    PluginError error{PluginErrorType::pluginConnectFail};
    std::optional<PluginType> pluginType;
    bool isFastCodeConnect = false;
    // Verification-code attempts left, as the screen counts them.
    int residueTimes = 5;
    OnReconnect onReconnect;
    std::function<void()> onCancel;
  };

  enum class Kind { tips, notice, refused, capture, reasons, code, captcha, extendScreenFailed };

  explicit PluginFailedWidget(Inputs inputs, QWidget* parent = nullptr);
  ~PluginFailedWidget() override;

  // What the last build shows, for owners and tests.
  Kind kind() const { return _kind; }
  // The tips text, or the title when the view has one.
  QString mainText() const { return _mainText; }
  // "(Error:<code>)", empty when the view shows none.
  QString errorCodeLine() const { return _errorCodeLine; }
  QString errorText() const { return _errorText; }
  QString hintText() const { return _hintText; }
  bool verifyRequested() const { return _verifyRequested; }
  bool showSendRequest() const { return _showSendRequest; }
  PluginTextField* codeField() const { return _codeField; }
  PluginTapLabel* cancelLink() const { return _cancelLink; }
  PluginTapLabel* reconnectLink() const { return _reconnectLink; }
  PluginTapLabel* sendRequestLink() const { return _sendRequestLink; }
  PluginReasonsBox* reasonsBox() const { return _reasonsBox; }
  AliyunCaptchaVerifyWidget* captcha() const { return _captcha; }
  QWidget* content() const { return _body; }

  // The code field's text as typed.
  QString typedCode() const;

  // The error-code line's text for a code: cut to 20 characters and "..." when longer.
  static QString errorCodeText(qint64 code);

 private:
  void build();
  void chooseView(qint64 code);
  void _onCodeSubmit(const QString& text);
  void reconnectWithoutCode();

  // The parts of the views.
  void addMessageBlock(const QString& asset, const QString& tips, const QString& title, const QString& subtitle,
                       int gapBelowPicture = 12);
  void addCancelLink(int gapAbove = 28);
  void buildTips(const QString& text);
  void buildNotice(const QString& text, int gapBelowPicture = 12);
  void buildRefused(qint64 code);
  void buildCapture(const QString& title, qint64 code);
  void buildReasons(const QString& title, qint64 code);
  void buildCode();
  void buildCaptcha();
  void buildExtendScreenFailed();
  QString unsupportedText() const;

  const Inputs _inputs;
  TextEditingController* _controller = nullptr;
  QString _errorText;
  QString _hintText;
  bool _verifyRequested = false;
  bool _showSendRequest = false;

  Kind _kind = Kind::reasons;
  QString _mainText;
  QString _errorCodeLine;
  QPointer<QWidget> _body;
  QPointer<PluginTextField> _codeField;
  QPointer<PluginTapLabel> _cancelLink;
  QPointer<PluginTapLabel> _reconnectLink;
  QPointer<PluginTapLabel> _sendRequestLink;
  QPointer<PluginReasonsBox> _reasonsBox;
  QPointer<AliyunCaptchaVerifyWidget> _captcha;

  Q_DISABLE_COPY_MOVE(PluginFailedWidget)
};
