// Paying a web order on the stand-ins: the order as a page gives it, the pay orders the payment
// service receives (fields in order, the gateway key checked and never logged), the payment apps'
// native calls through the shell-helper stand-in's "vnMethodChannel" and the outcome each answer
// ends in.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backend_standin_process.h"
#include "http_connection_client.h"
#include "localization_scope.h"
#include "payment_method_widget.h"
#include "payment_order_requests.h"
#include "payment_status.h"
#include "recording_logger.h"
#include "shell_helper_native.h"
#include "shell_helper_standin.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
namespace standin = vn::plugins::shell_helper;

namespace {

class PaymentFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _backend = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                     _dir->filePath(u"backend"_s), QStringList{u"api=https"_s});
    QFile ca(_backend->caPem());
    ca.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    const auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::paymentApi, _backend->authority(u"api"_s));
  }
  static void TearDownTestSuite() {
    _backend.reset();
    _dir.reset();
  }
  void SetUp() override {
    _backend->reset();
    _backend->clearLog();
    VnLogger::setImpl(&log);
    standin::install();
    standin::clearAnswers();
    standin::clearCalls();
    PaymentMethodWidget::setPaymentAppsAvailableForTests(true);
  }
  void TearDown() override {
    PaymentMethodWidget::setPaymentAppsAvailableForTests(std::nullopt);
    standin::clearAnswers();
    standin::uninstall();
    VnLogger::setImpl(nullptr);
  }

  // One payment through the method list; the code it reported, none when it reported nothing.
  // The list stays until a code is reported or `until` holds (the WeChat road reports nothing).
  std::optional<QString> pay(int method, const QJsonObject& order, std::function<bool()> until = {}) {
    std::optional<QString> reported;
    PaymentMethodWidget methods(PaymentRequestParams::fromJson(order),
                                [&](int index, QString code) {
                                  EXPECT_EQ(index, method);
                                  reported = code;
                                },
                                -1, 400);
    EXPECT_NE(methods.row(method), nullptr);
    methods.selectPayType(method);
    EXPECT_EQ(methods.selectedPayType(), method);
    vn::test::waitUntil([&] { return reported.has_value() || (until && until()); }, 5000);
    return reported;
  }
  static QList<QJsonObject> payOrders(const QString& route) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _backend->calls()) {
      if (call.value(u"route"_s).toString() == route) found << call;
    }
    return found;
  }
  static QStringList names(const QJsonObject& line) {
    QStringList out;
    for (const QJsonValue& pair : line.value(u"fields"_s).toArray()) out << pair.toArray().at(0).toString();
    return out;
  }
  static QString field(const QJsonObject& line, const QString& name) {
    for (const QJsonValue& pair : line.value(u"fields"_s).toArray()) {
      if (pair.toArray().at(0).toString() == name) return pair.toArray().at(1).toString();
    }
    return {};
  }
  void setPay(QJsonObject answer) {
    answer.insert(u"cmd"_s, u"pay.set"_s);
    _backend->command(answer);
  }
  void alipayAnswers(const QString& result) {
    standin::setAnswer(u"vnMethodChannel"_s, u"alipay"_s, standin::ScriptedAnswer::of(result));
  }

  vn::test::RecordingLogger log;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  static std::unique_ptr<QTemporaryDir> _dir;
  static std::unique_ptr<vn::backend::BackendStandinProcess> _backend;
};

std::unique_ptr<QTemporaryDir> PaymentFlowTest::_dir;
std::unique_ptr<vn::backend::BackendStandinProcess> PaymentFlowTest::_backend;

TEST(PaymentOrderTest, TheOrderIdIsAnIntegerAndTheSourceDefaults) {
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  struct Row {
    const char* what;
    QJsonObject order;
    const char* orderid;
    const char* source;
  } rows[] = {
      {"a numeric text", {{u"orderid"_s, u"12345"_s}}, "12345", "mine_buy"},
      {"a number", {{u"orderid"_s, 12345}, {u"source"_s, u"shop"_s}}, "12345", "shop"},
      {"a real number", {{u"orderid"_s, 12345.9}}, "12345", "mine_buy"},
      {"no order id", {{u"source"_s, QJsonValue::Null}}, "0", "mine_buy"},
      {"a text that is no number", {{u"orderid"_s, u"abc"_s}}, "0", "mine_buy"},
  };
  for (const Row& row : rows) {
    const PaymentRequestParams order = PaymentRequestParams::fromJson(row.order);
    EXPECT_EQ(order.orderid, QString::fromLatin1(row.orderid)) << row.what;
    EXPECT_EQ(order.source, QString::fromLatin1(row.source)) << row.what;
  }
  const QVariantMap map = PaymentRequestParams::fromJson({{u"paysum"_s, u"990"_s}, {u"product"_s, u"vip"_s}}).toMap();
  EXPECT_EQ(map.value(u"paysum"_s).toString(), u"990"_s);
  EXPECT_EQ(map.value(u"orderid"_s).toString(), u"0"_s);
  EXPECT_EQ(map.value(u"notifyApi"_s).toString(), QString());
  EXPECT_EQ(PaymentStatus::getErrorText(u"pay_success"_s), u"Payment Successful"_s);
  EXPECT_EQ(PaymentStatus::getErrorText(u"pay_wechat_not_installed"_s), u"Please install WeChat first"_s);
  EXPECT_EQ(PaymentStatus::getErrorText(u"pay_activity_not_start_exit"_s), PaymentStatus::getErrorText(u"pay_invoke_alipay_fail"_s));
  EXPECT_EQ(PaymentStatus::getErrorText(u"pay_invoke_huawei_fail"_s), PaymentStatus::getErrorText(u"pay_invoke_wechat_fail"_s));
}

