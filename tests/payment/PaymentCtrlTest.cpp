// PaymentCtrl as a component in a running engine, with the scripted HTTP backend.
#include "payment/PaymentCtrl.h"
#include "payment/UnsettledOrders.h"
#include "platform/http/ScriptedHttpClient.h"
#include "platform/scene/Time.h"
#include "platform/store/MemoryStore.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace test {
namespace {

// Puts the settings, an empty store and a scripted client in place before a test runs. The
// component is created later, by make(), so a test can still change the environment first.
class PaymentCtrlTest : public EngineTest {
protected:
    // Not owned: the client belongs to HttpClient once it is set as current, so this pointer is
    // good only until the destructor replaces it.
    eng::ScriptedHttpClient* http = nullptr;

    PaymentCtrlTest() {
        setenv("PLATFORMER_PAYMENT_CONFIG", "/nonexistent/payment.json", 1);
        setenv("PLATFORMER_PAYMENT_BASE_URL", "https://pay.example.test", 1);
        setenv("PLATFORMER_PAYMENT_APP_KEY", "ABCDEFGH12345678", 1);
        setenv("PLATFORMER_PAYMENT_APP_SECRET", "0123456789abcdef0123456789abcdef", 1);
        eng::Store::setCurrent(std::make_unique<eng::MemoryStore>());
        auto client = std::make_unique<eng::ScriptedHttpClient>();
        http = client.get();
        eng::HttpClient::setCurrent(std::move(client));
    }
    ~PaymentCtrlTest() override {
        eng::HttpClient::setCurrent(nullptr);
        for (const char* name : {"PLATFORMER_PAYMENT_CONFIG", "PLATFORMER_PAYMENT_BASE_URL", "PLATFORMER_PAYMENT_APP_KEY",
                                 "PLATFORMER_PAYMENT_APP_SECRET"})
            unsetenv(name);
    }
    PaymentCtrl& make() { return object("Payment").addComponent<PaymentCtrl>(); }
};

TEST_F(PaymentCtrlTest, CreationStoresThePlayerIdOnceAndSetsTheInstance) {
    PaymentCtrl& ctrl = make();
    EXPECT_EQ(PaymentCtrl::instance, &ctrl);
    EXPECT_TRUE(ctrl.configured());
    ASSERT_TRUE(eng::Store::current().has("player_local_id"));
    int32_t id = eng::Store::current().getInt("player_local_id");
    EXPECT_EQ(ctrl.BaseJsonData()["app_user_id"], std::to_string(id));
    // A marker value replaces the stored id, so a second component that generated a new one would
    // be noticed.
    eng::Store::current().setInt("player_local_id", 12345);
    make();
    EXPECT_EQ(eng::Store::current().getInt("player_local_id"), 12345);
}

TEST_F(PaymentCtrlTest, PausedGameStillFinishesAPurchaseWithQueriesTwoSecondsApart) {
    PaymentCtrl& ctrl = make();
    http->scriptJson(R"({"status":"1","data":{"order_no":"P1","step":"direct"}})");
    http->scriptJson(R"({"status":"1","data":{"status":0}})");
    http->scriptJson(R"({"status":"1","data":{"status":3}})");
    eng::Time::setTimeScale(0); // the shop popup pauses the level
    ctrl.setSendingItem({50000, 100.0f});
    ctrl.setRetryTime(2);
    ctrl.CreatePaypalOrder();
    // The three scripted answers are the order creation, an unsettled query and a paid query. The
    // first two requests go out within these 3 frames. At 60 frames a second, 118 frames are still
    // short of two seconds and 128 are past them, which is when the second query must appear.
    frames(3);
    EXPECT_EQ(http->calls().size(), 2u);
    frames(115);
    EXPECT_EQ(http->calls().size(), 2u);
    frames(10);
    EXPECT_EQ(http->calls().size(), 3u);
    frames(2);
    EXPECT_EQ(ctrl.lastMessage(), "You Got 50,000 Coins");
    EXPECT_EQ(eng::Store::current().getInt("Coins"), 50000);
    EXPECT_EQ(http->calls()[1].method, "GET");
    // The closing "&" makes the match exact, so an order number such as P10 would not pass.
    EXPECT_NE(http->calls()[1].url.find("order_no=P1&"), std::string::npos);
    // The time scale is global, so leaving it at 0 would freeze the tests that follow.
    eng::Time::setTimeScale(1);
}

TEST_F(PaymentCtrlTest, RejectedThreeTimesReportsFailure) {
    PaymentCtrl& ctrl = make();
    for (int i = 0; i < 3; ++i) http->scriptJson(R"({"status":0,"data":null})");
    ctrl.setSendingItem({1000, 5.0f});
    ctrl.setRetryTime(2);
    ctrl.CreatePaypalOrder();
    // All three requests fit into ten frames, so a rejected creation is repeated without the
    // two-second gap that separates queries.
    frames(10);
    EXPECT_EQ(http->calls().size(), 3u);
    EXPECT_EQ(ctrl.lastMessage(), "Pay Failure!");
    EXPECT_EQ(ctrl.purchaseState(), PaymentOrderFlow::State::Idle);
}

TEST_F(PaymentCtrlTest, WithoutSettingsAPurchaseFailsAndNothingIsSent) {
    // The variable has to go before make(), and the recorder must exist by then too, to catch the
    // message about the secret.
    unsetenv("PLATFORMER_PAYMENT_APP_SECRET");
    LogRecorder log;
    PaymentCtrl& ctrl = make();
    EXPECT_FALSE(ctrl.configured());
    EXPECT_TRUE(log.contains("signing secret"));
    // The app key is still set here, and the log must not reveal it.
    for (const auto& line : log.lines) EXPECT_EQ(line.find("ABCDEFGH12345678"), std::string::npos);
    ctrl.setSendingItem({1000, 5.0f});
    ctrl.CreatePaypalOrder();
    // No frame has run since the order was requested, so the failure has to be reported at once.
    EXPECT_EQ(ctrl.lastMessage(), "Pay Failure!");
    EXPECT_TRUE(http->calls().empty());
}

TEST_F(PaymentCtrlTest, SuccessMessageGroupsThousands) {
    struct Case {
        int32_t coins;
        const char* text;
    };
    for (const Case& c : {Case{5, "You Got 5 Coins"}, Case{1000, "You Got 1,000 Coins"}, Case{50000, "You Got 50,000 Coins"},
                          Case{1234567, "You Got 1,234,567 Coins"}})
        EXPECT_EQ(PaymentCtrl::successMessage(c.coins), c.text);
}

} // namespace
} // namespace test
