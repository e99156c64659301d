/*
 * Answers HTTP requests on a loopback port from a queue of scripted replies and keeps a record of
 * what arrived. GET and POST both go through handle(), which turns the body or query string into
 * ordered fields, has check() compare them with the protocol, and then takes the next reply.
 * Breaches are collected as text for the test to read through problems() and do not change the
 * reply. Requests run on the server's threads while the test reads from its own, so the queue and
 * the records share one mutex.
 */
#include "FakePaymentServer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace test {
namespace {

std::string base64(const std::string& in) {
    // Base64 gives 4 characters for every started group of 3 bytes, and EVP_EncodeBlock also
    // writes a terminating zero. For 5 bytes that is 4 * 2 + 1 = 9, and the resize to the returned
    // 8 drops the zero.
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), int(in.size()));
    out.resize(size_t(n));
    return out;
}

std::string md5(const std::string& in) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(in.data(), in.size(), digest, &len, EVP_md5(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

std::string decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the percent sign, so "%26" becomes "&" while a "%"
        // too near the end is copied as it is. A plus sign stays a plus sign.
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// check() compares these lists whole, so a missing, additional or misplaced name is reported. The
// signature comes last in each.
const std::vector<std::string> kCardOrder{"timestamp", "nonce", "app_key", "app_user_id", "app_order_id", "currency",
                                          "country", "amount", "callback_url", "card_number", "cvc", "year", "month",
                                          "first_name", "last_name", "email", "signature"};
const std::vector<std::string> kPaypalOrder{"timestamp", "nonce", "app_key", "app_user_id", "app_order_id",
                                            "currency", "country", "amount", "callback_url", "signature"};
const std::vector<std::string> kQuery{"timestamp", "nonce", "app_key", "app_user_id", "order_no", "signature"};

bool onlyOf(const std::string& text, const char* allowed, size_t minLength, size_t maxLength) {
    return text.size() >= minLength && text.size() <= maxLength && text.find_first_not_of(allowed) == std::string::npos;
}

} // namespace

// Names are sorted first, so the signature does not depend on the order of the fields. Each pair
// adds its encoded name, its encoded value and "&", with nothing between name and value: amount=5
// adds base64("amount") + base64("5") + "&". An empty value leaves just the name. The secret goes
// on the end unencoded before hashing.
std::string FakePaymentServer::signatureOf(const nlohmann::ordered_json& fields) {
    std::vector<std::string> names;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it.key() != "signature") names.push_back(it.key());
    std::sort(names.begin(), names.end());
    std::string base;
    for (const auto& name : names) {
        std::string value = fields[name].is_string() ? fields[name].get<std::string>() : fields[name].dump();
        base += base64(name) + (value.empty() ? "" : base64(value)) + "&";
    }
    return md5(base + secret);
}

FakePaymentServer::FakePaymentServer() {
    // The pattern matches every path, so a wrong endpoint reaches check() and is reported there.
    server_.Post(".*", [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "POST"); });
    server_.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { handle(q, r, "GET"); });
    // One request per connection: a stopping server then never waits on an idle kept-alive socket.
    server_.set_keep_alive_max_count(1);
    server_.set_read_timeout(1, 0);
    // Binding happens before the thread starts, so the port is known and baseUrl() is usable once
    // the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakePaymentServer::~FakePaymentServer() {
    {
        // The flag is set under the mutex so that a held request cannot test it, miss the
        // notification and then go to sleep. Releasing held requests before stop() and join()
        // keeps the destructor from waiting out their ten-second limit.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
}

void FakePaymentServer::script(std::vector<Reply> replies) {
    std::lock_guard lock(mutex_);
    for (auto& r : replies) replies_.push_back(std::move(r));
}

std::vector<FakePaymentServer::Seen> FakePaymentServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::vector<std::string> FakePaymentServer::problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

std::vector<std::string> FakePaymentServer::methods() const {
    std::vector<std::string> out;
    // seen() takes the lock itself and the mutex is not recursive, so locking here as well would
    // deadlock.
    for (const auto& s : seen()) out.push_back(s.method);
    return out;
}

