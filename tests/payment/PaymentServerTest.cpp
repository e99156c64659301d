// The purchase flow against a real HTTP server on loopback.
#include "FakePaymentServer.h"
#include "MemoryStoreForTests.h"

#include "payment/PaymentOrderFlow.h"
#include "payment/UnsettledOrders.h"
#include "platform/http/CurlHttpClient.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace test {
namespace {

using Reply = FakePaymentServer::Reply;
// One simulated frame, sixty to the second. The timing checks use it as their unit of tolerance:
// three frames are 0.05 s.
constexpr float kFrame = 1.0f / 60.0f;

// The last field of Reply stays false here, so the server answers; the scenario of a server that
// never answers sets it to true.
Reply json(std::string body, int status = 200) { return Reply{status, std::move(body), false}; }
// `status` is pasted in as raw JSON, quotes included. The default gives the string "1", while
// accepted("N7", "1") gives the bare number 1, so both spellings of the same answer can be tested.
Reply accepted(const char* orderNo = "ORD42", const char* status = R"("1")") {
    return json(std::string(R"({"status":)") + status + R"(,"data":{"order_no":")" + orderNo + R"(","step":"direct","helpers":null}})");
}
// A refusal travels with HTTP status 200; only the status inside the body tells it from an
// acceptance.
Reply rejected() { return json(R"({"status":"0","msg":"busy","data":null})"); }
// Two statuses are nested here: the outer one, raw JSON as in accepted(), is for the request, and
// `dataStatus` is for the order. In the scenarios below 3 means paid, 2 and 4 mean failed, and 0
// and 1 mean not settled yet.
Reply query(int dataStatus, const char* status = R"("1")") {
    return json(std::string(R"({"status":)") + status + R"(,"data":{"status":)" + std::to_string(dataStatus) + "}}");
}

// Records when (in simulated seconds) each request was sent.
class TimedClient final : public eng::HttpClient {
public:
    // Both arguments are kept as references and must outlive this client. Because `now` is not
    // copied, each request is stamped with the fixture's time at that moment.
    explicit TimedClient(eng::HttpClient& inner, const double& now) : inner_(inner), now_(now) {}
    eng::HttpRequestPtr post(std::string_view url, std::string body, const eng::HttpHeaders& h) override {
        // Stamped before the request is handed on, so the entry exists whatever becomes of the
        // transfer.
        sent.push_back(now_);
        return inner_.post(url, std::move(body), h);
    }
    eng::HttpRequestPtr get(std::string_view url, const eng::HttpHeaders& h) override {
        sent.push_back(now_);
        return inner_.get(url, h);
    }
    void poll() override { inner_.poll(); }
    std::vector<double> sent;

private:
    eng::HttpClient& inner_;
    const double& now_;
};

// The order of the members matters: `http` binds to `curl` and `now`, so it follows them, and
// `flow` comes last so that it is destroyed first, while the store, the client and the event list
// its callbacks write to still exist.
class PaymentServerTest : public ::testing::Test {
protected:
    FakePaymentServer server;
    MemoryStoreForTests store;
    eng::CurlHttpClient curl{eng::HttpOptions{std::chrono::milliseconds(2000), std::chrono::milliseconds(400), 64 * 1024, {}}};
    // Simulated seconds, advanced only by runUntilIdle; a test that ticks the flow directly leaves
    // it unchanged.
    double now = 0;
    TimedClient http{curl, now};
    std::vector<std::string> events;
    std::optional<PayWebPage> page;
    std::unique_ptr<PaymentOrderFlow> flow;

    void SetUp() override { startFlow(server.baseUrl()); }

    // Replaces the flow but keeps the store, so a second call acts as a restart of the game with
    // its saved data. Events, page and recorded send times are kept too; a test that wants an
    // empty event list clears it itself.
    void startFlow(const std::string& baseUrl) {
        PaymentEvents e;
        // Every callback appends to the one list, so a single ElementsAre checks which events
        // came, in what order, and that no others did.
        e.openWebPanel = [this](const PayWebPage& p) {
            page = p;
            events.push_back("web");
        };
        e.paySuccess = [this](int32_t coins) { events.push_back("paid " + std::to_string(coins)); };
        e.payFailure = [this] { events.push_back("failed"); };
        e.cardOrderAccepted = [this](const CardDetails& c) { events.push_back("remember " + c.firstName); };
        e.rememberedOrderPaid = [this](int32_t coins) { events.push_back("earlier paid " + std::to_string(coins)); };
        auto protocol = std::make_unique<PaymentProtocol>(
            PaymentSettings(baseUrl, FakePaymentServer::appKey, FakePaymentServer::secret));
        flow = std::make_unique<PaymentOrderFlow>(std::move(protocol), store, http, std::move(e));
        flow->start();
    }

