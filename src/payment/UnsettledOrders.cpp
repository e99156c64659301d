/*
 * Keeps the unsettled orders as one JSON array under a single store key. Nothing is cached: the
 * public methods load the whole array, work on that copy, and write it back only when it changed.
 * New orders are appended, so the front holds those remembered first, which are also the first to
 * go when the list is full.
 */
#include "payment/UnsettledOrders.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace {
constexpr const char* coinsKey = "Coins";
}

// One bad entry condemns the whole list: the entries read before it are dropped too, and the text
// is set aside.
std::vector<UnsettledOrder> UnsettledOrders::load() {
    std::vector<UnsettledOrder> orders;
    if (!store_.has(storeKey)) return orders;
    std::string text = store_.getString(storeKey);
    auto doc = nlohmann::json::parse(text, nullptr, false);
    bool damaged = doc.is_discarded() || !doc.is_array();
    if (!damaged) {
        for (const auto& entry : doc) {
            // contains has to come before each lookup, because operator[] on a const object must
            // not be given a missing key.
            if (!entry.is_object() || !entry.contains("order_no") || !entry["order_no"].is_string() ||
                !entry.contains("coins") || !entry["coins"].is_number_integer() || !entry.contains("since") ||
                !entry["since"].is_number_integer()) {
                damaged = true;
                break;
            }
            auto coins = entry["coins"].get<int64_t>();
            // This range makes the narrowing to int32_t below lossless.
            if (coins < 0 || coins > std::numeric_limits<int32_t>::max()) {
                damaged = true;
                break;
            }
            orders.push_back({entry["order_no"].get<std::string>(), int32_t(coins), entry["since"].get<int64_t>()});
        }
    }
    if (damaged) {
        // Keep the damaged text for a support case instead of overwriting it with the next write.
        std::string aside = std::string(storeKey) + ".damaged";
        // Takes the first free name, .damaged, then .damaged2, .damaged3, so text kept earlier is
        // not overwritten.
        for (int n = 2; store_.has(aside); ++n) aside = std::string(storeKey) + ".damaged" + std::to_string(n);
        eng::Log::error("store key \"{}\": unreadable list of unsettled payment orders; kept as \"{}\"", storeKey, aside);
        store_.setString(aside, text);
        store_.remove(storeKey);
        orders.clear();
    }
    return orders;
}

void UnsettledOrders::save(const std::vector<UnsettledOrder>& orders) {
    // No orders is stored as no key, which load reads back as an empty list.
    if (orders.empty()) {
        store_.remove(storeKey);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& order : orders)
        list.push_back({{"order_no", order.orderNo}, {"coins", order.coins}, {"since", order.acceptedAt}});
    store_.setString(storeKey, list.dump());
}

void UnsettledOrders::remember(const std::string& orderNo, int32_t coins, int64_t now) {
    auto orders = load();
    // Remembering an order again leaves its first coins and time untouched.
    if (std::any_of(orders.begin(), orders.end(), [&](const auto& o) { return o.orderNo == orderNo; })) return;
    orders.push_back({orderNo, coins, now});
    if (orders.size() > maxOrders) {
        eng::Log::warning("payment: more than {} unsettled orders; the oldest is no longer checked", maxOrders);
        // With 32 orders stored, a new one makes 33 and the single front entry goes.
        orders.erase(orders.begin(), orders.begin() + long(orders.size() - maxOrders));
    }
    save(orders);
}

bool UnsettledOrders::contains(const std::string& orderNo) {
    auto orders = load();
    return std::any_of(orders.begin(), orders.end(), [&](const auto& o) { return o.orderNo == orderNo; });
}

std::optional<int32_t> UnsettledOrders::settlePaid(const std::string& orderNo) {
    auto orders = load();
    auto it = std::find_if(orders.begin(), orders.end(), [&](const auto& o) { return o.orderNo == orderNo; });
    if (it == orders.end()) return std::nullopt;
    // Copied first, since erase invalidates the iterator.
    int32_t coins = it->coins;
    orders.erase(it);
    // Credit before forgetting: should the program die between the two writes, the next start
    // finds the order again and the player is not left without coins paid for.
    int64_t total = int64_t(store_.getInt(coinsKey)) + coins;
    // Summed in 64 bits and capped: 2147483600 plus 100 gives 2147483647 instead of overflowing.
    store_.setInt(coinsKey, int32_t(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
    save(orders);
    return coins;
}

// Drops the order without paying anything; an unknown number causes no write.
void UnsettledOrders::forget(const std::string& orderNo) {
    auto orders = load();
    auto size = orders.size();
    std::erase_if(orders, [&](const auto& o) { return o.orderNo == orderNo; });
    if (orders.size() != size) save(orders);
}

std::vector<UnsettledOrder> UnsettledOrders::all(int64_t now) {
    auto orders = load();
    auto size = orders.size();
    // An order exactly 1209600 seconds (14 days) old is kept; one second more drops it.
    std::erase_if(orders, [&](const auto& o) { return now - o.acceptedAt > maxAgeSeconds; });
    if (orders.size() != size) {
        eng::Log::info("payment: {} unsettled order(s) older than {} days are no longer checked", size - orders.size(),
                       maxAgeSeconds / 86400);
        save(orders);
    }
    return orders;
}
