/*
 * Turns the raw bytes of a PE image into plain structures, in layers. Reader does the
 * bounds-checked little-endian reads; Image uses it to check the headers once, in its constructor,
 * and then maps RVAs to bytes of the file. readResources walks the resource tree through
 * ResourceTree, while readImports follows the import tables directly on Image. parseIconGroup and
 * parseVersionInfo take the data of a single resource, not a whole image. Readers, images and
 * version nodes only view the caller's bytes, which must stay alive during a call; the returned
 * results hold copies.
 */
#include "tools/pe_resources/pe_resources.h"

#include <fstream>
#include <iterator>

namespace pe {

namespace {

// Little-endian reads that refuse to leave the span.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    // Compares the length with what remains after the offset rather than adding the two, so a huge
    // offset or length cannot wrap round and pass. With 10 bytes, offset 8 and length 4 fail
    // because 4 > 2; a length of 0 at offset 10 is accepted.
    void require(std::size_t offset, std::size_t length, const char* what) const {
        if (offset > bytes_.size() || length > bytes_.size() - offset)
            throw FormatError(std::string("truncated: ") + what);
    }
    std::uint8_t u8(std::size_t offset) const {
        require(offset, 1, "byte");
        return bytes_[offset];
    }
    std::uint16_t u16(std::size_t offset) const {
        require(offset, 2, "16-bit value");
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::uint32_t u32(std::size_t offset) const {
        require(offset, 4, "32-bit value");
        // The upper half is widened to unsigned before the shift; as a promoted int, a half of
        // 0x8000 or more would run into the sign bit.
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }
    std::span<const std::uint8_t> slice(std::size_t offset, std::size_t length, const char* what) const {
        require(offset, length, what);
        return bytes_.subspan(offset, length);
    }
    // A zero-ended UTF-16 string starting at offset; `end` receives the offset after the zero.
    std::u16string zeroEnded(std::size_t offset, std::size_t limit, std::size_t& end) const {
        std::u16string text;
        for (std::size_t at = offset;; at += 2) {
            // The limit is exclusive and may be tighter than the span: versionNode passes the end
            // of the node, so a key cannot run on into the next one.
            if (at + 2 > limit) throw FormatError("unterminated string");
            const char16_t c = u16(at);
            if (c == 0) {
                end = at + 2;
                return text;
            }
            text.push_back(c);
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Rounds up to a multiple of 4 and leaves multiples alone: 5 becomes 8, 8 stays 8.
std::size_t alignTo4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// The field order must match the braced initialiser in Image's constructor. It differs from the
// file, where the virtual size (offset 8) comes before the virtual address (offset 12).
struct Section {
    std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

class Image {
public:
    explicit Image(std::span<const std::uint8_t> bytes) : file_(bytes) {
        if (file_.u16(0) != 0x5A4D) throw FormatError("no MZ header");
        // The 32-bit value at 0x3C of the MZ header is the file offset of the PE signature; the
        // 20-byte COFF header follows that signature.
        const std::size_t pe = file_.u32(0x3C);
        if (file_.u32(pe) != 0x00004550) throw FormatError("no PE signature");
        const std::size_t coff = pe + 4;
        machine_ = file_.u16(coff);
        const std::uint16_t sectionCount = file_.u16(coff + 2);
        const std::uint16_t optionalSize = file_.u16(coff + 16);
        const std::size_t optional = coff + 20;
        const std::uint16_t magic = file_.u16(optional);
        std::size_t directories = 0, directoryCountAt = 0;
        // 0x10B is PE32 and 0x20B is PE32+. The directories start 16 bytes later in PE32+ because
        // its four stack and heap sizes take 8 bytes each instead of 4.
        if (magic == 0x10B) {
            directoryCountAt = optional + 92;
            directories = optional + 96;
        } else if (magic == 0x20B) {
            directoryCountAt = optional + 108;
            directories = optional + 112;
        } else {
            throw FormatError("unknown optional header");
        }
        wide_ = magic == 0x20B;
        subsystem_ = file_.u16(optional + 68);
        // The optional header's length comes from the COFF header, so the section table has to be
        // found from that stored size and not from the magic.
        const std::size_t sectionTable = optional + optionalSize;
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const std::size_t at = sectionTable + 40 * i;
            sections_.push_back({file_.u32(at + 12), file_.u32(at + 8), file_.u32(at + 16), file_.u32(at + 20)});
        }
        constexpr std::uint32_t importDirectory = 1, resourceDirectory = 2;
        // Both RVAs are read only when the table has more than two entries. Otherwise they stay 0,
        // which readImports and readResources take as nothing to list.
        if (file_.u32(directoryCountAt) > resourceDirectory) {
            // Entries are 8 bytes, an RVA and a size, so reaching the resource entry takes 24
            // bytes, which must end before the section table begins.
            if (directories + 8 * (resourceDirectory + 1) > sectionTable) throw FormatError("directories overlap");
            importRva_ = file_.u32(directories + 8 * importDirectory);
            resourceRva_ = file_.u32(directories + 8 * resourceDirectory);
            resourceSize_ = file_.u32(directories + 8 * resourceDirectory + 4);
        }
    }

    // A zero-ended byte string at an RVA, within one section.
    std::string name(std::uint32_t rva) const {
        std::string text;
        // Each byte is looked up by its own RVA, so a string that leaves the sections' raw data
        // throws. The bound allows at most 4095 characters before the zero.
        for (std::uint32_t at = rva; text.size() < 4096; ++at) {
            const char c = static_cast<char>(this->at(at, 1, "name")[0]);
            if (c == 0) return text;
            text += c;
        }
        throw FormatError("name too long");
    }

    std::uint16_t machine() const { return machine_; }
    std::uint16_t subsystem() const { return subsystem_; }
    bool wide() const { return wide_; }
    std::uint32_t importRva() const { return importRva_; }

    // The bytes at an RVA, from one section's raw data.
    std::span<const std::uint8_t> at(std::uint32_t rva, std::uint32_t length, const char* what) const {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress) continue;
            const std::uint64_t offsetInSection = rva - s.virtualAddress;
            // Tested against the raw size because only those bytes exist in the file. The sum is
            // 64-bit, so a large length cannot wrap. For a section at RVA 0x1000 with raw offset
            // 0x400, RVA 0x1010 becomes file offset 0x410.
            if (offsetInSection + length > s.rawSize) continue;
            return file_.slice(s.rawOffset + static_cast<std::size_t>(offsetInSection), length, what);
        }
        throw FormatError(std::string("outside every section: ") + what);
    }

    std::uint32_t resourceRva() const { return resourceRva_; }
    std::uint32_t resourceSize() const { return resourceSize_; }

private:
    Reader file_;
    std::vector<Section> sections_;
    std::uint16_t machine_ = 0, subsystem_ = 0;
    bool wide_ = false;
    std::uint32_t importRva_ = 0, resourceRva_ = 0, resourceSize_ = 0;
};

// In a resource entry's name field this bit marks a string name, in its data field a subdirectory.
// The other 31 bits are then an offset from the start of the resource directory.
constexpr std::uint32_t highBit = 0x80000000u;

// Offsets within the tree count from the root span, but the leaves give their data as an image
// RVA, which is why the Image is needed too. It is held by reference and must outlive the tree.
class ResourceTree {
public:
    ResourceTree(const Image& image, std::span<const std::uint8_t> root) : image_(image), root_(root) {}

    void walk(std::vector<Resource>& out) {
        Resource path;
        directory(0, 0, path, out);
    }

private:
    ResourceName entryName(std::uint32_t field) const {
        if (!(field & highBit)) return ResourceName::number(static_cast<std::uint16_t>(field));
        const std::size_t at = field & ~highBit;
        // A string name is a 16-bit count of UTF-16 units followed by the units themselves, with
        // no terminating zero.
        const std::uint16_t length = root_.u16(at);
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) text.push_back(root_.u16(at + 2 + 2 * i));
        return ResourceName::string(std::move(text));
    }

    // Levels: 0 type, 1 name, 2 language; the depth bound also stops directories that loop.
    void directory(std::size_t offset, int level, Resource& path, std::vector<Resource>& out) {
        // The directory header is 16 bytes and ends with two counts, named entries and then
        // numbered ones. Both kinds lie in one run of 8-byte entries, so the sum covers them all.
        const std::size_t count = std::size_t{root_.u16(offset + 12)} + root_.u16(offset + 14);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = offset + 16 + 8 * i;
            const std::uint32_t nameField = root_.u32(entry);
            const std::uint32_t dataField = root_.u32(entry + 4);
            const bool isDirectory = (dataField & highBit) != 0;
            // Levels 0 and 1 must hold only directories and level 2 only data, so the recursion
            // never goes below level 2.
            if (isDirectory != (level < 2)) throw FormatError("resource tree of the wrong depth");
            if (level == 0) path.type = entryName(nameField);
            if (level == 1) path.name = entryName(nameField);
            if (isDirectory) {
                directory(dataField & ~highBit, level + 1, path, out);
                continue;
            }
            // The path is shared by the whole walk and overwritten at each level, so every leaf
            // takes its own copy before adding its language and data.
            Resource resource = path;
            resource.language = static_cast<std::uint16_t>(nameField);
            const std::uint32_t rva = root_.u32(dataField);
            const std::uint32_t size = root_.u32(dataField + 4);
            resource.codePage = root_.u32(dataField + 8);
            const auto bytes = image_.at(rva, size, "resource data");
            resource.data.assign(bytes.begin(), bytes.end());
            out.push_back(std::move(resource));
        }
    }

