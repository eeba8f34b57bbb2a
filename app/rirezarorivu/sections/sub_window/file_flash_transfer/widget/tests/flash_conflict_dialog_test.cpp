// The conflict question the host's file session asks through the main window: a 320 px dialog over
// the flash-transfer window, its texts shown as written, Cancel dropping the waiting file.

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "await_task.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "file_flash_transfer_notifier.h"
#include "file_flash_transfer_window.h"
#include "file_flash_transfer_window_listener.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "router_kit_bridge.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FlashConflictDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RouterKitBridge::install();
    FileFlashTransferNotifier::MainWindowPort quiet;
    quiet.setWindowType = [](const QString&, double) {};
    quiet.tryCloseRemoteFileWindow = [] {};
    quiet.cancelFileTransfer = [](const QString&, const QString&, const QString&) {};
    quiet.sendFileFlashTransfer = [](const QList<FileFlashTransferModel>&) {};
    quiet.track = [](const QString&, const QString&) {};
    notifier = std::make_unique<FileFlashTransferNotifier>(quiet);
    window = std::make_unique<QWidget>();
    flash = new FileFlashTransferWindow(notifier.get(), FileFlashTransferWindow::Port(), QCborMap());
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(flash, u"/root"_s)},
                                            u"flashConflict"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    PexaRootRouter::install(window.get(), delegate);
    window->resize(416, 382);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A name that reads as markup (a slash cannot be part of a name here).
    path = dir.filePath(u"<b>x<i>.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    vn::test::awaitTask(notifier->addToWaitTransferFiles({path}));
    ASSERT_EQ(notifier->waitAddToTransferFiles().size(), 1);
  }
  void TearDown() override { window.reset(); }

  // Asks the question; the dialog once it shows.
  PexaAlertDialog* ask() {
    FileFlashTransferWindowListener::Reach reach;
    reach.notifier = [this] { return notifier.get(); };
    reach.dialogContext = [this]() -> const QWidget* { return flash; };
    asking.emplace(FileFlashTransferWindowListener::_runMethodSendFileTransferConflict(
        reach, QCborMap{{u"title"_s, u"File already exists"_s},
                        {u"content"_s, u"<b>x</b>.txt already exists on the device. Replace it?"_s},
                        {u"full_path"_s, path}}));
    PexaAlertDialog* dialog = nullptr;
    vn::test::waitUntil([&] { return (dialog = window->findChild<PexaAlertDialog*>()) != nullptr && dialog->isVisible(); });
    return dialog;
  }
  // The dialog's button of that text (the app's own "Confirm" and "Cancel").
  static PexaButton* button(PexaAlertDialog* dialog, bool sure) {
    const QString wanted = sure ? u"Confirm"_s : u"Cancel"_s;
    for (PexaButton* found : dialog->findChildren<PexaButton*>()) {
      if (found->options().text == wanted) return found;
    }
    return nullptr;
  }
  std::optional<QCborValue> answer() {
    vn::test::waitUntil([this] { return asking->isReady(); });
    if (!asking->isReady()) return std::nullopt;
    return vn::test::awaitTask(std::move(*asking));
  }

  LocalizationScope english;
  QTemporaryDir dir;
  QString path;
  std::unique_ptr<FileFlashTransferNotifier> notifier;
  std::unique_ptr<QWidget> window;
  FileFlashTransferWindow* flash = nullptr;
  std::optional<QCoro::Task<QCborValue>> asking;
};

TEST_F(FlashConflictDialogTest, CancelAnswersFalseAndDropsTheWaitingFileItsTextsShowAsWritten) {
  PexaAlertDialog* dialog = ask();
  ASSERT_NE(dialog, nullptr);
  QStringList texts;
  for (vn::kit::KitText* text : dialog->findChildren<vn::kit::KitText*>()) texts << text->options().text;
  // The content is drawn as plain text: the file's name keeps its angle brackets.
  EXPECT_TRUE(texts.contains(u"<b>x</b>.txt already exists on the device. Replace it?"_s)) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(u"File already exists"_s));
  QWidget* card = button(dialog, false) ? button(dialog, false)->window() : nullptr;
  ASSERT_NE(card, nullptr);
  int widest = 0;
  for (QWidget* up = button(dialog, false); up != nullptr && up != window.get(); up = up->parentWidget()) {
    if (up->width() <= 320) widest = std::max(widest, up->width());
  }
  EXPECT_EQ(widest, 320);
  QTest::mouseClick(button(dialog, false), Qt::LeftButton, {}, button(dialog, false)->rect().center());
  const std::optional<QCborValue> answered = answer();
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(*answered, QCborValue(false));
  EXPECT_TRUE(notifier->waitAddToTransferFiles().isEmpty());
}

TEST_F(FlashConflictDialogTest, ConfirmAnswersTrueAndKeepsTheFile) {
  PexaAlertDialog* dialog = ask();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(button(dialog, true), nullptr);
  QTest::mouseClick(button(dialog, true), Qt::LeftButton, {}, button(dialog, true)->rect().center());
  const std::optional<QCborValue> answered = answer();
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(*answered, QCborValue(true));
  EXPECT_EQ(notifier->waitAddToTransferFiles().size(), 1);
}

}  // namespace
