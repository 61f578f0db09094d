#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

/** A bounded lock-free queue of trivially copyable items: any number of threads may push and
    pop at once; neither ever allocates, waits or takes a lock. Storage is allocated once, in
    the constructor.

    Each cell carries a sequence number that tells a producer when the cell is free and a
    consumer when it is filled; the release store of that number publishes the item written
    before it, and the consumer's acquire load sees it complete. */
template <typename Item, size_t capacity>
class LockFreeQueue
{
    static_assert (capacity >= 2 && (capacity & (capacity - 1)) == 0, "capacity must be a power of two");
    static_assert (std::is_trivially_copyable_v<Item>, "items are copied byte-wise between threads");

public:
    LockFreeQueue()
        : cells (std::make_unique<std::array<Cell, capacity>>())
    {
        for (size_t i = 0; i < capacity; ++i)
            (*cells)[i].sequence.store (i, std::memory_order_relaxed);
    }

    /** Adds an item; false when the queue is full. */
    bool push (const Item& item) noexcept
    {
        auto position = enqueuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = (*cells)[position & mask];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) position;

            if (difference == 0)
            {
                if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.item = item;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                position = enqueuePosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** Takes the oldest item; false when the queue is empty. */
    bool pop (Item& item) noexcept
    {
        auto position = dequeuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = (*cells)[position & mask];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) (position + 1);

            if (difference == 0)
            {
                if (dequeuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    item = cell.item;
                    cell.sequence.store (position + capacity, std::memory_order_release);
                    return true;
                }
            }
            else if (difference < 0)
            {
                return false;
            }
            else
            {
                position = dequeuePosition.load (std::memory_order_relaxed);
            }
        }
    }

private:
    static constexpr size_t mask = capacity - 1;

    struct Cell
    {
        std::atomic<size_t> sequence { 0 };
        Item item {};
    };

    std::unique_ptr<std::array<Cell, capacity>> cells;
    alignas (64) std::atomic<size_t> enqueuePosition { 0 };
    alignas (64) std::atomic<size_t> dequeuePosition { 0 };

    LockFreeQueue (const LockFreeQueue&) = delete;
    LockFreeQueue& operator= (const LockFreeQueue&) = delete;
};
