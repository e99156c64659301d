#pragma once
// Where the payment server is and the credentials its operator issued. Read at start from the
// environment or a configuration file outside the repository; never logged, never shown.
#include <optional>
#include <string>

struct PaymentSettings {
    std::string baseUrl;   // scheme and host, no trailing slash
    std::string appKey;    // 16 ASCII letters and digits, sent as "app_key"
    std::string appSecret; // 32 ASCII letters and digits, signs requests, never sent

    PaymentSettings() = default;
    PaymentSettings(std::string base, std::string key, std::string secret);
    PaymentSettings(const PaymentSettings&) = default;
    PaymentSettings& operator=(const PaymentSettings&) = default;
    ~PaymentSettings();

    // What is wrong with these values, naming the setting but never quoting it; empty when valid.
    std::string problem() const;

    // PLATFORMER_PAYMENT_BASE_URL, PLATFORMER_PAYMENT_APP_KEY and PLATFORMER_PAYMENT_APP_SECRET
    // win over the file named by PLATFORMER_PAYMENT_CONFIG (default
    // $XDG_CONFIG_HOME/platformer/payment.json, else ~/.config/platformer/payment.json), a JSON
    // object {"base_url", "app_key", "app_secret"}. Nothing found or invalid: no settings, and
    // `why` says which file or setting is at fault.
    static std::optional<PaymentSettings> load(std::string& why);
    static std::optional<PaymentSettings> fromFile(const std::string& path, std::string& why);
};
