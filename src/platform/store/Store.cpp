/*
 * Holds the process-wide store in a function-local static slot, which is filled on first use and
 * is never left null.
 */
#include "platform/store/Store.h"

#include "platform/store/MemoryStore.h"

namespace eng {
namespace {

std::unique_ptr<Store>& currentSlot() {
    static std::unique_ptr<Store> store = std::make_unique<MemoryStore>();
    return store;
}

} // namespace

Store& Store::current() { return *currentSlot(); }

void Store::setCurrent(std::unique_ptr<Store> store) {
    currentSlot() = store ? std::move(store) : std::make_unique<MemoryStore>();
}

} // namespace eng