void FakePaymentServer::handle(const httplib::Request& request, httplib::Response& response, const std::string& method) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    if (method == "POST") {
        // With exceptions turned off, a body that does not parse becomes a discarded value, which
        // check() reports as not being an object.
        fields = nlohmann::ordered_json::parse(request.body, nullptr, false);
    } else {
        // The raw target is split by hand because the order in which the parameters were sent has
        // to survive for check().
        auto q = request.target.find('?');
        std::string query = q == std::string::npos ? "" : request.target.substr(q + 1);
        size_t start = 0;
        while (start <= query.size() && !query.empty()) {
            size_t end = query.find('&', start);
            std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
            size_t eq = pair.find('=');
            // Decoding comes after splitting, so an encoded "&" or "=" inside a value is not taken
            // for a separator.
            fields[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    Reply reply;
    {
        std::unique_lock lock(mutex_);
        // Checking, recording and taking the reply happen under one lock, which pairs replies with
        // requests in arrival order. A request with no reply left is noted as a problem and
        // answered with 503.
        check(method, request.path, fields, request);
        seen_.push_back({method, request.path, fields});
        if (replies_.empty()) {
            problems_.push_back("unexpected request " + method + " " + request.path);
            reply = Reply{503, "{}", false};
        } else {
            reply = replies_.front();
            replies_.pop_front();
        }
        if (reply.hang) {
            // Bounded: the test's client gives up long before, and the server's stop releases it.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
            return;
        }
    }
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
}

// The caller must hold the mutex, since this writes the problem list and the sets of used nonces
// and order ids.
void FakePaymentServer::check(const std::string& method, const std::string& path, const nlohmann::ordered_json& fields,
                              const httplib::Request& request) {
    auto problem = [&](const std::string& what) { problems_.push_back(method + " " + path + ": " + what); };
    if (request.get_header_value("Content-Type") != "application/json;charset=utf-8") problem("Content-Type header");
    const std::vector<std::string>* order = nullptr;
    if (method == "POST" && path == "/api/v1/payments/credit_card") order = &kCardOrder;
    if (method == "POST" && path == "/api/v1/payments/paypal") order = &kPaypalOrder;
    if (method == "GET" && path == "/api/v1/client/orders/query") order = &kQuery;
    if (!order) return problem("unknown endpoint");
    if (!fields.is_object()) return problem("body is not a JSON object");
    std::vector<std::string> names;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        names.push_back(it.key());
        if (!it.value().is_string()) problem("field " + it.key() + " is not a string");
    }
    if (names != *order) return problem("fields or their order differ");
    auto text = [&](const char* name) { return fields[name].get<std::string>(); };
    if (text("app_key") != appKey) problem("app_key");
    if (!onlyOf(text("nonce"), "0123456789abcdefghijklmnopqrstuvwxyz", 7, 19)) problem("nonce form");
    if (!nonces_.insert(text("nonce")).second) problem("nonce reused");
    // Limiting the text to 12 digits keeps stoll from throwing or overflowing. Text of another
    // form becomes 0, which then fails the ten-minute window.
    long long ts = onlyOf(text("timestamp"), "0123456789", 1, 12) ? std::stoll(text("timestamp")) : 0;
    if (std::llabs(ts - (long long)std::time(nullptr)) > 600) problem("timestamp not recent");
    if (text("signature") != signatureOf(fields)) problem("signature does not recompute");
    if (!onlyOf(text("app_user_id"), "0123456789", 1, 10)) problem("app_user_id");
    if (method == "POST") {
        // Prices are compared as text, so "5" passes and "5.0" is reported.
        static const std::set<std::string> prices{"5", "10", "20", "50", "100", "200", "500", "4.5"};
        if (!prices.count(text("amount"))) problem("amount " + text("amount"));
        if (text("callback_url") != "http://") problem("callback_url");
        if (text("currency") != "USD" || text("country") != "US") problem("currency or country");
        if (!orderIds_.insert(text("app_order_id")).second) problem("app_order_id reused");
    }
}

} // namespace test
