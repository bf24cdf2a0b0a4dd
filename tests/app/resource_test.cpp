// Reads the resources back from the Windows program file the win64 build made: the version block
// as Explorer shows it and the icon group as the shell picks from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/pe_resources/pe_resources.h"
#include "ui/product.h"

namespace {

// A missing program gives an empty path, which SetUp turns into a message about the build instead
// of a read failure.
std::string programFile() {
    const char* path = QUENVO_WIN64_APP_DIR "/quenvo.exe";
    return std::filesystem::exists(path) ? path : std::string();
}

class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        const std::string path = programFile();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // image and resources being filled.
        ASSERT_FALSE(path.empty()) << "no quenvo.exe in " QUENVO_WIN64_APP_DIR
                                      "; build the win64 preset first (cmake --build --preset win64)";
        image = pe::readFile(path);
        resources = pe::readResources(image);
    }

    // The pointers lead into the resources member and hold only while that vector is left
    // unchanged. Types named by a string never match, since the comparison is with a numeric name.
    std::vector<const pe::Resource*> ofType(std::uint16_t type) const {
        std::vector<const pe::Resource*> found;
        for (const pe::Resource& r : resources)
            if (r.type == pe::ResourceName::number(type)) found.push_back(&r);
        return found;
    }

    std::vector<std::uint8_t> image;
    std::vector<pe::Resource> resources;
};

// Widens char by char, which is right for ASCII only; bytes of a multi-byte character would each
// become a unit of their own.
std::u16string ascii(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(ProgramResources, VersionBlockFixedPart) {
    const auto versions = ofType(pe::rtVersion);
    // Fatal on purpose: versions[0] below needs an element, and a second version block would be an
    // error too.
    ASSERT_EQ(versions.size(), 1u);
    const pe::VersionInfo info = pe::parseVersionInfo(versions[0]->data);
    ASSERT_TRUE(info.fixed.has_value());
    const pe::FixedFileInfo& f = *info.fixed;
    // The fixed signature of VS_FIXEDFILEINFO; a wrong value here means the block was read from
    // the wrong place.
    EXPECT_EQ(f.signature, 0xFEEF04BDu);
    // 1.0.4.2: major and minor in the high word, build and revision in the low one.
    EXPECT_EQ(f.fileVersionMs, 0x00010000u);
    EXPECT_EQ(f.fileVersionLs, 0x00040002u);
    EXPECT_EQ(f.productVersionMs, 0x00010000u);
    EXPECT_EQ(f.productVersionLs, 0x00040002u);
    // A mask of 0 says that none of the flag bits is valid, which agrees with the flags themselves
    // being 0.
    EXPECT_EQ(f.fileFlagsMask, 0u);
    EXPECT_EQ(f.fileFlags, 0u);
    EXPECT_EQ(f.fileOs, 0x00000004u);  // VOS__WINDOWS32
    EXPECT_EQ(f.fileType, 0x00000001u);  // VFT_APP
    EXPECT_EQ(f.fileDateMs, 0u);
    EXPECT_EQ(f.fileDateLs, 0u);
}

TEST_F(ProgramResources, VersionBlockStringsAreUtf16AndTranslationIsChinesePrc) {
    const auto versions = ofType(pe::rtVersion);
    ASSERT_EQ(versions.size(), 1u);
    const pe::VersionInfo info = pe::parseVersionInfo(versions[0]->data);

    ASSERT_EQ(info.stringTables.size(), 1u);
    // The key is the language and the code page in hexadecimal: 0804, then 04B0, which is 1200,
    // UTF-16. It must agree with the translation pair checked at the end.
    EXPECT_EQ(info.stringTables[0].key, u"080404B0");
    std::map<std::u16string, std::u16string> strings;
    // emplace refuses a key that is already there. Without this check the map would swallow a
    // duplicate and the comparison below could still pass.
    for (const pe::VersionString& s : info.stringTables[0].strings)
        EXPECT_TRUE(strings.emplace(s.key, s.value).second) << "key twice";
    // UTF-16 literals: independent of the GBK execution character set and of how the resource
    // compiler was told to read its script.
    const std::u16string contact = u"QQ:" + ascii(QUENVO_CONTACT_NUMBER);
    const std::map<std::u16string, std::u16string> expected{
        {u"FileVersion", u"1.0.4.2"},
        {u"ProductVersion", u"1.0.4.2"},
        {u"FileDescription", u"Ketrolan·出品"},
        {u"ProductName", u"Pimbo“Quenvo”V2.5"},
        {u"CompanyName", contact},
        {u"LegalCopyright", contact},
        {u"Comments", ascii(QUENVO_WEB_ADDRESS)},
    };
    // Compares whole maps, so an additional string fails as surely as a missing or changed one.
    EXPECT_EQ(strings, expected);
    // The code page is written in decimal here: 1200 is the 04B0 of the table key.
    EXPECT_EQ(info.translations, (std::vector<pe::Translation>{{0x0804, 1200}}));
}

// The images of an .ico file as its directory lists them.
struct IcoImage {
    // The size is the width in pixels, with the directory's 0 already turned into 256.
    int size, bitCount;
    std::vector<std::uint8_t> bytes;
};

// Reads the count at byte 4 and then one 16-byte entry per image. The reads through at() throw on
// a file cut short inside the directory.
std::vector<IcoImage> icoImages(const std::vector<std::uint8_t>& ico) {
    // Little-endian: the bytes 34 12 give 0x1234. The shift binds tighter than the |, so no
    // parentheses are needed.
    const auto u16 = [&ico](std::size_t at) { return ico.at(at) | ico.at(at + 1) << 8; };
    const auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at) | u16(at + 2) << 16); };
    std::vector<IcoImage> images;
    for (int i = 0; i < u16(4); ++i) {
        // Entries follow the 6-byte header: the first starts at 6, the second at 22.
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        // Within an entry the image's length stands at byte 8 and its offset from the start of the
        // file at byte 12.
        const std::size_t length = u32(entry + 8), offset = u32(entry + 12);
        // Must come before the iterators are formed below, since moving them past the end of the
        // vector is undefined.
        if (offset + length > ico.size()) throw std::runtime_error("icon image outside the file");
        images.push_back({ico[entry] == 0 ? 256 : ico[entry], u16(entry + 6),
                          {ico.begin() + static_cast<std::ptrdiff_t>(offset), ico.begin() + static_cast<std::ptrdiff_t>(offset + length)}});
    }
    return images;
}

