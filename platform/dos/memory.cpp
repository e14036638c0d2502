// Conventional memory and DOS's memory control blocks. Blocks are counted in 16-byte
// paragraphs; every block, free or taken, is preceded by one header paragraph, so taking n
// paragraphs out of a free block of P leaves a free block of P - n - 1 (or none when n = P).
#include "platform/dos/memory.h"
#include "platform/pc.h"
#include "platform/seam/memory.h"

#include <vector>

namespace pc {

namespace {

struct mcb {
    std::uint16_t seg;   // first paragraph of the block (its header is at seg - 1)
    std::uint16_t paras; // size without the header
    bool free;
};

struct memory_state {
    std::uint8_t *bytes = nullptr; // all of conventional memory, paragraph 0 on
    std::uint32_t size = 0;        // in bytes
    std::vector<mcb> chain;        // in address order
};

memory_state memory;

constexpr std::uint16_t error_insufficient_memory = 8;
constexpr std::uint16_t error_bad_block = 9;

std::uint16_t largest_free() {
    std::uint16_t largest = 0;
    for (const mcb &b : memory.chain)
        if (b.free && b.paras > largest) largest = b.paras;
    return largest;
}

// Joins free neighbours, as DOS does when it walks the chain.
void merge_free() {
    for (std::size_t i = 0; i + 1 < memory.chain.size();) {
        mcb &a = memory.chain[i];
        const mcb &b = memory.chain[i + 1];
        if (a.free && b.free) {
            a.paras = static_cast<std::uint16_t>(a.paras + 1 + b.paras);
            memory.chain.erase(memory.chain.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
}

} // namespace

void start_memory(std::uint32_t free_bytes) {
    const std::uint32_t free_paras = free_bytes / 16;
    const std::uint32_t top = std::uint32_t{psp_segment} + loaded_program_paras + 1 + free_paras;
    // An anonymous mapping reads as zeros and takes host memory only where the program writes,
    // as a zero-filled array would not: most of the 600K is never touched by a short run.
    if (memory.bytes != nullptr) unmap_zeroed(memory.bytes, memory.size);
    memory.size = top * 16;
    memory.bytes = static_cast<std::uint8_t *>(map_zeroed(memory.size));
    if (memory.bytes == nullptr) memory.size = 0;
    // As DOS loads a program: its block starts at the prefix and runs to the top of memory.
    memory.chain = {mcb{psp_segment, static_cast<std::uint16_t>(top - psp_segment), false}};
}

std::uint8_t *memory_at(far_ptr p) {
    if (is_null(p) || linear(p) >= memory.size) return nullptr;
    return memory.bytes + linear(p);
}

std::uint32_t memory_room(far_ptr p) {
    return linear(p) >= memory.size ? 0 : memory.size - linear(p);
}

bool dos_alloc(std::uint16_t paragraphs, std::uint16_t *ax, std::uint16_t *bx) {
    for (std::size_t i = 0; i < memory.chain.size(); ++i) {
        mcb &b = memory.chain[i];
        if (!b.free || b.paras < paragraphs) continue;
        const std::uint16_t seg = b.seg;
        if (b.paras > paragraphs) {
            const mcb rest{static_cast<std::uint16_t>(seg + paragraphs + 1),
                           static_cast<std::uint16_t>(b.paras - paragraphs - 1), true};
            b.paras = paragraphs;
            memory.chain.insert(memory.chain.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
        memory.chain[i].free = false;
        *ax = seg;
        return true;
    }
    *ax = error_insufficient_memory;
    *bx = largest_free();
    return false;
}

bool dos_resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t *ax,
                std::uint16_t *bx) {
    for (std::size_t i = 0; i < memory.chain.size(); ++i) {
        mcb &b = memory.chain[i];
        if (b.seg != segment || b.free) continue;
        const bool next_free = i + 1 < memory.chain.size() && memory.chain[i + 1].free;
        const std::uint32_t room = b.paras + (next_free ? 1u + memory.chain[i + 1].paras : 0u);
        if (paragraphs > room) {
            *ax = error_insufficient_memory;
            *bx = static_cast<std::uint16_t>(room);
            return false;
        }
        if (next_free) {
            b.paras = static_cast<std::uint16_t>(room);
            memory.chain.erase(memory.chain.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        if (b.paras > paragraphs) {
            const mcb rest{static_cast<std::uint16_t>(segment + paragraphs + 1),
                           static_cast<std::uint16_t>(b.paras - paragraphs - 1), true};
            memory.chain[i].paras = paragraphs;
            memory.chain.insert(memory.chain.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
            merge_free();
        }
        *ax = segment;
        return true;
    }
    *ax = error_bad_block;
    *bx = 0;
    return false;
}

std::uint16_t dos_get_psp() {
    return psp_segment;
}

} // namespace pc
