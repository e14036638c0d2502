// The terminal's key decoder, fed byte strings with pauses between them.
#include "platform/backends/keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// BIOS key words, scan code << 8 | character.
constexpr std::uint16_t esc = 0x011B;
constexpr std::uint16_t enter = 0x1C0D;
constexpr std::uint16_t tab = 0x0F09;
constexpr std::uint16_t space = 0x3920;
constexpr std::uint16_t f1 = 0x3B00, f2 = 0x3C00, f3 = 0x3D00, f4 = 0x3E00, f5 = 0x3F00;
constexpr std::uint16_t f6 = 0x4000, f7 = 0x4100, f8 = 0x4200, f9 = 0x4300, f10 = 0x4400;
constexpr std::uint16_t f12 = 0x8600;
constexpr std::uint16_t up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00;
constexpr std::uint16_t pgup = 0x4900, pgdn = 0x5100, home = 0x4700, end = 0x4F00;

// Bytes as a terminal sends them, then a pause before the next piece arrives.
struct piece {
    std::string bytes;
    int pause_ms = 0;
};

// Hands out the pieces in order. A wait shorter than the pause after a piece runs out with
// no byte; a longer one (or an endless one) sees the next piece. After the last piece
// nothing more comes.
struct scripted_source final : pc::byte_source {
    std::vector<piece> pieces;
    std::size_t piece_at = 0; // the piece being handed out
    std::size_t byte_at = 0;  // the next byte of that piece
    int waited = 0;           // time already spent in the pause after it
    int pushed = -1;          // a byte given back

    explicit scripted_source(std::vector<piece> p) : pieces(std::move(p)) {}

    int get(int wait_ms) override {
        if (pushed >= 0) {
            const int b = pushed;
            pushed = -1;
            return b;
        }
        while (piece_at < pieces.size()) {
            const piece &p = pieces[piece_at];
            if (byte_at < p.bytes.size()) return static_cast<unsigned char>(p.bytes[byte_at++]);
            if (piece_at + 1 == pieces.size()) break;
            if (wait_ms >= 0 && waited + wait_ms < p.pause_ms) {
                waited += wait_ms;
                return -1;
            }
            ++piece_at;
            byte_at = 0;
            waited = 0;
        }
        return -1;
    }
    void unget(int byte) override { pushed = byte; }
    bool done() const {
        return pushed < 0 && piece_at + 1 >= pieces.size() &&
               (pieces.empty() || byte_at >= pieces.back().bytes.size());
    }
};

std::vector<std::uint16_t> decode_all(std::vector<piece> pieces) {
    scripted_source in(std::move(pieces));
    std::vector<std::uint16_t> keys;
    for (int guard = 0; guard < 100 && !in.done(); ++guard)
        if (const std::uint16_t key = pc::decode_key(in); key != 0) keys.push_back(key);
    return keys;
}

struct key_case {
    const char *what;
    std::vector<piece> in;
    std::vector<std::uint16_t> out;
};