TEST_F(PaymentFlowTest, AlipayOrdersCarryTheirFieldsInOrderAndEachResultEndsTheSheet) {
  const QJsonObject order{{u"orderid"_s, u"12345"_s}, {u"product"_s, u"vip_year"_s}, {u"notifyApi"_s, u"https://shop/notify"_s}};
  struct Row {
    const char* result;
    const char* code;
  } rows[] = {{R"({"resultStatus":"9000"})", "pay_success"},
              {R"({"resultStatus":"6001"})", "pay_canceled"},
              {R"({"resultStatus":"4000"})", "pay_failed"},
              {"", "pay_failed"},
              {"x", "pay_failed"}};
  for (const Row& row : rows) {
    alipayAnswers(QString::fromUtf8(row.result));
    EXPECT_EQ(pay(PaymentMethodWidget::kAlipay, order).value_or(u"none"_s), QString::fromLatin1(row.code)) << row.result;
  }
  const QList<QJsonObject> orders = payOrders(u"alipay/pay-order"_s);
  ASSERT_EQ(orders.size(), 5);
  EXPECT_EQ(names(orders[0]), (QStringList{u"order_id"_s, u"product_type"_s, u"pay_source"_s, u"return_url"_s,
                                          u"trade_type"_s, u"gateway_key"_s}));
  EXPECT_EQ(field(orders[0], u"order_id"_s), u"12345"_s);
  EXPECT_EQ(field(orders[0], u"product_type"_s), u"vip_year"_s);
  EXPECT_EQ(field(orders[0], u"pay_source"_s), QString());
  EXPECT_EQ(field(orders[0], u"return_url"_s), u"https://shop/notify"_s);
  EXPECT_EQ(field(orders[0], u"trade_type"_s), u"APP"_s);
  EXPECT_TRUE(orders[0].value(u"keyAccepted"_s).toBool());
  EXPECT_TRUE(field(orders[0], u"gateway_key"_s).startsWith(u"sha256:"_s));
  // The order is logged, the info handed to the payment app is kept as its digest only.
  EXPECT_FALSE(log.matching(u"log params "_s).isEmpty());
  EXPECT_TRUE(log.matching(u"log params "_s).first().contains(u"\"orderid\":\"12345\""_s));
  const QStringList calls = standin::calls(u"vnMethodChannel"_s);
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_TRUE(calls.first().startsWith(u"alipay "_s));
  QFile callLog(standin::callLogPath());
  ASSERT_TRUE(callLog.open(QIODevice::ReadOnly));
  const QByteArray logged = callLog.readAll();
  EXPECT_FALSE(logged.contains("alipay-order-info"));
  EXPECT_TRUE(logged.contains("\"orderInfo\":\"sha256:"));
}

TEST_F(PaymentFlowTest, AlipayAnswersThatPlaceNoOrderFail) {
  const QJsonObject order{{u"orderid"_s, 7}};
  setPay({{u"route"_s, u"alipay"_s}, {u"code"_s, 100}, {u"datas"_s, QJsonObject{{u"other"_s, 1}}}});
  EXPECT_EQ(pay(PaymentMethodWidget::kAlipay, order), u"pay_failed"_s);
  EXPECT_EQ(log.matching(u"[payment_method_selector] [alipayRequest] alipay info is empty"_s).size(), 1);
  setPay({{u"route"_s, u"alipay"_s}, {u"status"_s, 500}, {u"code"_s, 500}});
  EXPECT_EQ(pay(PaymentMethodWidget::kAlipay, order), u"pay_failed"_s);
  EXPECT_EQ(log.matching(u"[payment_method_selector] [alipayRequest] place order failed result=null"_s).size(), 1);
  setPay({{u"route"_s, u"alipay"_s}, {u"code"_s, 101}});
  EXPECT_EQ(pay(PaymentMethodWidget::kAlipay, order), u"pay_failed"_s);
  EXPECT_EQ(log.matching(u"place order failed result={"_s).size(), 1);
  EXPECT_TRUE(standin::calls(u"vnMethodChannel"_s).isEmpty()) << "no order reached the payment app";
}

