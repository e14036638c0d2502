// The terminal's bytes are outside input: any stream decodes into whole keys or is dropped,
// and the decoder always takes at least one byte, so it can never loop on a stream.
#include "platform/backends/keys.h"

#include <cstddef>
#include <cstdint>

namespace {

struct fuzz_source final : pc::byte_source {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    fuzz_source(const std::uint8_t *d, std::size_t n) : data(d), size(n) {}
    int get(int) override { return at < size ? data[at++] : -1; }
    void unget(int) override {
        if (at > 0) --at;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_source in(data, size);
    while (in.at < size) {
        const std::size_t before = in.at;
        pc::decode_key(in);
        if (in.at == before) __builtin_trap(); // no progress: the terminal would hang
    }
    return 0;
}