const std::vector<key_case> cases = {
    // Esc and what follows it
    {"Esc alone", {{"\x1b"}}, {esc}},
    {"Esc, then a letter typed later", {{"\x1b", 100}, {"x"}}, {esc, 0x2D78}},
    {"Esc, then the bytes of an arrow typed later", {{"\x1b", 100}, {"[A"}}, {esc, 0x1A5B, 0x1E41}},
    {"Esc twice at once", {{"\x1b\x1b"}}, {esc, esc}},
    {"Esc and Enter at once", {{"\x1b\r"}}, {esc, enter}},
    {"Esc as the last key of a burst", {{"\r\x1b"}}, {enter, esc}},
    // Enter, Tab, Space, letters, digits: the key's scan code, the character as typed
    {"Enter as CR", {{"\r"}}, {enter}},
    {"Enter as LF", {{"\n"}}, {enter}},
    {"Tab and Space", {{"\t "}}, {tab, space}},
    {"letters in both cases", {{"aAzZq"}}, {0x1E61, 0x1E41, 0x2C7A, 0x2C5A, 0x1071}},
    {"digits", {{"1907"}}, {0x0231, 0x0A39, 0x0B30, 0x0837}},
    {"punctuation", {{"?/-"}}, {0x353F, 0x352F, 0x0C2D}},
    {"control letters", {{"\x0e\x04"}}, {0x310E, 0x2004}},
    {"Backspace in both forms", {{"\x7f\x08"}}, {0x0E08, 0x0E08}},
    // F1 in the forms terminals send, and F2 to F10
    {"F1 as SS3", {{"\x1bOP"}}, {f1}},
    {"F1 as CSI 11~", {{"\x1b[11~"}}, {f1}},
    {"F1 of the Linux console", {{"\x1b[[A"}}, {f1}},
    {"F2 to F4 as SS3", {{"\x1bOQ\x1bOR\x1bOS"}}, {f2, f3, f4}},
    {"F2 to F5 as CSI", {{"\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}}, {f2, f3, f4, f5}},
    {"F2 and F5 of the Linux console", {{"\x1b[[B\x1b[[E"}}, {f2, f5}},
    {"F6 to F10", {{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}}, {f6, f7, f8, f9, f10}},
    {"F12", {{"\x1b[24~"}}, {f12}},
    // arrows and the paging keys
    {"arrows as CSI", {{"\x1b[A\x1b[B\x1b[C\x1b[D"}}, {up, down, right, left}},
    {"arrows in application mode", {{"\x1bOA\x1bOB\x1bOC\x1bOD"}}, {up, down, right, left}},
    {"PgUp and PgDn", {{"\x1b[5~\x1b[6~"}}, {pgup, pgdn}},
    {"Home in its forms", {{"\x1b[H\x1bOH\x1b[1~\x1b[7~"}}, {home, home, home, home}},
    {"End in its forms", {{"\x1b[F\x1bOF\x1b[4~\x1b[8~"}}, {end, end, end, end}},
    {"several keys in one read", {{"\x1b[A\x1b[6~\rq"}}, {up, pgdn, enter, 0x1071}},
    // sequences split across reads
    {"Esc, then the rest soon after", {{"\x1b", 10}, {"[A"}}, {up}},
    {"CSI split after the bracket", {{"\x1b[", 60}, {"B"}}, {down}},
    {"CSI split inside the number", {{"\x1b[1", 60}, {"1~"}}, {f1}},
    {"SS3 split before the letter", {{"\x1bO", 60}, {"P"}}, {f1}},
    // unknown sequences are dropped whole
    {"unknown number", {{"\x1b[99~x"}}, {0x2D78}},
    {"Ctrl-Up", {{"\x1b[1;5A\r"}}, {enter}},
    {"Shift-F1 as SS3 with a modifier", {{"\x1bO2P\r"}}, {enter}},
    {"bracketed paste marker", {{"\x1b[200~"}}, {}},
    {"unknown SS3 letter", {{"\x1bOx"}}, {}},
    {"unknown Linux console letter", {{"\x1b[[Z\r"}}, {enter}},
    {"Alt with a letter", {{"\x1bx\r"}}, {enter}},
    {"a long run of parameters", {{"\x1b[1;2;3;4;5;6;7;8~a"}}, {0x1E61}},
    {"a non-ASCII character", {{"éa"}}, {0x1E61}},
    {"a three-byte character", {{"─\r"}}, {enter}},
    {"a sequence cut short", {{"\x1b[", 200}, {"\r"}}, {enter}},
    {"a sequence broken by Enter", {{"\x1b[1\r"}}, {enter}},
    {"a sequence broken by Esc", {{"\x1b[\x1b[A"}}, {up}},
};

TEST(KeyDecoder, BytesInKeyWordsOut) {
    for (const key_case &c : cases) EXPECT_EQ(decode_all(c.in), c.out) << c.what;
}

TEST(KeyDecoder, NoByteGivesNoKey) {
    scripted_source in({});
    EXPECT_EQ(pc::decode_key(in), 0);
}

} // namespace
