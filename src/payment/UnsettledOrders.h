#pragma once
// Orders the server accepted but has not yet reported paid or failed, kept in the store so that a
// player who paid is credited even when the purchase gave up or the game stopped. Each order is
// credited at most once: only the path that takes it out of this list pays its coins.
#include "platform/store/Store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct UnsettledOrder {
    std::string orderNo;
    int32_t coins = 0;
    int64_t acceptedAt = 0; // Unix seconds
};

class UnsettledOrders {
public:
    static constexpr const char* storeKey = "payment_unsettled_orders";
    static constexpr size_t maxOrders = 32;
    static constexpr int64_t maxAgeSeconds = 14 * 24 * 3600;

    explicit UnsettledOrders(eng::Store& store) : store_(store) {}

    void remember(const std::string& orderNo, int32_t coins, int64_t now);
    bool contains(const std::string& orderNo);
    // Takes the order out of the list and credits its coins to the saved "Coins". Returns the coins
    // credited, or nothing when the order was not (or no longer) remembered.
    std::optional<int32_t> settlePaid(const std::string& orderNo);
    void forget(const std::string& orderNo);
    // Every remembered order, oldest first, after dropping those older than maxAgeSeconds.
    std::vector<UnsettledOrder> all(int64_t now);

private:
    std::vector<UnsettledOrder> load();
    void save(const std::vector<UnsettledOrder>& orders);

    eng::Store& store_;
};