    // Frames at a fixed step until the flow rests. Real time passes only while a request is out;
    // the wall-clock bound is a safety net far above any request's own deadline.
    void runUntilIdle() {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            http.poll();
            // While a request is out, frames pass without game time so that the measured gaps are
            // the flow's own waits, whatever the speed of the machine.
            bool waitingForNetwork = curl.transfersRunning() > 0;
            // The flow is ticked even while a request is out, but with a step of zero, and `now`
            // moves by exactly the step the flow was given. A wait of two seconds in the flow
            // therefore shows as about 120 frames in `now`, however long the transfers took.
            flow->tick(waitingForNetwork ? 0.0f : kFrame);
            if (!waitingForNetwork) now += kFrame;
            // An open web page counts as rest because the flow then waits for the player. Idle
            // alone is not enough, since remembered orders may still be under check in that state.
            bool busy = flow->state() != PaymentOrderFlow::State::Idle && flow->state() != PaymentOrderFlow::State::WebPage;
            if (!busy && !flow->checkingRememberedOrders()) return;
            // Sleeps only for real transfers; simulated waits run through at full speed.
            if (waitingForNetwork) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Not fatal: the test goes on, so its own expectations also show how far the purchase got.
        ADD_FAILURE() << "the purchase did not come to rest";
    }

    // The retry time is set before the order is created and is shared by orders and queries. With
    // 2, three rejected orders end the purchase, and two rejections followed by an acceptance
    // leave one query without a repeat.
    void buyWithPaypal(IAPItemData item = {1000, 5.0f}) {
        flow->setSendingItem(item);
        flow->setRetryTime(2);
        flow->createPaypalOrder();
        runUntilIdle();
    }

