#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "login_common.h"

class MultiL10nWidget;

// The four wordings of the agreement line.
enum class ReadText { normal, dialog, thirdParty, thirdPartyDialog };

// The agreement line: "I have read and agree to" the user agreement and the privacy policy (and,
// for the phone maker's sign-in kind, its ID terms), each a link that opens its page in the
// external browser. Label of the agreement checkboxes and body of the agreement dialogs.
class IReadUserAgreementWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // None: the theme's secondary text colour.
    std::optional<QColor> textColor;
    ReadText type = ReadText::normal;
    LoginType loginType = LoginType::mobile;
  };

  // One link of the line: its placeholder key and the address it opens.
  struct Link {
    QString key;
    QString url;
  };

  explicit IReadUserAgreementWidget(Options options, QWidget* parent = nullptr);
  ~IReadUserAgreementWidget() override;

  const Options& options() const { return _options; }
  // The links shown, in the template's order of keys ("userAgreement", "privacyPolicy",
  // "thirdPartyPolicy"); the addresses as a tap would open them now.
  QList<Link> links() const;
  // The words of the line, links included, as shown.
  QString plainText() const;
  MultiL10nWidget* textView() const { return _text; }

  // QWidget
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();

  Options _options;
  MultiL10nWidget* _text = nullptr;

  Q_DISABLE_COPY_MOVE(IReadUserAgreementWidget)
};
