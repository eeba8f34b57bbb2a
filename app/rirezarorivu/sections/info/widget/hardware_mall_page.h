#pragma once

#include <QtWidgets/QWidget>

class PexaWebPageContainer;
class RireDedOdir;

// "/hardwareMall": the hardware mall page under a "Hardware Mall" header. The account's access
// token goes to the page only when the configured address is one of the app's token hosts.
class HardwareMallPage final : public QWidget {
  Q_OBJECT

 public:
  explicit HardwareMallPage(QWidget* parent = nullptr);
  ~HardwareMallPage() override;

  // [account_centre] hardware_mall_link.
  static QString address();
  PexaWebPageContainer* container() const { return _container; }
  RireDedOdir* content() const { return _content; }
  // Whether the page was given the token source.
  bool givesToken() const { return _givesToken; }

 private:
  PexaWebPageContainer* _container = nullptr;
  RireDedOdir* _content = nullptr;
  bool _givesToken = false;

  Q_DISABLE_COPY_MOVE(HardwareMallPage)
};
