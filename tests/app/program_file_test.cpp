// The Windows program files as a system sees them: GUI programs for their processor that import
// from Windows' own DLLs alone, and nothing that reaches the network or writes the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "tools/pe_resources/pe_resources.h"

namespace {

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F can have.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(ProgramFiles, AreGuiProgramsImportingOnlyFromWindowsItself) {
    // In the PE header 0x8664 stands for x64 and 0x14C for 32-bit x86, so swapped build
    // directories fail the machine check.
    const struct {
        const char* path;
        std::uint16_t machine;
    } programs[] = {{QUENVO_WIN64_APP_DIR "/quenvo.exe", 0x8664}, {QUENVO_WIN32_APP_DIR "/quenvo.exe", 0x14C}};
    const std::string systemDlls[] = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.path);
        // A fatal assertion: a missing first program ends the whole test, and the second isn't
        // examined.
        ASSERT_TRUE(std::filesystem::exists(program.path)) << "build the win64 and win32 presets first";
        const std::vector<std::uint8_t> image = pe::readFile(program.path);
        const pe::Header header = pe::readHeader(image);
        EXPECT_EQ(header.machine, program.machine);
        EXPECT_EQ(header.subsystem, 2) << "a Windows GUI program";
        const std::vector<pe::Import> imports = pe::readImports(image);
        // With no imports the loop below would check nothing and pass.
        EXPECT_FALSE(imports.empty());
        for (const pe::Import& import : imports) {
            // The imported name is lowered first, so KERNEL32.dll matches the lower-case list.
            EXPECT_TRUE(std::find(std::begin(systemDlls), std::end(systemDlls), lower(import.dll)) != std::end(systemDlls))
                << import.dll << " is not one of Windows' own DLLs";
            for (const std::string& function : import.functions) {
                const std::string name = lower(function);
                // Starting rfind at position 0 tests the prefix alone: RegSetValueExW is caught at
                // 0, while a name with regset further in passes.
                EXPECT_EQ(name.rfind("regset", 0), std::string::npos) << function;
                EXPECT_EQ(name.rfind("regcreate", 0), std::string::npos) << function;
                EXPECT_EQ(name.rfind("regdelete", 0), std::string::npos) << function;
                // These three match anywhere in the name: WSASocketW becomes wsasocketw and is
                // found at position 3.
                EXPECT_EQ(name.find("socket"), std::string::npos) << function;
                EXPECT_EQ(name.find("internet"), std::string::npos) << function;
                EXPECT_EQ(name.find("createprocess"), std::string::npos) << function;
            }
        }
    }
}

}  // namespace