    int32_t coins() const { return store.getInt("Coins"); }
    // Builds a new UnsettledOrders over the store at each call, so it reads what was saved and not
    // what the flow holds in memory.
    bool remembered(const std::string& orderNo) { return UnsettledOrders(store).contains(orderNo); }
    void expectServerSatisfied() { EXPECT_THAT(server.problems(), IsEmpty()); }
};

// `outcome` is the one event expected, and `stillRemembered` tells whether the queried order must
// stay in the store for a later start.
struct Scenario {
    const char* name;
    std::vector<Reply> replies;
    std::vector<std::string> methods;
    std::string outcome;
    bool stillRemembered;
};

TEST_F(PaymentServerTest, ScriptedAnswersEndInTheRightOutcomeAfterTheRightRequests) {
    // An order is forgotten once it is paid or reported failed, and kept when its fate is unknown:
    // unsettled, query rejected, HTTP error or unreadable answer. Only a rejected order is posted
    // again; an HTTP error or a malformed answer ends the purchase after one POST. The HTTP 500 on
    // the query carries a body that says paid, which shows that the HTTP status decides first.
    const std::vector<Scenario> scenarios = {
        {"accepted, paid at once", {accepted(), query(3)}, {"POST", "GET"}, "paid 1000", false},
        {"status as a number", {accepted("N7", "1"), query(3, "1")}, {"POST", "GET"}, "paid 1000", false},
        {"rejected twice then accepted; the counter is spent",
         {rejected(), rejected(), accepted(), query(0)}, {"POST", "POST", "POST", "GET"}, "failed", true},
        {"rejected three times", {rejected(), rejected(), rejected()}, {"POST", "POST", "POST"}, "failed", false},
        {"unsettled twice then paid", {accepted(), query(0), query(1), query(3)}, {"POST", "GET", "GET", "GET"}, "paid 1000", false},
        {"unsettled three times", {accepted(), query(0), query(0), query(0)}, {"POST", "GET", "GET", "GET"}, "failed", true},
        {"reported failed", {accepted(), query(2)}, {"POST", "GET"}, "failed", false},
        {"reported failed (4)", {accepted(), query(4)}, {"POST", "GET"}, "failed", false},
        {"query rejected", {accepted(), query(3, R"("0")")}, {"POST", "GET"}, "failed", true},
        {"HTTP 500 on the order", {json("{}", 500)}, {"POST"}, "failed", false},
        {"HTTP 500 on the query", {accepted(), json(R"({"status":"1","data":{"status":3}})", 500)}, {"POST", "GET"}, "failed", true},
        {"order answer not JSON", {json("<html>Bad gateway</html>")}, {"POST"}, "failed", false},
        {"query answer not JSON", {accepted(), json("oops")}, {"POST", "GET"}, "failed", true},
        {"order answer without data", {json(R"({"status":"1"})")}, {"POST"}, "failed", false},
        {"non-numeric data status", {accepted(), json(R"({"status":"1","data":{"status":"paid"}})")}, {"POST", "GET"}, "failed", true},
        {"a server that never answers", {Reply{200, "", true}}, {"POST"}, "failed", false},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        // A new server per scenario starts with no recorded requests. The store is emptied before
        // the flow starts, or an order left by the previous scenario would be asked about and use
        // up a scripted reply.
        FakePaymentServer local;
        store.removeAll();
        events.clear();
        startFlow(local.baseUrl());
        local.script(s.replies);
        buyWithPaypal();
        EXPECT_EQ(local.methods(), s.methods);
        EXPECT_THAT(events, ElementsAre(s.outcome));
        EXPECT_EQ(coins(), s.outcome == "paid 1000" ? 1000 : 0);
        auto seen = local.seen();
        // The order number comes from the last request if that was a query. Without a query it is
        // empty, and the check below is false without reading the store.
        std::string orderNo = seen.size() > 0 && seen.back().method == "GET" ? seen.back().fields["order_no"].get<std::string>() : "";
        EXPECT_EQ(!orderNo.empty() && remembered(orderNo), s.stillRemembered);
        EXPECT_THAT(local.problems(), IsEmpty());
    }
}

TEST_F(PaymentServerTest, RetriesUseFreshOrderIdsAndNoncesAndQueriesAreTwoSecondsApart) {
    // The rejection spends one retry and the unsettled query the other, so requests 0 and 1 are
    // orders and 2 and 3 are queries.
    server.script({rejected(), accepted("SRV-9"), query(0), query(3)});
    buyWithPaypal();
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[0].fields["app_order_id"], seen[1].fields["app_order_id"]);
    EXPECT_EQ(seen[2].fields["order_no"], "SRV-9");
    EXPECT_EQ(seen[2].fields["app_user_id"], std::to_string(store.getInt("player_local_id")));
    ASSERT_EQ(http.sent.size(), 4u);
    EXPECT_NEAR(http.sent[3] - http.sent[2], 2.0, 3 * kFrame);
    EXPECT_LE(http.sent[2] - http.sent[1], 3 * kFrame); // the first query goes out on the next frames
    EXPECT_THAT(events, ElementsAre("paid 1000"));
    expectServerSatisfied();
}

TEST_F(PaymentServerTest, ConnectionRefusedIsAFailure) {
    // A bound socket that never listens refuses connections, and nobody else can take its port.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind and getsockname reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    startFlow("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    // The socket stays open until the purchase has ended; closing it earlier would give up the
    // port.
    buyWithPaypal();
    ::close(fd);
    EXPECT_THAT(events, ElementsAre("failed"));
    EXPECT_EQ(coins(), 0);
}