    const Image& image_;
    Reader root_;
};

// One node of a version block: wLength, wValueLength, wType, szKey, Value, Children.
struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;
    // A view into the bytes given to versionNode, unlike the key, which is copied.
    std::span<const std::uint8_t> value;
    std::vector<VersionNode> children;
};

// Parses one node and, recursively, its children. Offsets count from the start of the whole block,
// so the 4-byte alignment does too; `limit` is the end of the parent.
VersionNode versionNode(const Reader& data, std::size_t offset, std::size_t limit, int depth) {
    if (depth > 8) throw FormatError("version block nested too deep");
    const std::uint16_t length = data.u16(offset);
    const std::uint16_t valueLength = data.u16(offset + 2);
    // The length covers the node's header, key, value and children. The minimum of 6, the three
    // header words, also guarantees that the parent's loop moves forward.
    if (length < 6 || offset + length > limit) throw FormatError("version node outside its parent");
    const std::size_t end = offset + length;
    VersionNode node;
    node.type = data.u16(offset + 4);
    std::size_t afterKey = 0;
    node.key = data.zeroEnded(offset + 6, end, afterKey);
    std::size_t at = alignTo4(afterKey);
    // Text values count 16-bit units, binary ones bytes.
    const std::size_t valueBytes = node.type == 1 ? std::size_t{valueLength} * 2 : valueLength;
    if (valueBytes > 0) {
        if (at + valueBytes > end) throw FormatError("version value outside its node");
        node.value = data.slice(at, valueBytes, "version value");
        at += valueBytes;
    }
    // Padding is skipped before the end test, since it need not be counted in a node's length. A
    // child at 92 with length 37 ends at 129, so the next one starts at 132.
    for (at = alignTo4(at); at < end; at = alignTo4(at)) {
        node.children.push_back(versionNode(data, at, end, depth + 1));
        at += data.u16(at);
    }
    return node;
}

