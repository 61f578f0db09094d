#include "core/XmlParserMemory.h"
#include <cstddef>
#include <cstdlib>

namespace
{
    // The budget of the parser that the current thread is reading with.
    thread_local XmlParserMemory* activeBudget = nullptr;

    /** Stands before each block handed to expat: whose budget it counts against and its size.
        Aligned as malloc aligns, so the block after it is too. */
    struct alignas (std::max_align_t) BlockHeader
    {
        XmlParserMemory* budget;
        size_t numBytes;
    };

    BlockHeader* headerOf (void* block) noexcept { return static_cast<BlockHeader*> (block) - 1; }
}

XmlParserMemory::XmlParserMemory() noexcept
    : previous (activeBudget)
{
    activeBudget = this;
}

XmlParserMemory::~XmlParserMemory()
{
    activeBudget = previous;
}

XML_Parser XmlParserMemory::createParser (const XML_Char* encoding)
{
    static const XML_Memory_Handling_Suite suite { allocate, reallocate, release };
    return XML_ParserCreate_MM (encoding, &suite, nullptr);
}

bool XmlParserMemory::take (size_t moreBytes) noexcept
{
    if (exceeded || numAllocations >= maxAllocations || moreBytes > maxBytes - numBytes)
    {
        exceeded = true;
        return false;
    }

    ++numAllocations;
    numBytes += moreBytes;
    return true;
}

void* XmlParserMemory::allocate (size_t numBytes)
{
    auto* budget = activeBudget;
    if (budget == nullptr || numBytes > maxBytes || ! budget->take (numBytes))
        return nullptr;

    auto* header = static_cast<BlockHeader*> (std::malloc (sizeof (BlockHeader) + numBytes));
    if (header == nullptr)
    {
        budget->numBytes -= numBytes;
        return nullptr;
    }

    header->budget = budget;
    header->numBytes = numBytes;
    return header + 1;
}

void* XmlParserMemory::reallocate (void* block, size_t numBytes)
{
    if (block == nullptr)
        return allocate (numBytes);

    // On failure the old block stays as it was, and expat frees it later.
    auto* header = headerOf (block);
    auto* budget = header->budget;
    const auto oldBytes = header->numBytes;
    if (numBytes > maxBytes)
        return nullptr;

    budget->numBytes -= oldBytes;
    if (! budget->take (numBytes))
    {
        budget->numBytes += oldBytes;
        return nullptr;
    }

    auto* moved = static_cast<BlockHeader*> (std::realloc (header, sizeof (BlockHeader) + numBytes));
    if (moved == nullptr)
    {
        budget->numBytes = budget->numBytes - numBytes + oldBytes;
        return nullptr;
    }

    moved->numBytes = numBytes;
    return moved + 1;
}

void XmlParserMemory::release (void* block)
{
    if (block == nullptr)
        return;

    auto* header = headerOf (block);
    header->budget->numBytes -= header->numBytes;
    std::free (header);
}
