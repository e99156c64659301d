#pragma once
// The payment server's wire format: common fields, nonces and client order ids, the signature,
// the three requests and the reading of the two kinds of answer. No state of a purchase lives
// here; PaymentOrderFlow runs the purchase over it.
#include "payment/PaymentSettings.h"
#include "platform/http/HttpRequest.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The validated card form of the current card order; held in memory only for the request.
struct CardDetails {
    std::string firstName, lastName, cardNumber, cvc, month, year, email;
    void wipeSecrets(); // card number and security code
};

// What the server asks the player to see: the payment page and the addresses that end it.
struct PayWebPage {
    std::string url;
    nlohmann::ordered_json monitor; // null or an object; its "sub_string" list holds only texts
    nlohmann::ordered_json helpers; // read and not used
};

struct CreationReply {
    enum class Kind { Accepted, Rejected, Malformed } kind = Kind::Malformed;
    std::string orderNo;
    bool webPage = false;
    PayWebPage page;
    std::string problem; // for Malformed: what was wrong, for the log
};

struct QueryReply {
    enum class Kind { Paid, Unsettled, Failed, Rejected, Malformed } kind = Kind::Malformed;
    long long dataStatus = 0;
    std::string problem;
};

class PaymentProtocol {
public:
    using Clock = std::function<int64_t()>;                     // nanoseconds since 1970-01-01 UTC
    using Random = std::function<int64_t(int64_t lo, int64_t hi)>; // uniform, both ends included

    static Clock systemClock();
    static Random seededRandom(uint64_t seed);
    static Random deviceRandom(); // seeded from the operating system

    PaymentProtocol(PaymentSettings settings, Clock clock = systemClock(), Random random = deviceRandom());

    const PaymentSettings& settings() const { return settings_; }

    int64_t GetTimeStamp() const; // Unix seconds, rounded half to even
    int64_t unixMilliseconds() const;
    std::string OrderId();
    std::string GetNonce();
    nlohmann::ordered_json BaseJsonData(std::string_view appUserId);
    void AddSignature(nlohmann::ordered_json& theJsonData) const;
    static std::string GetMD5Hash(std::string_view content);

    // The string the signature digests. Holds the secret: callers wipe it and never log it.
    static std::string signatureBase(const nlohmann::ordered_json& fields, std::string_view secret);
    // Shortest text that reads back as the same float, "." as decimal point, never an exponent.
    static std::string formatAmount(float price);

    nlohmann::ordered_json cardOrder(std::string_view appUserId, const std::string& orderId, float price,
                                     const CardDetails& card);
    nlohmann::ordered_json paypalOrder(std::string_view appUserId, const std::string& orderId, float price);
    nlohmann::ordered_json orderQuery(std::string_view appUserId, const std::string& orderNo);

    std::string cardOrderUrl() const;
    std::string paypalOrderUrl() const;
    // Every value percent-encoded; the signature was made over the raw values.
    std::string orderQueryUrl(const nlohmann::ordered_json& signedQuery) const;
    static const eng::HttpHeaders& headers();

    static CreationReply readCreation(std::string_view body);
    static QueryReply readQuery(std::string_view body);
    // A value's text form: strings as they are, numbers in decimal, null as "".
    static std::string textForm(const nlohmann::ordered_json& value);

    static constexpr size_t maxMonitorEntries = 32;
    static constexpr size_t maxMonitorEntryLength = 512;
    static constexpr size_t maxOrderNoLength = 128;

private:
    void commonOrderFields(nlohmann::ordered_json& body, const std::string& orderId, float price) const;

    PaymentSettings settings_;
    Clock clock_;
    Random random_;
};