// Stops at the first zero unit, so a terminator or padding counted in the value is dropped; an odd
// last byte is ignored.
std::u16string textValue(const VersionNode& node) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(node.value[i] | node.value[i + 1] << 8);
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

}  // namespace

std::vector<Resource> readResources(std::span<const std::uint8_t> bytes) {
    const Image image(bytes);
    std::vector<Resource> resources;
    if (image.resourceRva() == 0) return resources;
    // The whole directory must fit in one section's raw data. Its stated size then bounds every
    // read of the tree, though not the resource data, which is looked up by RVA.
    ResourceTree tree(image, image.at(image.resourceRva(), image.resourceSize(), "resource directory"));
    tree.walk(resources);
    return resources;
}

// Builds a full Image for two fields, so a bad section table or directory table throws here as
// well.
Header readHeader(std::span<const std::uint8_t> bytes) {
    const Image image(bytes);
    return {image.machine(), image.subsystem()};
}

std::vector<Import> readImports(std::span<const std::uint8_t> bytes) {
    const Image image(bytes);
    std::vector<Import> imports;
    if (image.importRva() == 0) return imports;
    const std::uint32_t thunkSize = image.wide() ? 8 : 4;
    for (std::uint32_t descriptor = image.importRva();; descriptor += 20) {
        const Reader entry(image.at(descriptor, 20, "import descriptor"));
        // Names come from the lookup table; when its RVA is 0, the address table at offset 16 is
        // read instead.
        const std::uint32_t lookup = entry.u32(0) != 0 ? entry.u32(0) : entry.u32(16);
        // The name RVA alone decides the end of the table. If no such descriptor comes, the loop
        // ends with the exception thrown when a lookup falls outside the sections.
        if (entry.u32(12) == 0) break;  // the all-zero descriptor that ends the table
        Import import{image.name(entry.u32(12)), {}};
        for (std::uint32_t thunk = lookup;; thunk += thunkSize) {
            const Reader value(image.at(thunk, thunkSize, "import thunk"));
            const std::uint64_t word = image.wide() ? value.u32(0) | std::uint64_t{value.u32(4)} << 32 : value.u32(0);
            if (word == 0) break;
            // The top bit of the thunk, 63 or 31 by format, marks an import by ordinal in the low
            // 16 bits: 0x80000011 in PE32 gives "#17". Otherwise the thunk is the RVA of a 16-bit
            // hint followed by the name, hence the 2 added.
            const bool byOrdinal = image.wide() ? (word >> 63) != 0 : (word >> 31) != 0;
            import.functions.push_back(byOrdinal ? "#" + std::to_string(word & 0xFFFF)
                                                 : image.name(static_cast<std::uint32_t>(word) + 2));
        }
        imports.push_back(std::move(import));
    }
    return imports;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Failure to open is a plain runtime_error, not a FormatError, so callers can tell it from bad
    // content.
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<IconGroupEntry> parseIconGroup(std::span<const std::uint8_t> bytes) {
    const Reader data(bytes);
    // A reserved zero word, then the type: 1 for icons, where 2 would mean cursors.
    if (data.u16(0) != 0 || data.u16(2) != 1) throw FormatError("not an icon group");
    std::vector<IconGroupEntry> entries;
    const std::uint16_t count = data.u16(4);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries follow a 6-byte header, so entry 2 starts at 34. They are 14 bytes, not the 16
        // of an .ico file, because they end in a 16-bit resource id instead of a 32-bit file
        // offset. The byte at offset 3 is reserved and skipped.
        const std::size_t at = 6 + 14 * i;
        data.require(at, 14, "icon group entry");
        entries.push_back({data.u8(at), data.u8(at + 1), data.u8(at + 2), data.u16(at + 4), data.u16(at + 6),
                           data.u32(at + 8), data.u16(at + 12)});
    }
    return entries;
}

