#pragma once

#include <expat.h>
#include <cstddef>

/** What expat may allocate while it reads one document: at most maxBytes, in at most
    maxAllocations allocations. An allocation past either bound fails, expat reports that it ran
    out of memory, and the document is refused.

    Why: expat keeps every distinct element and attribute name a document holds, each in an
    allocation of its own, until the parser is freed, and it stores all the names of one start
    tag before it reports the element, so no callback could stop it in time. A 16 MiB text of
    distinct names would take well over 100 MB and seconds. Well-formed documents of the plug-in
    make a few dozen allocations for their buffer, value pools and tables, and one for each of
    the few hundred names they hold; the bounds are far above that and keep a crafted text to a
    few tens of megabytes and a fraction of a second.

    Use: an object of this class on the stack of the thread that parses, which creates the
    parser (createParser) and outlives it. Expat's allocation functions take no context, so
    the object is the budget of the thread it lives on; frees find their budget on their own.
    One parser at a time per thread. */
class XmlParserMemory
{
public:
    /** The largest text read, twice over when it is made of references earlier versions wrote
        (LegacyCharacterReferences), in expat's buffer, its longest value again in a value pool,
        and room besides. */
    static constexpr size_t maxBytes = 64 * 1024 * 1024;

    /** Some 600 times the names of a real state (about 420), and twice those of a state of
        131,072 attributes of names of their own, which still loads. */
    static constexpr size_t maxAllocations = 1 << 18;

    XmlParserMemory() noexcept;
    ~XmlParserMemory();

    /** A parser (XML_ParserCreate_MM) whose allocations count against this object; nullptr
        when expat could not make one. Free it with XML_ParserFree before this object goes. */
    XML_Parser createParser (const XML_Char* encoding);

    /** True once an allocation was refused for breaking a bound. */
    bool wasExceeded() const noexcept { return exceeded; }

private:
    static void* allocate (size_t numBytes);
    static void* reallocate (void* block, size_t numBytes);
    static void release (void* block);

    /** True, counted, when `numBytes` more may be taken now. */
    bool take (size_t numBytes) noexcept;

    size_t numBytes = 0, numAllocations = 0;
    bool exceeded = false;
    XmlParserMemory* const previous;

    XmlParserMemory (const XmlParserMemory&) = delete;
    XmlParserMemory& operator= (const XmlParserMemory&) = delete;
};
