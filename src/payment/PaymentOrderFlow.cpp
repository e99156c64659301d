/*
 * Runs a purchase as a small state machine: creating an order sends a request, and tick() later
 * hands its answer to the handler for the current state. That handler retries, waits for the
 * payment page, schedules a query or ends the purchase through succeed() or fail(). Accepted
 * orders are written to unsettled_ before any query, so a purchase cut short can be settled by a
 * later run. Those older orders go through their own queue and request, beside the purchase and
 * without touching its state.
 */
#include "payment/PaymentOrderFlow.h"

#include "platform/crypto/Encoding.h"
#include "platform/log/Log.h"

#include <cmath>

namespace {

// Answers go to the log as they came, minus anything that could forge or break log lines.
std::string loggable(std::string_view body) {
    constexpr size_t cap = 4096;
    std::string out;
    for (unsigned char c : body.substr(0, cap)) out.push_back(c < 0x20 || c == 0x7f ? '?' : char(c));
    if (body.size() > cap) out += "...";
    return out;
}

// Overwrites the string values of the top level only, which is enough for the flat order bodies
// built here.
void wipeStrings(nlohmann::ordered_json& object) {
    for (auto& value : object)
        if (value.is_string()) eng::secureWipe(value.get_ref<std::string&>());
}

} // namespace

PaymentOrderFlow::PaymentOrderFlow(std::unique_ptr<PaymentProtocol> protocol, eng::Store& store,
                                   eng::HttpClient& http, PaymentEvents events)
    : protocol_(std::move(protocol)), store_(store), http_(http), events_(std::move(events)), unsettled_(store) {}

std::string PaymentOrderFlow::appUserId() const {
    return store_.has(playerIdKey) ? std::to_string(store_.getInt(playerIdKey)) : std::string("0");
}

void PaymentOrderFlow::start() {
    if (!store_.has(playerIdKey)) {
        // The player id is needed even without settings, so a temporary protocol supplies the
        // clock. Once stored, the id is kept on later starts.
        int64_t now = protocol_ ? protocol_->GetTimeStamp() : PaymentProtocol(PaymentSettings{}).GetTimeStamp();
        store_.setInt(playerIdKey, int32_t(now));
    }
    if (!protocol_) return;
    // Only queued here; tick() sends the queries one after another.
    for (const auto& order : unsettled_.all(protocol_->GetTimeStamp())) recoveryQueue_.push_back(order.orderNo);
    if (!recoveryQueue_.empty())
        eng::Log::info("payment: checking {} order(s) left unsettled earlier", recoveryQueue_.size());
}

void PaymentOrderFlow::setCardDetails(CardDetails card) {
    // Wiped first, because assigning over the old strings could release their memory with the card
    // data still in it.
    card_.wipeSecrets();
    card_ = std::move(card);
}

void PaymentOrderFlow::createCreditCardOrder() { createOrder(Kind::Card); }

void PaymentOrderFlow::createPaypalOrder() { createOrder(Kind::Paypal); }

void PaymentOrderFlow::createOrder(Kind kind) {
    // Whatever was in flight belongs to an earlier attempt; its answer is no longer looked at.
    request_.reset();
    queryDelay_.reset();
    kind_ = kind;
    state_ = State::Creating;
    if (!protocol_) {
        eng::Log::error("payment: no payment server is configured");
        fail();
        return;
    }
    // The finite check is needed for NaN, which would pass the comparison with zero.
    if (!std::isfinite(sendingItem_.price) || sendingItem_.price <= 0.0f || sendingItem_.amount <= 0) {
        eng::Log::error("payment: the coin pack has no positive price or amount");
        fail();
        return;
    }
    // Each attempt, a retry included, gets a fresh order id.
    payingOrderId_ = protocol_->OrderId();
    nlohmann::ordered_json body =
        kind == Kind::Card ? protocol_->cardOrder(appUserId(), payingOrderId_, sendingItem_.price, card_)
                           : protocol_->paypalOrder(appUserId(), payingOrderId_, sendingItem_.price);
    std::string text = body.dump();
    // The text now holds its own copy of the card fields, so those in the JSON object can go.
    wipeStrings(body);
    request_ = http_.post(kind == Kind::Card ? protocol_->cardOrderUrl() : protocol_->paypalOrderUrl(),
                          std::move(text), PaymentProtocol::headers());
}