TEST_F(PaymentFlowTest, WeChatPaysOnlyWhenInstalledAndTheOrderWasPlaced) {
  const QJsonObject order{{u"orderid"_s, 12345}};
  standin::setAnswer(u"vnMethodChannel"_s, u"wechatInstall"_s, standin::ScriptedAnswer::of(false));
  EXPECT_EQ(pay(PaymentMethodWidget::kWechat, order), u"pay_wechat_not_installed"_s);
  EXPECT_EQ(log.matching(u"[payment_method_selector] [wechatRequest] WeChat not installed"_s).size(), 1);
  EXPECT_TRUE(payOrders(u"weixin/pay-order"_s).isEmpty());

  standin::setAnswer(u"vnMethodChannel"_s, u"wechatInstall"_s, standin::ScriptedAnswer::of(true));
  standin::setAnswer(u"vnMethodChannel"_s, u"wechatPay"_s, standin::ScriptedAnswer::of(0));
  const auto handedToWechat = [] { return standin::calls(u"vnMethodChannel"_s).join(u'\n').contains(u"wechatPay "_s); };
  EXPECT_FALSE(pay(PaymentMethodWidget::kWechat, order, handedToWechat).has_value())
      << "the WeChat app's outcome never comes back here";
  ASSERT_TRUE(handedToWechat());
  QString handed;
  for (const QString& call : standin::calls(u"vnMethodChannel"_s)) {
    if (call.startsWith(u"wechatPay "_s)) handed = call;
  }
  const QJsonObject arguments = QJsonDocument::fromJson(handed.mid(10).toUtf8()).object();
  EXPECT_EQ(arguments.value(u"partnerId"_s).toString(), u"1900000109"_s);
  EXPECT_EQ(arguments.value(u"prepayId"_s).toString(), u"wx-prepay-1"_s);
  EXPECT_EQ(arguments.value(u"nonceStr"_s).toString(), u"n0nce"_s);
  EXPECT_EQ(arguments.value(u"timeStamp"_s).toString(), u"1767139200"_s) << "decimal text";
  EXPECT_EQ(arguments.value(u"sign"_s).toString(), u"sig-1"_s);
  const QList<QJsonObject> orders = payOrders(u"weixin/pay-order"_s);
  ASSERT_EQ(orders.size(), 1);
  EXPECT_EQ(names(orders[0]), (QStringList{u"order_id"_s, u"trade_type"_s, u"gateway_key"_s}));
  EXPECT_EQ(field(orders[0], u"order_id"_s), u"12345"_s);

  // Any other answer code: nothing more.
  standin::clearCalls();
  setPay({{u"route"_s, u"weixin"_s}, {u"code"_s, 101}});
  EXPECT_FALSE(pay(PaymentMethodWidget::kWechat, order, [] {
    if (payOrders(u"weixin/pay-order"_s).size() < 2) return false;
    QTest::qWait(300);
    return true;
  }).has_value());
  EXPECT_FALSE(standin::calls(u"vnMethodChannel"_s).join(u'\n').contains(u"wechatPay "_s));
}

// The payment service takes no order without its key, and the key is in no log of the run.
TEST_F(PaymentFlowTest, AWrongGatewayKeyIsRefusedAndTheKeyIsNeverLogged) {
  QNetworkAccessManager manager;
  QFile ca(_backend->caPem());
  ca.open(QIODevice::ReadOnly);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  QNetworkRequest request(QUrl(u"https://"_s + _backend->authority(u"api"_s) + u"/alipay/pay-order"_s));
  request.setSslConfiguration(tls);
  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const auto& [name, value] : {std::pair{"order_id", "1"}, std::pair{"gateway_key", "guess"}}) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(QString::fromLatin1(name)));
    part.setBody(value);
    form->append(part);
  }
  QNetworkReply* reply = manager.post(request, form);
  form->setParent(reply);
  ASSERT_TRUE(vn::test::waitUntil([reply] { return reply->isFinished(); }, 10000));
  EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
  reply->deleteLater();
  EXPECT_FALSE(payOrders(u"alipay/pay-order"_s).first().value(u"keyAccepted"_s).toBool());

  alipayAnswers(uR"({"resultStatus":"9000"})"_s);
  EXPECT_EQ(pay(PaymentMethodWidget::kAlipay, {{u"orderid"_s, 1}}), u"pay_success"_s);
  const QString key = paymentGatewayKey();
  ASSERT_FALSE(key.isEmpty());
  EXPECT_TRUE(log.matching(key).isEmpty()) << "the app's log";
  QFile calls(_dir->filePath(u"backend/calls.jsonl"_s));
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  EXPECT_FALSE(calls.readAll().contains(key.toUtf8())) << "the back end's log";
}

}  // namespace
