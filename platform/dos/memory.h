// The memory map of the virtual PC, private to platform/.
#pragma once

#include "platform/pc.h"

#include <cstdint>

namespace pc {

// Where the loaded program's prefix lies, and how many paragraphs a program that keeps one
// 64 KB segment for itself holds after its start-up (prefix, segment, 16 spare bytes): the
// virtual PC loads it so that after that shrink exactly --memory bytes are free in one block.
constexpr std::uint16_t psp_segment = 0x0100;
constexpr std::uint16_t loaded_program_paras = 0x1010;

// The most --memory can give with segments that stay below 1 MB.
constexpr std::uint32_t max_free_bytes = (0x10000u - psp_segment - loaded_program_paras - 1) * 16;

void start_memory(std::uint32_t free_bytes);
// Bytes of conventional memory from p to its end.
std::uint32_t memory_room(far_ptr p);

} // namespace pc