TEST_F(PaymentServerTest, WebPageOrderIsNotQueriedUntilThePlayerLeavesThePage) {
    // In this raw string the pattern has two backslashes before each slash. JSON parsing leaves
    // one, which is what the check on `monitor` expects.
    server.script({json(R"({"status":"1","data":{"order_no":"W1","step":"webview","url":"https://pay.test/p?id=W1",)"
                        R"("monitor":{"sub_string":["https:\\/\\/pay.test\\/done"]},"helpers":{"x":1}}})"),
                   query(0), query(3)});
    flow->setSendingItem({5000, 50.0f});
    flow->setRetryTime(2);
    flow->createPaypalOrder();
    runUntilIdle();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, "https://pay.test/p?id=W1");
    EXPECT_EQ(page->monitor["sub_string"][0], "https:\\/\\/pay.test\\/done");
    // Five times the two-second gap between queries, so a flow that queried by itself would have
    // done so by now.
    for (int i = 0; i < 600; ++i) flow->tick(kFrame); // ten seconds on the page
    EXPECT_THAT(server.methods(), ElementsAre("POST"));
    EXPECT_TRUE(remembered("W1"));

    // The order used no retries, but leaving the page sets the counter anew; the unsettled answer
    // then spends one of the two.
    flow->setRetryTime(2); // leaving the page
    flow->queryPay(flow->payingOrderId(), 0);
    runUntilIdle();
    EXPECT_THAT(server.methods(), ElementsAre("POST", "GET", "GET"));
    EXPECT_THAT(events, ElementsAre("web", "paid 5000"));
    EXPECT_EQ(coins(), 5000);
    EXPECT_FALSE(remembered("W1"));
    expectServerSatisfied();
}

TEST_F(PaymentServerTest, CardOrderSendsTheFormAndRemembersItOnlyWhenAccepted) {
    server.script({accepted("C1"), query(3)});
    flow->setSendingItem({2000, 10.0f});
    flow->setCardDetails({"Ann", "Lee", "4111111111111111", "123", "07", "2029", "ann@example.test"});
    flow->setRetryTime(2);
    flow->createCreditCardOrder();
    runUntilIdle();
    auto seen = server.seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].fields["card_number"], "4111111111111111");
    // The price 10.0f is sent as text without decimals, and the month keeps its leading zero.
    EXPECT_EQ(seen[0].fields["amount"], "10");
    EXPECT_EQ(seen[0].fields["month"], "07");
    EXPECT_THAT(events, ElementsAre("remember Ann", "paid 2000"));
    expectServerSatisfied();
}

TEST_F(PaymentServerTest, AnUnsettledOrderIsSettledAtTheNextStartAndCreditedOnce) {
    // Three unsettled queries use up both retries: the purchase reports failure, yet the order
    // stays remembered.
    server.script({accepted("LATE1"), query(0), query(1), query(0)});
    buyWithPaypal({3000, 20.0f});
    EXPECT_THAT(events, ElementsAre("failed"));
    EXPECT_TRUE(remembered("LATE1"));
    int32_t playerId = store.getInt("player_local_id");

    // The next start (a new component) asks again; this time the player has paid.
    events.clear();
    server.script({query(3)});
    startFlow(server.baseUrl());
    runUntilIdle();
    // The new flow was given no item and the answer names no amount, so the 3000 coins come from
    // the saved order. They are reported by the event for earlier orders, not by paySuccess.
    EXPECT_THAT(events, ElementsAre("earlier paid 3000"));
    EXPECT_EQ(coins(), 3000);
    EXPECT_FALSE(remembered("LATE1"));
    EXPECT_EQ(store.getInt("player_local_id"), playerId);

    // A later answer about the same order, by any path, credits nothing more.
    events.clear();
    server.script({query(3)});
    // With no retries left, a single query is sent.
    flow->setRetryTime(0);
    flow->queryPay("LATE1", 0);
    runUntilIdle();
    EXPECT_EQ(coins(), 3000);
    startFlow(server.baseUrl());
    runUntilIdle();
    EXPECT_EQ(coins(), 3000);
    // Four requests from the purchase, one from the second start and one from the direct query.
    EXPECT_EQ(server.seen().size(), 6u); // nothing left to ask about at the third start
    expectServerSatisfied();
}

TEST_F(PaymentServerTest, WithoutSettingsEveryPurchaseFailsAtOnce) {
    PaymentEvents e;
    e.payFailure = [this] { events.push_back("failed"); };
    PaymentOrderFlow unconfigured(nullptr, store, http, e);
    unconfigured.start();
    unconfigured.setSendingItem({1000, 5.0f});
    unconfigured.createPaypalOrder();
    // There is no runUntilIdle before this check: the failure is reported inside createPaypalOrder
    // itself.
    EXPECT_THAT(events, ElementsAre("failed"));
    EXPECT_TRUE(store.has("player_local_id"));
    EXPECT_TRUE(server.seen().empty());
}

} // namespace
} // namespace test