void PaymentOrderFlow::queryPay(std::string orderNo, float delay) {
    request_.reset();
    state_ = State::Querying;
    // The order number is taken by value because onQueryAnswer passes a reference to queryOrder_
    // itself, the string overwritten here.
    queryOrder_ = std::move(orderNo);
    queryDelay_ = std::max(0.0f, delay);
}

void PaymentOrderFlow::sendQuery() {
    queryDelay_.reset();
    if (!protocol_) {
        fail();
        return;
    }
    auto query = protocol_->orderQuery(appUserId(), queryOrder_);
    request_ = http_.get(protocol_->orderQueryUrl(query), PaymentProtocol::headers());
}

void PaymentOrderFlow::tick(float realSeconds) {
    if (request_ && request_->done()) {
        // Moved into a local, so the answer stays alive while its handler resets request_ or puts
        // a new request there.
        eng::HttpRequestPtr answer = std::move(request_);
        if (state_ == State::Creating) onCreationAnswer(*answer);
        else if (state_ == State::Querying) onQueryAnswer(*answer, queryOrder_);
    } else if (queryDelay_) {
        // A delay of 0 sends on the first tick after it was asked for: the next frame.
        *queryDelay_ -= realSeconds;
        // The countdown starts on the tick after the delay was set: 2 s at 0.5 s a frame sends on
        // the fourth tick.
        if (*queryDelay_ <= 0.0f) sendQuery();
    }

    if (recoveryRequest_ && recoveryRequest_->done()) {
        eng::HttpRequestPtr answer = std::move(recoveryRequest_);
        onRecoveryAnswer(*answer, recoveryOrder_);
    }
    // One recovery query at a time; the next may leave in the same tick that handled the previous
    // answer.
    if (!recoveryRequest_ && !recoveryQueue_.empty() && protocol_) {
        recoveryOrder_ = std::move(recoveryQueue_.front());
        recoveryQueue_.pop_front();
        auto query = protocol_->orderQuery(appUserId(), recoveryOrder_);
        recoveryRequest_ = http_.get(protocol_->orderQueryUrl(query), PaymentProtocol::headers());
    }
}

void PaymentOrderFlow::onCreationAnswer(const eng::HttpRequest& answer) {
    if (answer.transportError()) {
        eng::Log::warning("payment: order request failed: {}", answer.error());
        fail();
        return;
    }
    eng::Log::info("Pay===>{}", loggable(answer.body()));
    if (answer.status() >= 400) {
        eng::Log::warning("payment: order request answered HTTP {}", answer.status());
        fail();
        return;
    }
    CreationReply reply = PaymentProtocol::readCreation(answer.body());
    switch (reply.kind) {
    case CreationReply::Kind::Malformed:
        eng::Log::warning("payment: unusable order answer: {}", reply.problem);
        fail();
        return;
    case CreationReply::Kind::Rejected:
        // With retryTime_ at 2, two rejections are retried and the third fails. Unsettled queries
        // draw on the same counter and nothing here refills it, so it has to be set for each
        // purchase.
        if (--retryTime_ < 0) {
            fail();
        } else {
            createOrder(kind_);
        }
        return;
    case CreationReply::Kind::Accepted: break;
    }
    // The server's order number replaces the local id, and later queries ask for it.
    payingOrderId_ = reply.orderNo;
    // From here the player may pay, so the order is kept until the server settles it.
    unsettled_.remember(payingOrderId_, sendingItem_.amount, protocol_->GetTimeStamp());
    // Copied before the callbacks run, since one that starts another order would change kind_.
    Kind kind = kind_;
    if (reply.webPage) {
        // No request or delay is pending in this state, so the purchase stands still until
        // queryPay() is called.
        state_ = State::WebPage;
        if (events_.openWebPanel) events_.openWebPanel(reply.page);
    } else {
        queryPay(payingOrderId_, 0.0f);
    }
    if (kind == Kind::Card && events_.cardOrderAccepted) events_.cardOrderAccepted(card_);
    // Wiped only now: a rejected order needs the card for its retry, and the callback above reads
    // it.
    card_.wipeSecrets();
}

