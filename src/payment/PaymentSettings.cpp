/*
 * Gathers the payment settings from a JSON file and the environment and decides whether they can
 * be used. load reads the file if it opens, lets non-empty environment variables replace single
 * values, and returns a result only when problem finds nothing to report. fromFile checks just the
 * JSON's shape, so a partial file will do when the environment fills the gaps. Failures come back
 * as an empty optional with the reason in why.
 */
#include "payment/PaymentSettings.h"

#include "platform/crypto/Encoding.h"
#include "platform/http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Explicit ranges keep the answer independent of the C locale, which isalnum is not.
bool asciiAlnum(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// Unset and set to nothing look the same to callers; a null from getenv must not reach the string
// constructor.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// With none of the three variables set the path is empty, and load goes on with the environment
// alone.
std::string defaultConfigPath() {
    if (std::string path = env("PLATFORMER_PAYMENT_CONFIG"); !path.empty()) return path;
    if (std::string xdg = env("XDG_CONFIG_HOME"); !xdg.empty()) return xdg + "/platformer/payment.json";
    if (std::string home = env("HOME"); !home.empty()) return home + "/.config/platformer/payment.json";
    return {};
}

} // namespace

// A base ending in two slashes loses both; one made only of slashes ends up empty, which problem
// reports as missing.
PaymentSettings::PaymentSettings(std::string base, std::string key, std::string secret)
    : baseUrl(std::move(base)), appKey(std::move(key)), appSecret(std::move(secret)) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
}

PaymentSettings::~PaymentSettings() { eng::secureWipe(appSecret); }

std::string PaymentSettings::problem() const {
    if (baseUrl.empty()) return "the payment base URL is missing";
    if (std::string why = eng::httpUrlProblem(baseUrl); !why.empty()) return "the payment base URL is refused: " + why;
    if (baseUrl.find_first_of("?#") != std::string::npos) return "the payment base URL must be scheme and host only";
    if (!asciiAlnum(appKey, 16)) return "the payment app key must be 16 ASCII letters and digits";
    if (!asciiAlnum(appSecret, 32)) return "the payment signing secret must be 32 ASCII letters and digits";
    return {};
}

std::optional<PaymentSettings> PaymentSettings::fromFile(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: a syntax error yields a discarded value, tested below.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    std::string content = text.str();
    eng::secureWipe(content);
    if (doc.is_discarded() || !doc.is_object()) {
        why = path + ": not a JSON object";
        return std::nullopt;
    }
    PaymentSettings settings;
    for (auto [field, target] : {std::pair{"base_url", &settings.baseUrl}, std::pair{"app_key", &settings.appKey},
                                 std::pair{"app_secret", &settings.appSecret}}) {
        auto it = doc.find(field);
        // An absent field stays empty for load to fill from the environment; only a wrong type is
        // an error here.
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            why = path + ": \"" + field + "\" must be a string";
            return std::nullopt;
        }
        *target = it->get<std::string>();
    }
    // Must follow the copying above: get_ref reaches the document's own strings, so wiping earlier
    // would lose the values.
    for (auto& value : doc.items())
        if (value.value().is_string()) eng::secureWipe(value.value().get_ref<std::string&>());
    return PaymentSettings(settings.baseUrl, settings.appKey, settings.appSecret);
}

std::optional<PaymentSettings> PaymentSettings::load(std::string& why) {
    PaymentSettings settings;
    std::string path = defaultConfigPath();
    // A file that cannot be opened is skipped, but one that opens and is malformed ends the load
    // even if the environment is complete.
    if (!path.empty() && std::ifstream(path).good()) {
        auto fromConfig = fromFile(path, why);
        if (!fromConfig) return std::nullopt;
        settings = *fromConfig;
    }
    if (std::string v = env("PLATFORMER_PAYMENT_BASE_URL"); !v.empty()) settings.baseUrl = v;
    if (std::string v = env("PLATFORMER_PAYMENT_APP_KEY"); !v.empty()) settings.appKey = v;
    if (std::string v = env("PLATFORMER_PAYMENT_APP_SECRET"); !v.empty()) settings.appSecret = v;
    // The environment's base URL was assigned directly, so it passes through the constructor to
    // lose trailing slashes before the check.
    PaymentSettings result(settings.baseUrl, settings.appKey, settings.appSecret);
    if (std::string problem = result.problem(); !problem.empty()) {
        why = path.empty() ? problem : problem + " (environment or " + path + ")";
        return std::nullopt;
    }
    return result;
}
