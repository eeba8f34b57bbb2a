#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class PexaPageHeader;
class QVBoxLayout;

// The frame of the account-centre web pages: an optional header with a back action above the
// page's content, which takes the remaining height. No title: no header.
class PexaWebPageContainer final : public QWidget {
  Q_OBJECT

 public:
  PexaWebPageContainer(bool isHandset, std::optional<QString> title, QWidget* child,
                       std::function<void()> onBack = {}, QWidget* parent = nullptr);
  ~PexaWebPageContainer() override;

  // A new title rebuilds the header (none removes it).
  void setTitle(std::optional<QString> title);
  PexaPageHeader* header() const { return _header; }
  QWidget* child() const { return _child; }
  // The header's back action: `onBack`, else the page's route pops.
  void back();

 private:
  void buildHeader();

  bool _isHandset = false;
  std::optional<QString> _title;
  QPointer<QWidget> _child;
  std::function<void()> _onBack;
  QVBoxLayout* _layout = nullptr;
  PexaPageHeader* _header = nullptr;
  Q_DISABLE_COPY_MOVE(PexaWebPageContainer)
};