VersionInfo parseVersionInfo(std::span<const std::uint8_t> bytes) {
    const Reader data(bytes);
    const VersionNode root = versionNode(data, 0, bytes.size(), 0);
    if (root.key != u"VS_VERSION_INFO") throw FormatError("not a version block");
    VersionInfo info;
    // The fixed part is 13 32-bit fields, 52 bytes. With a shorter or empty value `fixed` stays
    // unset, and the strings and translations are still read.
    if (root.value.size() >= 52) {
        const Reader v(root.value);
        info.fixed = FixedFileInfo{v.u32(0),  v.u32(4),  v.u32(8),  v.u32(12), v.u32(16), v.u32(20), v.u32(24),
                                   v.u32(28), v.u32(32), v.u32(36), v.u32(40), v.u32(44), v.u32(48)};
    }
    // Children are matched by key, so their order does not matter and unknown ones are passed
    // over. Repeated blocks add to the same lists.
    for (const VersionNode& child : root.children) {
        if (child.key == u"StringFileInfo") {
            for (const VersionNode& table : child.children) {
                StringTable strings{table.key, {}};
                for (const VersionNode& entry : table.children) strings.strings.push_back({entry.key, textValue(entry)});
                info.stringTables.push_back(std::move(strings));
            }
        } else if (child.key == u"VarFileInfo") {
            for (const VersionNode& var : child.children) {
                if (var.key != u"Translation") continue;
                const Reader v(var.value);
                // Each translation is 4 bytes, language and then code page, so an 8-byte value
                // gives two; a remainder shorter than 4 bytes is ignored.
                for (std::size_t at = 0; at + 4 <= v.size(); at += 4) info.translations.push_back({v.u16(at), v.u16(at + 2)});
            }
        }
    }
    return info;
}

}  // namespace pe
