/*
 * Keeps kSlotCount input and kSlotCount output option records in two heap arrays. A slot's state
 * is the marker in its output record's AudioLanguage: kFreeMarker or kUsedMarker. store fills the
 * first free slot, remove closes the gap by shifting the later used slots down, and forEngine
 * hands out a copy with the marker cleared.
 */
#include "jobs/OptionSlots.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace jobs {

OptionSlots::OptionSlots()
    : inputs_(std::make_unique<std::array<engine::TInputOptions, kSlotCount>>()),
      outputs_(std::make_unique<std::array<engine::TOutputOptions, kSlotCount>>())
{
    freeAll();
}

int OptionSlots::checked(int slot)
{
    // Returns the slot itself so it can sit inside an index expression, as swap uses it.
    if (slot < 0 || slot >= kSlotCount)
        throw std::out_of_range("option slot " + std::to_string(slot) + " is outside 0.." + std::to_string(kSlotCount - 1));
    return slot;
}

void OptionSlots::markFree(int slot)
{
    (*outputs_)[slot].AudioLanguage = kFreeMarker;
}

void OptionSlots::freeAll()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        markFree(slot);
}

bool OptionSlots::isUsed(int slot) const
{
    return output(slot).AudioLanguage == kUsedMarker;
}

int OptionSlots::firstFree() const
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if ((*outputs_)[slot].AudioLanguage == kFreeMarker)
            return slot;
    }
    return -1;
}

int OptionSlots::usedCount() const
{
    int count = 0;
    // Counts from slot 0 up to the first slot that is not used; used slots further on are not
    // counted.
    while (count < kSlotCount && isUsed(count))
        ++count;
    return count;
}

int OptionSlots::store(const engine::TInputOptions& input, const engine::TOutputOptions& output)
{
    const int slot = firstFree();
    // -1 when no slot is free; nothing is stored then.
    if (slot < 0)
        return -1;
    (*inputs_)[slot] = input;
    (*outputs_)[slot] = output;
    (*outputs_)[slot].AudioLanguage = kUsedMarker;
    return slot;
}

void OptionSlots::remove(int slot, int count)
{
    checked(slot);
    // count is the number of slots in use, so slot must lie below it. For example, remove(1, 3)
    // moves slot 2 into slot 1, then resets slot 2 and marks it free.
    if (count < slot + 1 || count > kSlotCount)
        throw std::out_of_range("cannot remove option slot " + std::to_string(slot) + " of " + std::to_string(count) +
                                " in use");
    for (int i = slot; i + 1 < count; ++i) {
        (*inputs_)[i] = std::move((*inputs_)[i + 1]);
        (*outputs_)[i] = std::move((*outputs_)[i + 1]);
    }
    (*inputs_)[count - 1] = engine::TInputOptions{};
    (*outputs_)[count - 1] = engine::TOutputOptions{};
    markFree(count - 1);
}

void OptionSlots::swap(int a, int b)
{
    std::swap((*inputs_)[checked(a)], (*inputs_)[checked(b)]);
    std::swap((*outputs_)[a], (*outputs_)[b]);
}

engine::TOutputOptions OptionSlots::forEngine(int slot) const
{
    engine::TOutputOptions copy = output(slot);
    // The engine gets the record without the slot marker in AudioLanguage.
    copy.AudioLanguage.clear();
    return copy;
}

}  // namespace jobs
