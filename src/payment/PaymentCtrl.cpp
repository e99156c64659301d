/*
 * Joins the shop's interface to the purchase flow: orders, queries and setters are passed to
 * flow_, and its outcomes come back through callbacks that set lastMessage_. Creation builds both
 * the flow and protocolView_, so the forwarding methods need onCreate to have run first. Each
 * frame then polls the HTTP client and ticks the flow, which is where the server's answers are
 * handled.
 */
#include "payment/PaymentCtrl.h"

#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/store/Store.h"

PaymentCtrl* PaymentCtrl::instance = nullptr;

void PaymentCtrl::describe(eng::TypeBuilder<PaymentCtrl>& t) {
    t.call("CreateCreditCardOrder", &PaymentCtrl::CreateCreditCardOrder);
    t.call("CreatePaypalOrder", &PaymentCtrl::CreatePaypalOrder);
    t.call("OnPayFailure", &PaymentCtrl::OnPayFailure);
}
ENG_REGISTER_COMPONENT(PaymentCtrl)

void PaymentCtrl::onCreate() {
    instance = this;
    std::string why;
    std::optional<PaymentSettings> settings = PaymentSettings::load(why);
    std::unique_ptr<PaymentProtocol> protocol;
    if (settings) {
        protocol = std::make_unique<PaymentProtocol>(*settings);
        // A second protocol object, because the first one is moved into the flow and can't be
        // reached from here afterwards.
        protocolView_ = std::make_unique<PaymentProtocol>(*settings);
        configured_ = true;
    } else {
        // Names the setting or file at fault, never a value.
        eng::Log::warning("payment: purchases are unavailable: {}", why);
        // Empty settings keep the stand-alone operations from meeting a null pointer; the flow
        // gets no protocol and so fails each purchase.
        protocolView_ = std::make_unique<PaymentProtocol>(PaymentSettings{});
    }
    PaymentEvents events;
    events.openWebPanel = [this](const PayWebPage& page) { OpenPayWebPanel(page); };
    events.paySuccess = [this](int32_t coins) { OnPaySuccess(coins); };
    events.payFailure = [this] { OnPayFailure(); };
    // Sets the message without going through OnPaySuccess, since this order is not the purchase in
    // progress.
    events.rememberedOrderPaid = [this](int32_t coins) { lastMessage_ = successMessage(coins); };
    flow_ = std::make_unique<PaymentOrderFlow>(std::move(protocol), eng::Store::current(), eng::HttpClient::current(),
                                               std::move(events));
    flow_->start();
}

void PaymentCtrl::update() {
    // Nothing else in the frame drives the HTTP client yet; a second poll in a frame is harmless.
    eng::HttpClient::current().poll();
    // Ticked after the poll, so an answer completed by that poll is handled in the same frame.
    flow_->tick(eng::Time::unscaledDeltaTime());
}

void PaymentCtrl::onDestroy() {
    // A component created later may have taken over the pointer; destroying the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

int64_t PaymentCtrl::GetTimeStamp() const { return protocolView_->GetTimeStamp(); }
std::string PaymentCtrl::OrderId() { return protocolView_->OrderId(); }
std::string PaymentCtrl::GetNonce() { return protocolView_->GetNonce(); }
nlohmann::ordered_json PaymentCtrl::BaseJsonData() { return protocolView_->BaseJsonData(flow_->appUserId()); }
void PaymentCtrl::AddSignature(nlohmann::ordered_json& theJsonData) const { protocolView_->AddSignature(theJsonData); }

void PaymentCtrl::CreateCreditCardOrder() { flow_->createCreditCardOrder(); }
void PaymentCtrl::CreatePaypalOrder() { flow_->createPaypalOrder(); }
void PaymentCtrl::QueryPay(float delay) { flow_->queryPay(delay); }
void PaymentCtrl::QueryPay(const std::string& theOrderId, float delay) { flow_->queryPay(theOrderId, delay); }

void PaymentCtrl::setSendingItem(IAPItemData item) { flow_->setSendingItem(item); }
IAPItemData PaymentCtrl::sendingItem() const { return flow_->sendingItem(); }
void PaymentCtrl::setCardDetails(CardDetails card) { flow_->setCardDetails(std::move(card)); }
void PaymentCtrl::setRetryTime(int32_t retries) { flow_->setRetryTime(retries); }
int32_t PaymentCtrl::retryTime() const { return flow_->retryTime(); }
std::string PaymentCtrl::payingOrderId() const { return flow_->payingOrderId(); }
PaymentOrderFlow::State PaymentCtrl::purchaseState() const { return flow_->state(); }

void PaymentCtrl::OpenPayWebPanel(const PayWebPage&) { lastMessage_.clear(); }
void PaymentCtrl::OnPaySuccess(int32_t coins) { lastMessage_ = successMessage(coins); }
void PaymentCtrl::OnPayFailure() { lastMessage_ = "Pay Failure!"; }

std::string PaymentCtrl::successMessage(int32_t coins) {
    // Widened to 64 bits before the sign is dropped, because the lowest int32_t has no positive
    // counterpart in 32 bits.
    std::string digits = std::to_string(coins < 0 ? -int64_t(coins) : int64_t(coins));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 50000 that is at i =
        // 2, with 3 left, giving 50,000.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return "You Got " + std::string(coins < 0 ? "-" : "") + grouped + " Coins";
}
