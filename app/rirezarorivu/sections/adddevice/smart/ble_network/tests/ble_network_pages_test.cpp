// The cellular add page and the Wi-Fi configuration page through their real widgets and the real
// router, on a scripted device and back end; what leaves them (requests, pushes, toasts) is
// recorded.
#include <QtCore/QCborMap>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "app_localizations.h"
#include "bt_device_manager.h"
#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "configure_error_dialog.h"
#include "custom_rich_text.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "fake_ble_client.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "non_wireless_ble_network_page.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "plug_records.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "sim_ble_test_support.h"
#include "sim_device_ble_add_page.h"
#include "smart_add_recording_services.h"
#include "smart_device_connect_success_page.h"
#include "smart_device_network_configure_page.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using sim_ble_test::devInfo;
using sim_ble_test::FakeOps;
using smart_add_test::RecordingServices;

namespace {

const QString kPageSn = u"J7AB00007201"_s;
const QString kPageIccid = u"89860000000000007201"_s;

ScannedSmartDevice found(const QString& name) {
  ScannedSmartDevice device;
  device.name = name;
  device.info.model = name.section(u'-', 0, 0);
  return device;
}

class BleNetworkPagesTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    vn::platform::BleClient::installShared(std::make_unique<vn::test::FakeBleClient>());
    BTDeviceManager::resetInstance();
    SmartAddServices::install(services);
    SimDeviceBleOps::install(ops);
    ops->info = [this] { return devInfo(kPageSn, u"J7"_s, kPageIccid, cellwork); };
    RouterKitBridge::install();
    root()->resize(480, 800);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/first"_s)}, u"bleNetworkTest"_s, root());
    layout->addWidget(delegate->build(root()));
    PexaRootRouter::install(root(), delegate);
    showRoot();
  }
  void TearDown() override {
    SimDeviceBleOps::install(nullptr);
    SmartAddServices::install(nullptr);
    KitTest::TearDown();
    BTDeviceManager::resetInstance();
    vn::platform::BleClient::installShared(nullptr);
  }
  template <typename Page>
  Page* open(std::function<QWidget*(QWidget*)> build) {
    auto page = std::make_shared<PexaMaterialPage>(std::move(build), u"/under-test"_s);
    pushing = delegate->push(page);
    router_test::settle();
    time->advance(SimDeviceBleAddVM::kUsrConfGapMs);
    router_test::settle();
    return root()->findChild<Page*>();
  }
  static QStringList texts(const QWidget* page) {
    QStringList shown;
    for (const vn::kit::KitText* text : page->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(page)) shown << text->options().text;
    }
    for (const CustomRichText* text : page->findChildren<CustomRichText*>()) {
      if (text->isVisibleTo(page)) shown << text->options().text;
    }
    return shown;
  }
  QList<SimBleAddFailureDialog*> failureDialogs() const {
    QList<SimBleAddFailureDialog*> shown;
    for (SimBleAddFailureDialog* dialog : root()->findChildren<SimBleAddFailureDialog*>()) {
      if (dialog->isVisible()) shown << dialog;
    }
    return shown;
  }
  static PexaAlertDialogFooter* footerOf(QWidget* dialog) { return dialog->findChild<PexaAlertDialogFooter*>(); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  std::shared_ptr<FakeOps> ops = std::make_shared<FakeOps>();
  QString cellwork = u"invalid"_s;
  PexaRouterDelegate* delegate = nullptr;
  QCoro::Task<QVariant> pushing = []() -> QCoro::Task<QVariant> { co_return QVariant(); }();
};