void PaymentOrderFlow::onQueryAnswer(const eng::HttpRequest& answer, const std::string& orderNo) {
    if (answer.transportError()) {
        eng::Log::warning("payment: order query failed: {}", answer.error());
        fail();
        return;
    }
    eng::Log::info("Query===>{}", loggable(answer.body()));
    if (answer.status() >= 400) {
        eng::Log::warning("payment: order query answered HTTP {}", answer.status());
        fail();
        return;
    }
    QueryReply reply = PaymentProtocol::readQuery(answer.body());
    switch (reply.kind) {
    case QueryReply::Kind::Paid: {
        // Empty when the order is no longer waiting for its coins, for example because the
        // recovery check settled it first. The pack's amount is then used only to report success.
        std::optional<int32_t> credited = unsettled_.settlePaid(orderNo);
        if (!credited) eng::Log::info("payment: order was already credited");
        succeed(credited.value_or(sendingItem_.amount));
        return;
    }
    case QueryReply::Kind::Unsettled:
        if (--retryTime_ >= 0) {
            queryPay(orderNo, 2.0f);
        } else {
            eng::Log::info("payment: order still unsettled; it is checked again at the next start");
            fail();
        }
        return;
    case QueryReply::Kind::Failed:
        // A final refusal, so the next start need not ask again. The other failures leave the
        // order remembered.
        unsettled_.forget(orderNo);
        fail();
        return;
    case QueryReply::Kind::Rejected: fail(); return;
    case QueryReply::Kind::Malformed:
        eng::Log::warning("payment: unusable query answer: {}", reply.problem);
        fail();
        return;
    }
}

void PaymentOrderFlow::onRecoveryAnswer(const eng::HttpRequest& answer, const std::string& orderNo) {
    // Doesn't call fail(), which would end a purchase that may be running meanwhile.
    if (answer.transportError() || answer.status() >= 400) {
        eng::Log::info("payment: an earlier order could not be checked now; it is checked again at the next start");
        return;
    }
    eng::Log::info("Query===>{}", loggable(answer.body()));
    QueryReply reply = PaymentProtocol::readQuery(answer.body());
    if (reply.kind == QueryReply::Kind::Paid) {
        // An order credited before gives no value, so it isn't announced twice.
        if (std::optional<int32_t> credited = unsettled_.settlePaid(orderNo)) {
            eng::Log::info("payment: an earlier order was paid; {} coins credited", *credited);
            if (events_.rememberedOrderPaid) events_.rememberedOrderPaid(*credited);
        }
    } else if (reply.kind == QueryReply::Kind::Failed) {
        unsettled_.forget(orderNo);
    }
}

void PaymentOrderFlow::succeed(int32_t coins) {
    // State is cleared before the callback, so that a callback starting a new purchase doesn't
    // have it reset afterwards.
    state_ = State::Idle;
    request_.reset();
    queryDelay_.reset();
    if (events_.paySuccess) events_.paySuccess(coins);
}

void PaymentOrderFlow::fail() {
    state_ = State::Idle;
    request_.reset();
    queryDelay_.reset();
    // Card details don't outlive a failed purchase; a new card order needs setCardDetails() again.
    card_.wipeSecrets();
    if (events_.payFailure) events_.payFailure();
}
