#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class InfoAccount;
class InfoService;
class PexaCell;
class QScrollArea;
class QVBoxLayout;
class SocialMediaWidget;

namespace vn::kit {
class KitAnimation;
}
namespace vn::toolkit {
class Timer;
}

// The cells of the account centre that are drawn selected while their sub-page shows.
enum class InfoModule { abountVornic, contactUs };

// The account centre of the main window: a 320-wide panel (drag strip, account header, service
// card, the cells, the social row) and, to its right, a 320-wide column that slides out from
// behind it with the contact, about or saved-accounts page.
class InfoWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 320;
  static constexpr int kDragStripHeight = 56;
  static constexpr int kSubPageSlideMs = 350;
  static constexpr int kSubPageSwitchMs = 150;

  // `open`: whether the frame shows the panel now.
  explicit InfoWidget(bool open, bool showScanButton = false, QWidget* parent = nullptr);
  ~InfoWidget() override;

  // The frame's input; closed, the sub-page and the selection go.
  void setOpen(bool open);
  bool isOpen() const { return _open; }

  void selectCell(std::optional<InfoModule> module);
  // Opens, switches or closes the sub-page (a change while one shows waits 150 ms).
  void setSubPageWidget(const QString& name);
  // The sub-page's back control: nothing selected, the sub-page closed.
  void handleBackTap();
  // Starts the service, coupon, order and messenger refreshes; awaits none of them.
  void getInfoData();

  bool isSubPageOpen() const { return _subPageOpen; }
  QString subPageName() const { return _subPageName; }
  std::optional<InfoModule> selectedCell() const { return _selected; }
  // The sub-page now in the column; none when it shows nothing.
  QWidget* subPage() const { return _subPage; }
  QWidget* subPageColumn() const { return _column; }
  QWidget* panel() const { return _panel; }
  QWidget* dragStrip() const { return _dragStrip; }
  QScrollArea* scrollArea() const { return _scroll; }
  InfoAccount* account() const { return _account; }
  InfoService* service() const { return _service; }
  SocialMediaWidget* socialRow() const { return _social; }
  // The cell of a text key ("myTeam", "myBenefits", "myCoupon", "myOrders", "useRedemptionCode",
  // "hardwareMall", "usingHelp", "contactUs", "aboutVornic"); none when absent.
  PexaCell* cell(const QString& key) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct CellSlot;
  void buildPanel();
  void buildCells(QVBoxLayout* column);
  void refreshCells();
  void applySubPage(const QString& name);
  void rebuildSubPage();
  void place();
  void tapCell(const QString& key);

  bool _open = false;
  bool _showScanButton = false;
  bool _subPageOpen = false;
  QString _subPageName;
  QString _shownName;
  std::optional<InfoModule> _selected;
  QString _appVersion;

  QWidget* _panel = nullptr;
  QWidget* _dragStrip = nullptr;
  QScrollArea* _scroll = nullptr;
  InfoAccount* _account = nullptr;
  InfoService* _service = nullptr;
  SocialMediaWidget* _social = nullptr;
  QWidget* _column = nullptr;
  QPointer<QWidget> _subPage;
  std::vector<std::unique_ptr<CellSlot>> _cells;
  std::unique_ptr<vn::kit::KitAnimation> _slide;
  std::unique_ptr<vn::toolkit::Timer> _switchTimer;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(InfoWidget)
};
