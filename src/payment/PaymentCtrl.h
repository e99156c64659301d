#pragma once
// The payment component of the shop's interface: the protocol operations over PaymentOrderFlow.
// The screens (card form, loading spinner, web page, message panel) build on OpenPayWebPanel,
// OnPaySuccess and OnPayFailure. Purchases advance in unscaled time, so a paused shop does not
// freeze them.
#include "payment/IAPItemData.h"
#include "payment/PaymentOrderFlow.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

class PaymentCtrl : public eng::Component {
    ENG_COMPONENT(PaymentCtrl)
public:
    static PaymentCtrl* instance;

    static constexpr int32_t PAYPAL_VERSION = 0;

    // Protocol operations.
    int64_t GetTimeStamp() const;
    std::string OrderId();
    std::string GetNonce();
    nlohmann::ordered_json BaseJsonData();
    void AddSignature(nlohmann::ordered_json& theJsonData) const;
    static std::string GetMD5Hash(std::string_view content) { return PaymentProtocol::GetMD5Hash(content); }
    void CreateCreditCardOrder();
    void CreatePaypalOrder();
    void QueryPay(float delay);
    void QueryPay(const std::string& theOrderId, float delay);

    // The purchase in progress.
    void setSendingItem(IAPItemData item);
    IAPItemData sendingItem() const;
    void setCardDetails(CardDetails card);
    void setRetryTime(int32_t retries);
    int32_t retryTime() const;
    std::string payingOrderId() const;
    PaymentOrderFlow::State purchaseState() const;
    bool configured() const { return configured_; }

    // Outcomes, reached from the flow. The screens show them; until then the message is kept here.
    virtual void OpenPayWebPanel(const PayWebPage& page);
    virtual void OnPaySuccess(int32_t coins);
    virtual void OnPayFailure();
    const std::string& lastMessage() const { return lastMessage_; }

    // "You Got 50,000 Coins"
    static std::string successMessage(int32_t coins);

protected:
    void onCreate() override;
    void update() override;
    void onDestroy() override;

private:
    std::unique_ptr<PaymentOrderFlow> flow_;
    std::unique_ptr<PaymentProtocol> protocolView_; // for the stand-alone protocol operations
    bool configured_ = false;
    std::string lastMessage_;
};
