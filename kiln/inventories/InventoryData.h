// A countable resource (coins, hearts...): its quantity is saved under "INVENTORY_QUANTITIES" +
// ID, and every change is announced to the bars that show it.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "kiln/datas/BaseData.h"

namespace KilnExtension {

class InventoryData : public BaseData {
public:
    static constexpr const char* INVENTORY_QUANTITIES = "INVENTORY_QUANTITIES";

    int defaultQuantity = 0;  // quantity when nothing is saved

    // Raised after a change with the record and true for an addition or a set, false for a
    // consumption.
    static inline engine::Event<InventoryData*, bool> OnChangeQuantity;

    std::string QuantityKey() const { return INVENTORY_QUANTITIES + ID; }
    // The saved quantity; the setter writes it and raises nothing.
    int Quantity() const;
    void WriteQuantity(int quantity);

    // Quantity + quantity (saturating at the integer range), then OnChangeQuantity(this, true).
    void AddQuantity(int quantity);
    // Quantity = quantity, then OnChangeQuantity(this, true).
    void SetQuantity(int quantity);
    // False and nothing changed when the stock is below `quantity`; otherwise takes it, runs
    // OnComsume, raises OnChangeQuantity(this, false) and returns true.
    bool TryConsume(int quantity);

    void Reflect(engine::Reflector& r) override;

protected:
    // Runs after a consumption has been written, before the event; empty in the base.
    virtual void OnComsume() {}
    // The amount of the consumption OnComsume is running for.
    int LastConsumed() const { return lastConsumed; }

private:
    int lastConsumed = 0;
};

}  // namespace KilnExtension
