#pragma once
// Marks the shop popup's root component, so that resetting progress can throw away a popup that
// still shows the old progress.
class IShopPopup {
public:
    virtual ~IShopPopup() = default;
};