TEST_F(BleNetworkPagesTest, TheJ7GoesFromActivatingItsCardToTheSuccessPage) {
  services->statuses.enqueue(SimActivateStatusEntity{false});
  auto* page = open<SimDeviceBleAddPage>([](QWidget* parent) -> QWidget* {
    return new NonWirelessBleNetworkPage(found(u"J7-V2-J7AB00007201"_s), parent);
  });
  ASSERT_NE(page, nullptr) << "a J7 gets the cellular add page";
  _SimDeviceBleAddView* view = page->view();
  EXPECT_TRUE(texts(page).contains(u"Connect Device"_s)) << "the title";
  EXPECT_EQ(view->primaryButton()->accessibleName(), u"Activate SIM Card"_s);
  EXPECT_TRUE(texts(page).join(u'\n').contains(u"activate the built-in SIM card"_s));

  // The SIM list opens with the device's pair; back from it, the card is active but not online.
  services->statuses.enqueue(SimActivateStatusEntity{true});
  view->onPrimaryPressed();
  router_test::settle();
  EXPECT_TRUE(services->calls.contains(u"push /activeSimList {\"iccid\":\""_s + kPageIccid + u"\",\"sn\":\""_s + kPageSn + u"\"}"_s))
      << services->calls.join(u'\n').toStdString();
  EXPECT_EQ(view->primaryButton()->accessibleName(), u"Check Network"_s);
  const QStringList error = texts(page);
  EXPECT_TRUE(error.contains(u"4G network connection failed"_s));
  EXPECT_TRUE(error.contains(u"1.The SIM card in the device is not activated or has no data Learn more\n"
                             "2.Signal is weak at the device location, please try again later"_s))
      << error.join(u" | "_s).toStdString();

  // Still no network: the toast; then the device comes online.
  view->onPrimaryPressed();
  router_test::settle();
  EXPECT_TRUE(services->calls.contains(u"toast 4G network not detected. Check SIM card or signal"_s));
  cellwork = u"valid"_s;
  view->onPrimaryPressed();
  router_test::settle();
  EXPECT_EQ(view->primaryButton()->accessibleName(), u"Connect Device"_s);

  // The bind: the connecting view until the device took its cloud settings.
  ops->initDelayMs = 1000;
  services->http.enqueue(smart_add_test::reply(
      200, QCborMap{{u"code"_s, 0}, {u"datas"_s, QCborMap{{u"server"_s, u"127.0.0.1"_s}, {u"port"_s, u"18443"_s},
                                                          {u"model"_s, u"J7"_s}, {u"password"_s, QString()}}}}));
  view->onPrimaryPressed();
  router_test::settle();
  EXPECT_EQ(view->shownBody(), u"binding"_s);
  EXPECT_TRUE(texts(page).contains(u"Connecting to hardware..."_s));
  EXPECT_FALSE(view->primaryButton()->isVisibleTo(page));
  time->advance(SimDeviceBleAddVM::kUsrConfGapMs + 1000);
  router_test::settle();
  ASSERT_NE(view->successPage(), nullptr);
  EXPECT_TRUE(view->successPage()->isVisibleTo(page));
  EXPECT_EQ(view->successPage()->sn(), kPageSn);

  // Naming it renames it at the back end and reloads the hardware list.
  services->http.enqueue(smart_add_test::reply(200, QCborMap{{u"code"_s, 0}}));
  QCoro::Task<> finishing = view->successPage()->onFinishTap();
  router_test::settle();
  EXPECT_TRUE(services->calls.filter(u"fire /smart-plug/rename"_s).value(0).contains(u"J7-V2-J7AB00007201"_s));
  EXPECT_TRUE(services->calls.contains(u"refresh"_s));
}

TEST_F(BleNetworkPagesTest, AFailureShowsItsDialogOnceAndBackTriesAgain) {
  cellwork = u"valid"_s;
  auto* page = open<SimDeviceBleAddPage>([](QWidget* parent) -> QWidget* {
    return new SimDeviceBleAddPage(found(u"J7-V2-J7AB00007201"_s), SimBleAddResources{u"https://help/j7"_s}, parent);
  });
  ASSERT_NE(page, nullptr);
  _SimDeviceBleAddView* view = page->view();
  ASSERT_EQ(view->primaryButton()->accessibleName(), u"Connect Device"_s);

  // The add is refused with a 500: the retry hint.
  services->http.enqueue(PHttpError(500, u"server"_s, smart_add_test::reply(500, QCborValue())));
  view->onPrimaryPressed();
  time->advance(SimDeviceBleAddVM::kUsrConfGapMs);
  router_test::settle();
  ASSERT_EQ(failureDialogs().size(), 1);
  EXPECT_TRUE(texts(failureDialogs()[0]).contains(u"Reset the power strip and try again, or learn more"_s));
  EXPECT_TRUE(view->failureDialogUp());
  footerOf(failureDialogs()[0])->sureButton()->options().onTap();
  router_test::settle();
  EXPECT_TRUE(failureDialogs().isEmpty());
  EXPECT_EQ(page->viewModel()->phase(), SimDeviceAddPhase::instruction);

  // The network goes away during the bind: after 120 s the reason with its link.
  ASSERT_TRUE(page->viewModel()->canBind());
  ops->info = [] { return devInfo(kPageSn, u"J7"_s, kPageIccid, u"invalid"_s); };
  view->onPrimaryPressed();
  time->advance(SimDeviceBleAddVM::kUsrConfGapMs + SimDeviceBleAddVM::kBindTimeoutMs + 10000);
  router_test::settle();
  ASSERT_EQ(failureDialogs().size(), 1) << "one dialog per failure";
  EXPECT_EQ(page->viewModel()->failReason(), SimDeviceBindFailReason::networkTimeout);
  const QStringList body = texts(failureDialogs()[0]);
  EXPECT_TRUE(body.join(u'\n').contains(u"Learn more"_s)) << body.join(u" | "_s).toStdString();
  EXPECT_EQ(footerOf(failureDialogs()[0])->cancelButton()->options().text, u"Cancel"_s);
  EXPECT_EQ(footerOf(failureDialogs()[0])->sureButton()->options().text, u"Back"_s);
  // Cancel leaves the add page.
  footerOf(failureDialogs()[0])->cancelButton()->options().onTap();
  router_test::settle();
  EXPECT_TRUE(failureDialogs().isEmpty());
  EXPECT_TRUE(services->calls.contains(u"pop"_s));
}