TEST_F(ProgramResources, DefaultIconGroupCarriesTheCommittedIcon) {
    const auto groups = ofType(pe::rtGroupIcon);
    ASSERT_EQ(groups.size(), 1u);
    // The first icon group is the one Explorer shows for the file.
    EXPECT_EQ(groups[0]->name, pe::ResourceName::string(u"DEFAULT_ICON"));
    const std::vector<pe::IconGroupEntry> entries = pe::parseIconGroup(groups[0]->data);

    std::vector<int> sizes;
    for (const pe::IconGroupEntry& e : entries) {
        // One byte can't hold 256, so the format writes 0 for it.
        sizes.push_back(e.width == 0 ? 256 : e.width);
        EXPECT_EQ(e.width, e.height);
        EXPECT_EQ(e.bitCount, 32);
    }
    // The order counts as well: the group must list its images from the largest to the smallest.
    EXPECT_EQ(sizes, (std::vector<int>{128, 96, 64, 48, 32}));

    // Each entry points at an RT_ICON holding exactly the matching image of ui/assets/quenvo.ico.
    const std::vector<IcoImage> ico = icoImages(pe::readFile(QUENVO_ICON_FILE));
    // The loop uses one index for both lists, so they must be equally long and in the same order.
    ASSERT_EQ(ico.size(), entries.size());
    const auto icons = ofType(pe::rtIcon);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        // A group entry names its image by resource id, so the icon is searched for by that number
        // and not taken by position.
        const auto icon = std::find_if(icons.begin(), icons.end(), [&](const pe::Resource* r) {
            return r->name == pe::ResourceName::number(entries[i].iconId);
        });
        // Has to be fatal, because the lines below dereference the iterator.
        ASSERT_NE(icon, icons.end());
        EXPECT_EQ((*icon)->data.size(), entries[i].bytesInResource);
        EXPECT_EQ(ico[i].size, sizes[i]);
        // Compares the bytes themselves; equal sizes alone would let a different picture through.
        EXPECT_TRUE((*icon)->data == ico[i].bytes);
    }
}

