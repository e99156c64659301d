#pragma once
// One purchase at a time against the payment server: order creation with its retries, the
// payment page, the order queries every 2 s, and the outcome; plus the checking of orders left
// unsettled by an earlier run. Driven by tick() once per frame with the real (unscaled) frame
// time, so a paused game does not freeze a purchase; the HTTP client is polled by the frame loop.
#include "payment/IAPItemData.h"
#include "payment/PaymentProtocol.h"
#include "payment/UnsettledOrders.h"
#include "platform/http/HttpClient.h"
#include "platform/store/Store.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

struct PaymentEvents {
    std::function<void(const PayWebPage&)> openWebPanel;
    std::function<void(int32_t coins)> paySuccess; // the coins are already in the saved "Coins"
    std::function<void()> payFailure;
    std::function<void(const CardDetails&)> cardOrderAccepted; // the card form remembers its fields
    std::function<void(int32_t coins)> rememberedOrderPaid;   // an earlier run's order settled now
};

class PaymentOrderFlow {
public:
    enum class State { Idle, Creating, WebPage, Querying };
    static constexpr const char* playerIdKey = "player_local_id";

    // Without settings (`protocol` empty) every purchase fails at once.
    PaymentOrderFlow(std::unique_ptr<PaymentProtocol> protocol, eng::Store& store, eng::HttpClient& http,
                     PaymentEvents events);

    // When the component is created: makes the player's payment id on first use and starts
    // checking the orders an earlier run left unsettled.
    void start();

    void setSendingItem(IAPItemData item) { sendingItem_ = item; }
    const IAPItemData& sendingItem() const { return sendingItem_; }
    void setCardDetails(CardDetails card);
    void setRetryTime(int32_t retries) { retryTime_ = retries; }
    int32_t retryTime() const { return retryTime_; }
    const std::string& payingOrderId() const { return payingOrderId_; }
    State state() const { return state_; }
    bool checkingRememberedOrders() const { return recoveryRequest_ || !recoveryQueue_.empty(); }

    void createCreditCardOrder();
    void createPaypalOrder();
    void queryPay(float delay) { queryPay(payingOrderId_, delay); }
    void queryPay(std::string orderNo, float delay);

    void tick(float realSeconds);

    std::string appUserId() const;

private:
    enum class Kind { Card, Paypal };
    void createOrder(Kind kind);
    void sendQuery();
    void onCreationAnswer(const eng::HttpRequest& answer);
    void onQueryAnswer(const eng::HttpRequest& answer, const std::string& orderNo);
    void onRecoveryAnswer(const eng::HttpRequest& answer, const std::string& orderNo);
    void succeed(int32_t coins);
    void fail();

    std::unique_ptr<PaymentProtocol> protocol_;
    eng::Store& store_;
    eng::HttpClient& http_;
    PaymentEvents events_;
    UnsettledOrders unsettled_;

    State state_ = State::Idle;
    IAPItemData sendingItem_;
    CardDetails card_;
    std::string payingOrderId_;
    int32_t retryTime_ = 0;
    Kind kind_ = Kind::Paypal;

    eng::HttpRequestPtr request_; // the purchase's request in flight
    std::string queryOrder_;      // the order the pending or in-flight query asks about
    std::optional<float> queryDelay_;

    std::deque<std::string> recoveryQueue_;
    eng::HttpRequestPtr recoveryRequest_;
    std::string recoveryOrder_;
};