TEST_F(BleNetworkPagesTest, TheWifiFormNeverEnablesOkAndItsErrorDialogLeadsBackToTheForm) {
  auto* page = open<SmartDeviceNetworkConfigurePage>([](QWidget* parent) -> QWidget* {
    return new NonWirelessBleNetworkPage(found(u"J9Pro-J9PR00007203"_s), parent);
  });
  ASSERT_NE(page, nullptr) << "a model other than the J7 gets the Wi-Fi page";
  EXPECT_EQ(root()->findChild<SimDeviceBleAddPage*>(), nullptr);
  _SmartDeviceNetworkConfigurePage* form = page->form();
  ASSERT_NE(form, nullptr);
  time->advance(1);
  router_test::settle();
  EXPECT_FALSE(page->viewModel()->loading());
  const QStringList shown = texts(form);
  for (const QString& wanted : {u"Configure network"_s, u"Hardware detected. Please complete network configuration"_s,
                                u"2.4G WiFi only"_s, u"Bind WiFi"_s, u"Please select WiFi"_s, u"WiFi password"_s,
                                u"Attention"_s}) {
    EXPECT_TRUE(shown.contains(wanted) || form->findChild<QWidget*>(u"wifiCard"_s) != nullptr) << wanted.toStdString();
  }
  EXPECT_TRUE(form->confirmButton()->options().disabled);
  EXPECT_EQ(form->confirmButton()->options().text, u"OK"_s);

  // Typing keeps OK disabled; the eye shows and hides the password; the network row does nothing.
  QTest::keyClicks(form->passwordField(), u"secret-24g"_s);
  EXPECT_EQ(page->viewModel()->password(), u"secret-24g"_s);
  EXPECT_TRUE(form->confirmButton()->options().disabled);
  EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Password);
  QTest::mouseClick(form->eyeButton(), Qt::LeftButton);
  EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Normal);
  QTest::mouseClick(form->eyeButton(), Qt::LeftButton);
  EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Password);
  QTest::mouseClick(form->bindWifiRow(), Qt::LeftButton);
  router_test::settle();
  EXPECT_EQ(page->viewModel()->status(), DeviceConfigureStatus::none);
  EXPECT_TRUE(services->calls.filter(u"push"_s).isEmpty());
  EXPECT_TRUE(form->viewMoreUrl().endsWith(u"/wifi.html"_s)) << form->viewMoreUrl().toStdString();

  // The time-out: the stopped connecting view and the error dialog; Back gives the form again.
  page->viewModel()->setTimeoutError();
  router_test::settle();
  ASSERT_NE(page->connectingPage(), nullptr);
  EXPECT_TRUE(page->connectingPage()->isFailed());
  EXPECT_EQ(page->connectingPage()->percent(), nullptr);
  ConfigureErrorDialog* dialog = root()->findChild<ConfigureErrorDialog*>();
  ASSERT_NE(dialog, nullptr);
  const QStringList words = texts(dialog);
  EXPECT_TRUE(words.join(u'\n').contains(
      u"Network connection failed. Please reset the hardware and try again Learn More\n"
      "Press and hold the switch for 5s to restore factory settings"_s))
      << words.join(u" | "_s).toStdString();
  EXPECT_EQ(dialog->dialog()->options().title, u"Failed to add hardware"_s);
  footerOf(dialog)->sureButton()->options().onTap();
  router_test::settle();
  EXPECT_EQ(page->viewModel()->status(), DeviceConfigureStatus::none);
  EXPECT_TRUE(page->form()->isVisibleTo(page));
  EXPECT_EQ(page->form()->passwordField()->text(), u"secret-24g"_s) << "the typed password stays";
  EXPECT_EQ(root()->findChild<ConfigureErrorDialog*>(), nullptr);
}

TEST_F(BleNetworkPagesTest, ViewMoreFollowsH6InTheNameAndALateTimeOutOnAGonePageShowsNoDialog) {
  auto* h6 = open<SmartDeviceNetworkConfigurePage>([](QWidget* parent) -> QWidget* {
    return new SmartDeviceNetworkConfigurePage(found(u"h6-H6SC00007202"_s), true, parent);
  });
  ASSERT_NE(h6, nullptr);
  time->advance(1);
  router_test::settle();
  EXPECT_TRUE(h6->form()->viewMoreUrl().endsWith(u"/h6-wifi.html"_s)) << h6->form()->viewMoreUrl().toStdString();
  DeviceConfigureVM* vm = h6->viewModel();
  vm->dispose();
  vm->setTimeoutError();
  router_test::settle();
  EXPECT_EQ(vm->status(), DeviceConfigureStatus::failed);
  EXPECT_EQ(root()->findChild<ConfigureErrorDialog*>(), nullptr);
}

}  // namespace
