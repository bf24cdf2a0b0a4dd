#include "runtime/platform/gbk_codec.h"

#include <iconv.h>

#include <algorithm>

namespace {

// glibc's CP936 is Windows' table, euro sign at 0x80 included; the one byte it lacks is 0xFF,
// which Windows maps into the private use area. musl's iconv (the browser's C library) knows only
// GBK, without the euro sign, and converts only from it: there the reverse table is built from
// the decoder.
constexpr char16_t windowsFF = 0xF8F5;
constexpr char16_t euro = 0x20AC;

bool isLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool isTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

const iconv_t none = reinterpret_cast<iconv_t>(-1);
iconv_t openEither(const char* to, const char* from, const char* otherTo, const char* otherFrom) {
    const iconv_t cd = iconv_open(to, from);
    return cd != none ? cd : iconv_open(otherTo, otherFrom);
}

// One converter per direction, opened once: the program has one GUI thread.
iconv_t converter(bool toUtf16) {
    static const iconv_t decode = openEither("UTF-16LE", "CP936", "UTF-16LE", "GBK");
    static const iconv_t encode = openEither("CP936", "UTF-16LE", "GBK", "UTF-16LE");
    return toUtf16 ? decode : encode;
}

// Converts one character's bytes; false when the converter has no mapping.
bool convertOne(iconv_t cd, const char* in, std::size_t inSize, char* out, std::size_t& outSize) {
    if (cd == none) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in);
    char* target = out;
    std::size_t room = outSize;
    if (iconv(cd, &source, &inSize, &target, &room) == static_cast<std::size_t>(-1) || inSize != 0) return false;
    outSize = outSize - room;
    return true;
}

// The character of a lead and trail byte, or 0 for none.
char16_t decodePair(unsigned char lead, unsigned char trail) {
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[8];
    std::size_t outSize = sizeof out;
    if (!convertOne(converter(true), in, 2, out, outSize) || outSize != 2) return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

// Every pair's character, sorted by character, the lower pair first where two share one; built at
// the first character an encoder is missing for.
struct ReverseEntry {
    char16_t character;
    std::uint16_t pair;
};
const std::vector<ReverseEntry>& reverseTable() {
    static const std::vector<ReverseEntry> table = [] {
        std::vector<ReverseEntry> entries;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
                if (isTrail(static_cast<unsigned char>(trail)))
                    if (const char16_t c = decodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)))
                        entries.push_back({c, static_cast<std::uint16_t>(lead << 8 | trail)});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ReverseEntry& a, const ReverseEntry& b) { return a.character < b.character; });
        return entries;
    }();
    return table;
}

}  // namespace

std::u16string utf16FromGbk(std::string_view gbk) {
    std::u16string text;
    text.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size();) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80) {
            text.push_back(byte);
            ++i;
            continue;
        }
        if (byte == 0xFF || byte == 0x80) {
            text.push_back(byte == 0xFF ? windowsFF : euro);
            ++i;
            continue;
        }
        const bool pair = isLead(byte) && i + 1 < gbk.size() && isTrail(static_cast<unsigned char>(gbk[i + 1]));
        const std::size_t size = pair ? 2 : 1;
        char out[8];
        std::size_t outSize = sizeof out;
        if (convertOne(converter(true), gbk.data() + i, size, out, outSize) && outSize == 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8));
        else
            text.push_back(u'?');
        i += size;
    }
    return text;
}

namespace {
// The GBK form of one character given as one unit or a surrogate pair.
std::string gbkOf(std::u16string_view unit) {
    if (unit.size() == 1 && unit[0] < 0x80) return std::string(1, static_cast<char>(unit[0]));
    if (unit.size() == 1 && unit[0] == windowsFF) return "\xFF";
    if (unit.size() == 1 && unit[0] == euro) return "\x80";
    if (unit.size() != 1) return "?";
    if (converter(false) == none) {
        const auto& table = reverseTable();
        const auto at = std::lower_bound(table.begin(), table.end(), unit[0],
                                         [](const ReverseEntry& e, char16_t c) { return e.character < c; });
        if (at == table.end() || at->character != unit[0]) return "?";
        return {static_cast<char>(at->pair >> 8), static_cast<char>(at->pair & 0xFF)};
    }
    const char in[2] = {static_cast<char>(unit[0] & 0xFF), static_cast<char>(unit[0] >> 8)};
    char out[8];
    std::size_t outSize = sizeof out;
    if (!convertOne(converter(false), in, 2, out, outSize) || outSize == 0) return "?";
    return std::string(out, outSize);
}
bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
std::size_t characterUnits(std::u16string_view text, std::size_t at) {
    return isHigh(text[at]) && at + 1 < text.size() && isLow(text[at + 1]) ? 2 : 1;
}
}  // namespace

std::string gbkFromUtf16(std::u16string_view utf16) {
    std::string gbk;
    gbk.reserve(utf16.size() * 2);
    for (std::size_t i = 0; i < utf16.size();) {
        const std::size_t units = characterUnits(utf16, i);
        gbk += gbkOf(utf16.substr(i, units));
        i += units;
    }
    return gbk;
}

std::vector<std::int32_t> gbkOffsetsOfUnits(std::u16string_view utf16) {
    std::vector<std::int32_t> offsets;
    offsets.reserve(utf16.size() + 1);
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < utf16.size();) {
        const std::size_t units = characterUnits(utf16, i);
        for (std::size_t u = 0; u < units; ++u) offsets.push_back(offset);
        offset += static_cast<std::int32_t>(gbkOf(utf16.substr(i, units)).size());
        i += units;
    }
    offsets.push_back(offset);
    return offsets;
}
