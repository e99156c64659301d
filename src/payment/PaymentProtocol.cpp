/*
 * Builds the signed requests of the payment server and turns its answers into typed replies; it
 * sends nothing itself. Requests start from BaseJsonData(), gain their own fields and are signed
 * last, because the signature covers the fields present at that moment. Answers pass through
 * Envelope, which checks the outer layer, before readCreation() or readQuery() looks at the data
 * inside. Clock and random source are handed in, so timestamps, nonces and order ids can be made
 * repeatable.
 */
#include "payment/PaymentProtocol.h"

#include "platform/crypto/Encoding.h"
#include "platform/crypto/Md5.h"
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <random>

using nlohmann::ordered_json;

void CardDetails::wipeSecrets() {
    eng::secureWipe(cardNumber);
    eng::secureWipe(cvc);
}

namespace {

// Rounds to the nearest whole unit, with ties going to the even neighbour: 1.5 units give 2, and
// 2.5 give 2 as well. For -1.5 the floor step makes q = -2 with half a unit left, and -2 is even,
// so it stays.
int64_t roundHalfEven(int64_t value, int64_t unit) {
    int64_t q = value / unit, r = value % unit;
    if (r < 0) { // floor division for times before 1970
        r += unit;
        --q;
    }
    if (2 * r > unit || (2 * r == unit && (q & 1) != 0)) ++q;
    return q;
}

// Gives null both for a missing name and for a value that isn't an object, so callers needn't
// check the type first. The result points into the object and lives no longer than it does.
const ordered_json* member(const ordered_json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}


// Every answer is {"status": 1 or "1" when accepted, "data": {...}}; this reads that outer layer.
// Built in place (never copied or moved), because `data` points into `doc`.
struct Envelope {
    // Parsing is told not to throw; broken text yields a discarded value, which the first check
    // turns into a problem.
    explicit Envelope(std::string_view body) : doc(ordered_json::parse(body, nullptr, false)) {
        if (doc.is_discarded() || !doc.is_object()) {
            problem = "the answer is not a JSON object";
            return;
        }
        const ordered_json* status = member(doc, "status");
        data = member(doc, "data");
        if (!status || !data) {
            problem = "the answer lacks \"status\" or \"data\"";
            return;
        }
        // Compared as text, so 1 and "1" both pass, while true and 1.0 do not.
        accepted = PaymentProtocol::textForm(*status) == "1";
    }
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;

    ordered_json doc;
    const ordered_json* data = nullptr;
    bool accepted = false;
    std::string problem; // not empty when the answer is malformed
};
} // namespace

PaymentProtocol::Clock PaymentProtocol::systemClock() {
    return [] {
        return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    };
}

PaymentProtocol::Random PaymentProtocol::seededRandom(uint64_t seed) {
    // The engine is shared, so copies of the returned function continue one sequence instead of
    // each repeating it.
    auto engine = std::make_shared<std::mt19937_64>(seed);
    // Both lo and hi can be drawn; the ranges used by the callers count on this.
    return [engine](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(*engine); };
}

PaymentProtocol::Random PaymentProtocol::deviceRandom() {
    std::random_device device;
    // Two draws fill the upper and lower halves of the seed.
    uint64_t seed = (uint64_t(device()) << 32) ^ device();
    return seededRandom(seed);
}

PaymentProtocol::PaymentProtocol(PaymentSettings settings, Clock clock, Random random)
    : settings_(std::move(settings)), clock_(std::move(clock)), random_(std::move(random)) {}

