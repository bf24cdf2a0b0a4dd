// Reads a Windows program file without Windows: its header and imports, the resource tree of a PE
// image, icon groups, and version blocks with their fixed part, string tables and translations. Used by
// the tests to check what the resource compiler put into quenvo.exe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pe {

// Malformed or truncated input; the reader never reads outside the bytes it was given.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint16_t rtIcon = 3;
inline constexpr std::uint16_t rtGroupIcon = 14;
inline constexpr std::uint16_t rtVersion = 16;

// A resource type or name: a number, or a string (kept as the file holds it, UTF-16).
struct ResourceName {
    std::optional<std::uint16_t> id;
    std::u16string text;

    static ResourceName number(std::uint16_t n) { return {n, {}}; }
    static ResourceName string(std::u16string s) { return {std::nullopt, std::move(s)}; }
    friend bool operator==(const ResourceName&, const ResourceName&) = default;
};

struct Resource {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;
    std::uint32_t codePage = 0;
    std::vector<std::uint8_t> data;
};

// Every resource of the image, in the order of the resource tree (type, name, language).
std::vector<Resource> readResources(std::span<const std::uint8_t> image);

std::vector<std::uint8_t> readFile(const std::string& path);

// One image of an icon group (GRPICONDIRENTRY); a width or height of 0 means 256.
struct IconGroupEntry {
    std::uint8_t width = 0, height = 0, colourCount = 0;
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t bytesInResource = 0;
    std::uint16_t iconId = 0;  // the name of the RT_ICON resource holding the image
};
std::vector<IconGroupEntry> parseIconGroup(std::span<const std::uint8_t> data);

struct FixedFileInfo {
    std::uint32_t signature = 0, structVersion = 0;
    std::uint32_t fileVersionMs = 0, fileVersionLs = 0;
    std::uint32_t productVersionMs = 0, productVersionLs = 0;
    std::uint32_t fileFlagsMask = 0, fileFlags = 0;
    std::uint32_t fileOs = 0, fileType = 0, fileSubtype = 0;
    std::uint32_t fileDateMs = 0, fileDateLs = 0;
};

struct VersionString {
    std::u16string key, value;
    friend bool operator==(const VersionString&, const VersionString&) = default;
};

struct StringTable {
    std::u16string key;  // language and code page in hex, e.g. 080404B0
    std::vector<VersionString> strings;
};

struct Translation {
    std::uint16_t language = 0, codePage = 0;
    friend bool operator==(const Translation&, const Translation&) = default;
};

struct VersionInfo {
    std::optional<FixedFileInfo> fixed;
    std::vector<StringTable> stringTables;
    std::vector<Translation> translations;
};
VersionInfo parseVersionInfo(std::span<const std::uint8_t> data);

// The kind of program a file is, and what it imports from which DLL.
struct Header {
    std::uint16_t machine = 0;    // 0x8664 x86-64, 0x14C i386
    std::uint16_t subsystem = 0;  // 2 Windows GUI, 3 console
};
Header readHeader(std::span<const std::uint8_t> image);

struct Import {
    std::string dll;
    std::vector<std::string> functions;  // by name, or "#n" by ordinal
};
std::vector<Import> readImports(std::span<const std::uint8_t> image);

}  // namespace pe
