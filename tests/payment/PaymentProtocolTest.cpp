/*
 * Pins the payment protocol to fixed results, with no network and no running engine. The clock and
 * the random source are passed in as functions, so timestamps, nonces and order ids are known in
 * advance and whole bodies and signatures can be compared with constants. Scripted draws are used
 * up in the order the protocol asks for them, so a change in the number or order of draws breaks
 * the expected values. The later tests feed reply texts and settings to the parsing and checking
 * code.
 */
#include "payment/PaymentProtocol.h"

#include <gtest/gtest.h>

#include <deque>

using nlohmann::ordered_json;

namespace {

// The signature constants below were computed with this key and secret, so changing either one
// means replacing them as well.
const PaymentSettings kSettings{"https://pay.example.test", "ABCDEFGH12345678", "0123456789abcdef0123456789abcdef"};

// Draws come from a script so that nonces and order ids are fixed vectors.
PaymentProtocol::Random scripted(std::deque<int64_t>& draws) {
    // The queue is captured by reference, so it must outlive the protocol object that holds this
    // function. The tests declare it first for that reason.
    return [&draws](int64_t lo, int64_t hi) {
        EXPECT_FALSE(draws.empty());
        // An exhausted script has already failed the test above. Returning the lower bound avoids
        // calling front() on an empty deque, which is undefined.
        int64_t v = draws.empty() ? lo : draws.front();
        if (!draws.empty()) draws.pop_front();
        // These checks also test the range the protocol asks for, since a scripted value outside
        // it fails.
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
        return v;
    };
}

PaymentProtocol::Clock at(int64_t nanoseconds) {
    return [nanoseconds] { return nanoseconds; };
}

TEST(PaymentProtocolTest, PaypalBodyHasTheFixedFieldOrderCompactFormAndSignature) {
    // The first draw is the length, and each later one is an index into the digits followed by the
    // letters, so 10 gives "a" and 1 gives "1".
    std::deque<int64_t> draws{7, 10, 11, 12, 1, 2, 3, 4}; // nonce "abc1234"
    PaymentProtocol protocol(kSettings, at(1'700'000'000'000'000'000), scripted(draws));
    ordered_json body = protocol.paypalOrder("1699999999", "1700000123456", 5.0f);
    ordered_json unsigned_ = body;
    // The signature cannot cover itself, so it is removed before the base text is rebuilt.
    unsigned_.erase("signature");
    EXPECT_EQ(PaymentProtocol::signatureBase(unsigned_, kSettings.appSecret),
              "YW1vdW50NQ==&YXBwX2tleQ==QUJDREVGR0gxMjM0NTY3OA==&YXBwX29yZGVyX2lkMTcwMDAwMDEyMzQ1Ng==&"
              "YXBwX3VzZXJfaWQ=MTY5OTk5OTk5OQ==&Y2FsbGJhY2tfdXJsaHR0cDovLw==&Y291bnRyeQ==VVM=&Y3VycmVuY3k=VVNE&"
              "bm9uY2U=YWJjMTIzNA==&dGltZXN0YW1wMTcwMDAwMDAwMA==&0123456789abcdef0123456789abcdef");
    // Comparing the dumped text rather than the parsed fields also fixes the field order and the
    // absence of spaces.
    EXPECT_EQ(body.dump(),
              R"({"timestamp":"1700000000","nonce":"abc1234","app_key":"ABCDEFGH12345678","app_user_id":"1699999999",)"
              R"("app_order_id":"1700000123456","currency":"USD","country":"US","amount":"5","callback_url":"http://",)"
              R"("signature":"800978a4237c38b2b1d19fd6fb4a9218"})");
}

TEST(PaymentProtocolTest, QuerySignatureFollowsTheSortedOrderAndTheEmptyValueRule) {
    struct Case {
        const char* orderNo;
        const char* signature;
    };
    // An empty order number still has to be signed. Its name stays in the base text with no value
    // after it, which gives a different signature.
    for (const Case& c : {Case{"ORD42", "f19ac557e81304cbb7003348ab9198f9"}, Case{"", "9bfd42e77916d2a0b06a48063c43c8de"}}) {
        std::deque<int64_t> draws{7, 26, 9, 35, 8, 34, 7, 33}; // nonce "q9z8y7x"
        PaymentProtocol protocol(kSettings, at(1'700'000'002'000'000'000), scripted(draws));
        ordered_json query = protocol.orderQuery("1699999999", c.orderNo);
        EXPECT_EQ(query["nonce"], "q9z8y7x");
        EXPECT_EQ(query["signature"], c.signature) << c.orderNo;
        // The signature must be the last field, after everything it covers.
        EXPECT_EQ(query.back(), c.signature);
    }
}

TEST(PaymentProtocolTest, CardBodyListsItsFieldsInOrderAndSignsThemAll) {
    std::deque<int64_t> draws{7, 0, 0, 0, 0, 0, 0, 0};
    PaymentProtocol protocol(kSettings, at(1'700'000'000'000'000'000), scripted(draws));
    CardDetails card{"Ann", "Lee", "4111111111111111", "123", "07", "2029", "ann@example.test"};
    ordered_json body = protocol.cardOrder("7", "99", 4.5f, card);
    std::vector<std::string> names;
    for (auto it = body.begin(); it != body.end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, (std::vector<std::string>{"timestamp", "nonce", "app_key", "app_user_id", "app_order_id", "currency",
                                               "country", "amount", "callback_url", "card_number", "cvc", "year",
                                               "month", "first_name", "last_name", "email", "signature"}));
    EXPECT_EQ(body["amount"], "4.5");
    ordered_json unsigned_ = body;
    unsigned_.erase("signature");
    // Here the expected value is recomputed over all the other fields, so leaving a card field out
    // of the signature would show as a mismatch.
    EXPECT_EQ(body["signature"], PaymentProtocol::GetMD5Hash(PaymentProtocol::signatureBase(unsigned_, kSettings.appSecret)));
}

TEST(PaymentProtocolTest, AmountUsesTheShortestFormWithADotAndNoExponent) {
    struct Case {
        float price;
        const char* text;
    };
    // A price such as 0.99f has no exact binary form, yet it must print as "0.99" without the
    // digits of its float error. The million guards against a switch to exponent notation.
    for (const Case& c : {Case{5.0f, "5"}, Case{4.5f, "4.5"}, Case{10.0f, "10"}, Case{0.99f, "0.99"},
                          Case{500.0f, "500"}, Case{1000000.0f, "1000000"}, Case{19.99f, "19.99"}})
        EXPECT_EQ(PaymentProtocol::formatAmount(c.price), c.text) << c.price;
}

TEST(PaymentProtocolTest, NonceLengthAndCharactersComeFromTheDraws) {
    // 19 is the longest nonce, and the draws 0 and 35 are the two ends of the alphabet, "0" and
    // "z". Alternating them over 19 places starts and ends with "0".
    std::deque<int64_t> draws{19};
    for (int i = 0; i < 19; ++i) draws.push_back(i % 2 ? 35 : 0);
    PaymentProtocol protocol(kSettings, at(0), scripted(draws));
    EXPECT_EQ(protocol.GetNonce(), "0z0z0z0z0z0z0z0z0z0");

    // A real generator replaces the script here, to see that the length and character limits hold
    // over many nonces.
    PaymentProtocol seeded(kSettings, at(0), PaymentProtocol::seededRandom(42));
    for (int i = 0; i < 200; ++i) {
        std::string nonce = seeded.GetNonce();
        ASSERT_GE(nonce.size(), 7u);
        ASSERT_LE(nonce.size(), 19u);
        ASSERT_EQ(nonce.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos) << nonce;
    }
}

TEST(PaymentProtocolTest, OrderIdIsRoundedMillisecondsPlusTheDraw) {
    struct Case {
        int64_t nanoseconds;
        int64_t draw;
        const char* id;
    };
    // 123.4 ms rounds down to 123 and 123.6 ms up to 124. In the last case 1700000000123 +
    // 2147483646 = 1702147483769, a sum that needs 64 bits.
    for (const Case& c : {Case{1'700'000'000'123'400'000, 0, "1700000000123"},
                          Case{1'700'000'000'123'600'000, 0, "1700000000124"},
                          Case{1'700'000'000'123'000'000, 2147483646, "1702147483769"}}) {
        std::deque<int64_t> draws{c.draw};
        PaymentProtocol protocol(kSettings, at(c.nanoseconds), scripted(draws));
        EXPECT_EQ(protocol.OrderId(), c.id);
    }
}

TEST(PaymentProtocolTest, TimestampRoundsHalfToEven) {
    struct Case {
        int64_t nanoseconds;
        int64_t seconds;
    };
    // An exact half goes to the even second: 1700000000.5 stays at 1700000000, while 1700000001.5
    // goes up to 1700000002. One nanosecond past the half always rounds up.
    for (const Case& c : {Case{1'700'000'000'499'999'999, 1'700'000'000}, Case{1'700'000'000'500'000'000, 1'700'000'000},
                          Case{1'700'000'001'500'000'000, 1'700'000'002}, Case{1'700'000'000'500'000'001, 1'700'000'001}}) {
        // The empty script makes the test fail if reading the time ever takes a random draw.
        std::deque<int64_t> none;
        PaymentProtocol protocol(kSettings, at(c.nanoseconds), scripted(none));
        EXPECT_EQ(protocol.GetTimeStamp(), c.seconds);
    }
}

TEST(PaymentProtocolTest, QueryAddressPercentEncodesEveryValue) {
    std::deque<int64_t> draws{7, 1, 1, 1, 1, 1, 1, 1};
    PaymentProtocol protocol(kSettings, at(1'700'000'002'000'000'000), scripted(draws));
    // The order number holds "&", "=" and a space, each of which would break the query string if
    // sent as it is.
    ordered_json query = protocol.orderQuery("5", "A&B=C D");
    std::string url = protocol.orderQueryUrl(query);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The signature's own value is left out of it.
    EXPECT_EQ(url.rfind("https://pay.example.test/api/v1/client/orders/query?timestamp=1700000002&nonce=1111111&"
                        "app_key=ABCDEFGH12345678&app_user_id=5&order_no=A%26B%3DC%20D&signature=",
                        0),
              0u)
        << url;
}

TEST(PaymentProtocolTest, CreationAnswersAreReadByTextFormAndCheckedBeforeUse) {
    using K = CreationReply::Kind;
    struct Case {
        const char* body;
        K kind;
        bool webPage;
    };
    // A status of 1 counts as accepted whether it is text or a number, but only with a non-empty
    // order number and, for a web page step, an https address. Another status is a rejection, and
    // a missing one is malformed. One body uses the delimiter j because it contains a parenthesis
    // followed by a quote, which would end a plain raw string.
    const Case cases[] = {
        {R"({"status":"1","data":{"order_no":"N1","step":"direct"}})", K::Accepted, false},
        {R"({"status":1,"data":{"order_no":"N1"}})", K::Accepted, false},
        {R"({"status":1,"data":{"order_no":"N1","step":"webview","url":"https://p.test/x","monitor":null}})", K::Accepted, true},
        {R"({"status":"0","data":null})", K::Rejected, false},
        {R"({"status":2,"data":{}})", K::Rejected, false},
        {R"(<html>busy</html>)", K::Malformed, false},
        {R"({"data":{"order_no":"N1"}})", K::Malformed, false},
        {R"({"status":"1"})", K::Malformed, false},
        {R"([1,2])", K::Malformed, false},
        {R"({"status":"1","data":{"step":"direct"}})", K::Malformed, false},
        {R"({"status":"1","data":{"order_no":""}})", K::Malformed, false},
        {R"({"status":"1","data":{"order_no":"N1","step":"webview"}})", K::Malformed, false},
        {R"j({"status":"1","data":{"order_no":"N1","step":"webview","url":"javascript:alert(1)"}})j", K::Malformed, false},
        {R"({"status":"1","data":{"order_no":"N1","step":"webview","url":"http://evil.test/"}})", K::Malformed, false},
    };
    for (const auto& c : cases) {
        CreationReply reply = PaymentProtocol::readCreation(c.body);
        EXPECT_EQ(reply.kind, c.kind) << c.body;
        EXPECT_EQ(reply.webPage, c.webPage) << c.body;
    }
}

TEST(PaymentProtocolTest, MonitorListKeepsOnlyBoundedTexts) {
    std::string entries;
    // Forty entries plus the closing "last" are more than the list may hold, so the limit is
    // reached.
    for (int i = 0; i < 40; ++i) entries += "\"done" + std::to_string(i) + "\",";
    // The list opens with a number and a 600-character text. Both must be dropped, which is why
    // "done0" is expected at the front.
    std::string body = R"({"status":"1","data":{"order_no":"N","step":"webview","url":"https://p.test/",)"
                       R"("monitor":{"sub_string":[7,")" + std::string(600, 'x') + "\"," + entries + R"("last"]}}})";
    CreationReply reply = PaymentProtocol::readCreation(body);
    ASSERT_EQ(reply.kind, CreationReply::Kind::Accepted);
    const auto& list = reply.page.monitor["sub_string"];
    EXPECT_EQ(list.size(), PaymentProtocol::maxMonitorEntries);
    EXPECT_EQ(list.front(), "done0");
}

TEST(PaymentProtocolTest, QueryAnswersMapTheDataStatus) {
    using K = QueryReply::Kind;
    struct Case {
        const char* body;
        K kind;
    };
    // The outer status is looked at first, so a refused query is rejected even if its data says 3.
    // Within the data, 3 is paid, 0, 1 and -4 are still open, and 2 and 4 have failed. The whole
    // text must be a number, so "3x" is malformed and not read as 3.
    const Case cases[] = {
        {R"({"status":"1","data":{"status":3}})", K::Paid},
        {R"({"status":1,"data":{"status":"3"}})", K::Paid},
        {R"({"status":"1","data":{"status":0}})", K::Unsettled},
        {R"({"status":"1","data":{"status":"1"}})", K::Unsettled},
        {R"({"status":"1","data":{"status":-4}})", K::Unsettled},
        {R"({"status":"1","data":{"status":2}})", K::Failed},
        {R"({"status":"1","data":{"status":4}})", K::Failed},
        {R"({"status":"0","data":{"status":3}})", K::Rejected},
        {R"({"status":"1","data":{"status":"paid"}})", K::Malformed},
        {R"({"status":"1","data":{"status":"3x"}})", K::Malformed},
        {R"({"status":"1","data":{}})", K::Malformed},
        {R"({"status":"1","data":{"status":null}})", K::Malformed},
        {R"({"status":"1"})", K::Malformed},
        {R"(not json)", K::Malformed},
        {R"()", K::Malformed},
    };
    for (const auto& c : cases) EXPECT_EQ(PaymentProtocol::readQuery(c.body).kind, c.kind) << c.body;
}

TEST(PaymentProtocolTest, SettingsAreCheckedWithoutQuotingThem) {
    struct Case {
        PaymentSettings settings;
        bool valid;
    };
    // Plain http passes for the loopback address but not for a named host. The bad secret has the
    // full 32 characters, so it must be refused for its characters and not its length.
    const Case cases[] = {
        {{"https://pay.example.test/", "ABCDEFGH12345678", "0123456789abcdef0123456789abcdef"}, true},
        {{"http://127.0.0.1:8080", "ABCDEFGH12345678", "0123456789abcdef0123456789abcdef"}, true},
        {{"http://pay.example.test", "ABCDEFGH12345678", "0123456789abcdef0123456789abcdef"}, false},
        {{"https://pay.example.test", "SHORT", "0123456789abcdef0123456789abcdef"}, false},
        {{"https://pay.example.test", "ABCDEFGH12345678", "not-a-secret-of-the-right-form!!"}, false},
        {{"", "ABCDEFGH12345678", "0123456789abcdef0123456789abcdef"}, false},
    };
    for (const auto& c : cases) {
        std::string problem = c.settings.problem();
        EXPECT_EQ(problem.empty(), c.valid) << problem;
        // The message must not contain the secret. An empty secret would be found in every text,
        // so a character that the message will not hold is searched for in its place.
        EXPECT_EQ(problem.find(c.settings.appSecret.empty() ? "\x01" : c.settings.appSecret), std::string::npos);
    }
    // The trailing slash given in the first case must be gone, because request paths add their
    // own.
    EXPECT_EQ(cases[0].settings.baseUrl, "https://pay.example.test");
}

} // namespace