// Rounded, not cut off: 1.6 s after the epoch counts as 2, so the stamp can run up to half a
// second ahead of the clock.
int64_t PaymentProtocol::GetTimeStamp() const { return roundHalfEven(clock_(), 1'000'000'000); }

int64_t PaymentProtocol::unixMilliseconds() const { return roundHalfEven(clock_(), 1'000'000); }

std::string PaymentProtocol::OrderId() {
    // The random part adds up to 2147483646 ms, almost 25 days, so the id can't be read back as a
    // creation time.
    return std::to_string(unixMilliseconds() + random_(0, 2147483646));
}

std::string PaymentProtocol::GetNonce() {
    static constexpr char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    auto length = random_(7, 19);
    std::string nonce;
    // Indexes 0 to 35 cover the 10 digits and 26 letters exactly; a wider range would reach the
    // string's terminator. The length is 7 to 19 characters.
    for (int64_t i = 0; i < length; ++i) nonce.push_back(alphabet[random_(0, 35)]);
    return nonce;
}

ordered_json PaymentProtocol::BaseJsonData(std::string_view appUserId) {
    ordered_json data = ordered_json::object();
    // Sent as a string, not as a JSON number.
    data["timestamp"] = std::to_string(GetTimeStamp());
    data["nonce"] = GetNonce();
    data["app_key"] = settings_.appKey;
    data["app_user_id"] = std::string(appUserId);
    return data;
}

std::string PaymentProtocol::GetMD5Hash(std::string_view content) { return eng::md5Hex(content); }

// Strings come without their quotes and null as empty text; other values as JSON writes them.
// Signing and the query URL share this form, so both carry the same values.
std::string PaymentProtocol::textForm(const ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

// Joins, for each name in sorted order, the base64 of the name, the base64 of its value and '&',
// then adds the secret. Fields b = 2 and a = "x" with secret s give b64(a)b64(x)&b64(b)b64(2)&s.
// The order in which fields were added therefore doesn't matter.
std::string PaymentProtocol::signatureBase(const ordered_json& fields, std::string_view secret) {
    std::vector<std::string> names;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it.key() != "signature") names.push_back(it.key());
    // Byte order of UTF-8 equals UTF-16 ordinal order for every name this protocol uses.
    std::sort(names.begin(), names.end());
    std::string base;
    for (const auto& name : names) {
        base += eng::base64Encode(name);
        std::string value = textForm(fields.at(name));
        // An empty or null value still leaves its name and the '&' in the base.
        if (!value.empty()) base += eng::base64Encode(value);
        // The value may be a card number or cvc, so this copy is overwritten before it is
        // released.
        eng::secureWipe(value);
        base += '&';
    }
    base.append(secret);
    return base;
}

void PaymentProtocol::AddSignature(ordered_json& theJsonData) const {
    // Removing an old signature lets an object be signed again, with the new one placed last.
    theJsonData.erase("signature");
    std::string base = signatureBase(theJsonData, settings_.appSecret);
    theJsonData["signature"] = GetMD5Hash(base);
    // The base ends with the app secret, so it is wiped once hashed.
    eng::secureWipe(base);
}

std::string PaymentProtocol::formatAmount(float price) {
    char buffer[64];
    // Writes the shortest digits that read back as the same float, whatever the locale: 4.99f
    // gives "4.99", not 4.98999977, and 5.0f gives "5".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

void PaymentProtocol::commonOrderFields(ordered_json& body, const std::string& orderId, float price) const {
    body["app_order_id"] = orderId;
    body["currency"] = "USD";
    body["country"] = "US";
    body["amount"] = formatAmount(price);
    body["callback_url"] = "http://";
}

ordered_json PaymentProtocol::cardOrder(std::string_view appUserId, const std::string& orderId, float price,
                                        const CardDetails& card) {
    ordered_json body = BaseJsonData(appUserId);
    commonOrderFields(body, orderId, price);
    body["card_number"] = card.cardNumber;
    body["cvc"] = card.cvc;
    body["year"] = card.year;
    body["month"] = card.month;
    body["first_name"] = card.firstName;
    body["last_name"] = card.lastName;
    body["email"] = card.email;
    // Must come after the last field; one added later would be sent but not covered by the
    // signature.
    AddSignature(body);
    return body;
}

ordered_json PaymentProtocol::paypalOrder(std::string_view appUserId, const std::string& orderId, float price) {
    ordered_json body = BaseJsonData(appUserId);
    commonOrderFields(body, orderId, price);
    AddSignature(body);
    return body;
}

ordered_json PaymentProtocol::orderQuery(std::string_view appUserId, const std::string& orderNo) {
    ordered_json query = BaseJsonData(appUserId);
    query["order_no"] = orderNo;
    AddSignature(query);
    return query;
}

std::string PaymentProtocol::cardOrderUrl() const { return settings_.baseUrl + "/api/v1/payments/credit_card"; }

std::string PaymentProtocol::paypalOrderUrl() const { return settings_.baseUrl + "/api/v1/payments/paypal"; }

std::string PaymentProtocol::orderQueryUrl(const ordered_json& signedQuery) const {
    std::string url = settings_.baseUrl + "/api/v1/client/orders/query?";
    bool first = true;
    for (auto it = signedQuery.begin(); it != signedQuery.end(); ++it) {
        if (!first) url += '&';
        first = false;
        url += eng::percentEncode(it.key());
        url += '=';
        // Encoded only here, after signing: the signature was made over the plain text.
        url += eng::percentEncode(textForm(it.value()));
    }
    return url;
}

const eng::HttpHeaders& PaymentProtocol::headers() {
    static const eng::HttpHeaders list{{"Content-Type", "application/json;charset=utf-8"}};
    return list;
}

// Early returns for bad data fill in only the problem; the kind becomes Accepted at the very end,
// once the checks have passed.
CreationReply PaymentProtocol::readCreation(std::string_view body) {
    CreationReply reply;
    const Envelope answer(body);
    if (!answer.problem.empty()) {
        reply.problem = answer.problem;
        return reply;
    }
    if (!answer.accepted) {
        reply.kind = CreationReply::Kind::Rejected;
        return reply;
    }
    const ordered_json* data = answer.data;
    const ordered_json* orderNo = member(*data, "order_no");
    // The server may send the number as a string or an integer; textForm() turns 12345 into
    // "12345".
    if (!orderNo || !(orderNo->is_string() || orderNo->is_number_integer())) {
        reply.problem = "an accepted order has no \"order_no\"";
        return reply;
    }
    reply.orderNo = textForm(*orderNo);
    // The flow stores this text and puts it into each query for the order, hence the limit on its
    // length.
    if (reply.orderNo.empty() || reply.orderNo.size() > maxOrderNoLength) {
        reply.problem = "an accepted order has an empty or overlong \"order_no\"";
        return reply;
    }
    const ordered_json* step = member(*data, "step");
    // With any other step, or none, webPage isn't set and the flow goes straight to querying the
    // order.
    if (step && textForm(*step) == "webview") {
        const ordered_json* url = member(*data, "url");
        if (!url || !url->is_string()) {
            reply.problem = "a payment page without \"url\"";
            return reply;
        }
        reply.page.url = url->get<std::string>();
        // The address comes from the answer and is meant to be opened, so it is checked before the
        // reply can be accepted.
        if (std::string why = eng::httpUrlProblem(reply.page.url); !why.empty()) {
            reply.problem = "the payment page address is refused: " + why;
            return reply;
        }
        reply.webPage = true;
        if (const ordered_json* monitor = member(*data, "monitor"); monitor && monitor->is_object()) {
            reply.page.monitor = ordered_json::object();
            if (const ordered_json* list = member(*monitor, "sub_string"); list && list->is_array()) {
                ordered_json kept = ordered_json::array();
                for (const auto& entry : *list) {
                    // Counts the entries kept, not those read, so skipped ones don't use up the
                    // limit.
                    if (kept.size() >= maxMonitorEntries) break;
                    if (entry.is_string() && entry.get_ref<const std::string&>().size() <= maxMonitorEntryLength)
                        kept.push_back(entry);
                }
                reply.page.monitor["sub_string"] = std::move(kept);
            }
        }
        if (const ordered_json* helpers = member(*data, "helpers")) reply.page.helpers = *helpers;
    }
    reply.kind = CreationReply::Kind::Accepted;
    return reply;
}

QueryReply PaymentProtocol::readQuery(std::string_view body) {
    QueryReply reply;
    const Envelope answer(body);
    if (!answer.problem.empty()) {
        reply.problem = answer.problem;
        return reply;
    }
    if (!answer.accepted) {
        reply.kind = QueryReply::Kind::Rejected;
        return reply;
    }
    const ordered_json* data = answer.data;
    const ordered_json* dataStatus = member(*data, "status");
    long long value = 0;
    bool numeric = false;
    // A number must be a JSON integer: 3 is read, but 3.0 ends as malformed.
    if (dataStatus && dataStatus->is_number_integer()) {
        value = dataStatus->get<long long>();
        numeric = true;
    } else if (dataStatus && dataStatus->is_string()) {
        const std::string& text = dataStatus->get_ref<const std::string&>();
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // std::from_chars takes a minus sign but no plus, so "+3" needs its sign skipped.
        if (first != last && *first == '+') ++first;
        auto [end, error] = std::from_chars(first, last, value);
        // The whole text has to be used up: "3a" stops before the end and is refused, as are an
        // empty string and a lone "+".
        numeric = error == std::errc() && end == last && first != last && text.size() <= 18;
    }
    if (!numeric) {
        reply.problem = "the order status is not a whole number";
        return reply;
    }
    reply.dataStatus = value;
    // 3 is paid; 1, 0 and negative values mean keep asking; 2 and values from 4 up are final
    // failures, after which the flow forgets the order.
    reply.kind = value == 3 ? QueryReply::Kind::Paid : value <= 1 ? QueryReply::Kind::Unsettled : QueryReply::Kind::Failed;
    return reply;
}