// The application manifest, as the loader reads it: one RT_MANIFEST (24) with id 1, in both programs.
TEST(ProgramManifest, DeclaresInvokerScaleAwarenessAndCommonControls) {
    for (const char* path : {QUENVO_WIN64_APP_DIR "/quenvo.exe", QUENVO_WIN32_APP_DIR "/quenvo.exe"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path)) << "build the Windows presets first";
        const std::vector<std::uint8_t> image = pe::readFile(path);
        std::vector<pe::Resource> manifests;
        // The temporary vector lives until the loop ends, so its matching elements can be moved
        // out instead of copied.
        for (pe::Resource& r : pe::readResources(image))
            if (r.type == pe::ResourceName::number(24)) manifests.push_back(std::move(r));
        ASSERT_EQ(manifests.size(), 1u);
        EXPECT_EQ(manifests[0].name, pe::ResourceName::number(1));
        const std::string manifest(manifests[0].data.begin(), manifests[0].data.end());
        // A plain substring search, not XML parsing: attribute order, quotes and spacing in the
        // manifest have to match the text given here.
        const auto has = [&manifest](const std::string& part) { return manifest.find(part) != std::string::npos; };
        // With asInvoker the program runs with the rights of whoever starts it and asks for no
        // elevation.
        EXPECT_TRUE(has(R"(<requestedExecutionLevel level="asInvoker")"));
        for (const char* os : {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                               "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                               "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
            EXPECT_TRUE(has(std::string("<supportedOS Id=\"{") + os + "}\"/>")) << os;
        // The leading > and the closing tag pin the element's entire text, while attributes in its
        // opening tag stay free.
        EXPECT_TRUE(has(">PerMonitorV2, PerMonitor</dpiAwareness>"));
        EXPECT_TRUE(has(">true/pm</dpiAware>"));
        EXPECT_TRUE(has(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"));
        // The raw strings supply the quotes around the macro's text: a version text of 1.2 would
        // search for version="1.2".
        EXPECT_TRUE(has(R"(version=")" QUENVO_VERSION_TEXT R"(")")) << "the assembly's version is the program's";
    }
}

TEST_F(ProgramResources, TruncatedOrForeignFilesAreRejectedNotOverread) {
    // Cut inside the headers, the section table and the resource data; under the sanitizers an
    // unchecked read would fail here.
    const std::size_t cuts[] = {0, 2, 0x3C, 0x40, 0x90, 0x180, 0x400, image.size() / 2, image.size() - 1};
    for (std::size_t cut : cuts) {
        // The min keeps the span inside the image when the file is shorter than one of the fixed
        // cuts.
        const std::span<const std::uint8_t> truncated(image.data(), std::min(cut, image.size()));
        // Both outcomes are accepted, as a late cut may leave all that the reader needs. Any
        // exception other than FormatError still fails the test.
        try {
            (void)pe::readResources(truncated);
        } catch (const pe::FormatError&) {
        }
    }
    const std::vector<std::uint8_t> ico = pe::readFile(QUENVO_ICON_FILE);
    // An icon file doesn't start with the MZ signature of a program, so here the error is required
    // and not merely allowed.
    EXPECT_THROW((void)pe::readResources(ico), pe::FormatError);
    EXPECT_THROW((void)pe::readResources(std::span<const std::uint8_t>(image.data(), 0x3C)), pe::FormatError);

    const auto versions = ofType(pe::rtVersion);
    ASSERT_EQ(versions.size(), 1u);
    const std::vector<std::uint8_t>& block = versions[0]->data;
    // A step of 7 reaches every alignment: the cuts 0, 7, 14 and 21 leave remainders 0, 3, 2 and 1
    // by 4, so they also fall inside 16-bit and 32-bit fields.
    for (std::size_t cut = 0; cut < block.size(); cut += 7) {
        try {
            (void)pe::parseVersionInfo(std::span<const std::uint8_t>(block.data(), cut));
        } catch (const pe::FormatError&) {
        }
    }
}

}  // namespace
