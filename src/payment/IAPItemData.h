#pragma once
// A coin pack offered for real money.
#include <cstdint>

struct IAPItemData {
    int32_t amount = 0; // coins credited when paid
    float price = 0.0f; // US dollars
};
