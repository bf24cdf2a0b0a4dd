// Prints the bytes of narrow literals, from the program's own headers and sources and from cases
// that are easy to rewrite wrongly. Built by clang from the rewritten copy and by g++ with
// -fexec-charset=GBK from the original sources, it must print the same; it also fails on its own
// when a literal whose GBK bytes are known differs from them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "drill/drill_state.h"
#include "runtime/window_layer/error_text.h"
#include "runtime/values/text.h"
#include "runtime/window_layer/fatal_messages.h"
#include "ui/product.h"
#include "ui/window_parts.h"

using namespace std::literals;

namespace {

int failures = 0;

void print(const char* name, std::string_view bytes) {
    std::printf("%s:", name);
    for (unsigned char b : bytes) std::printf(" %02X", b);
    std::printf("\n");
}

void expect(const char* name, std::string_view bytes, std::string_view wanted) {
    print(name, bytes);
    if (bytes != wanted) {
        std::fprintf(stderr, "literal_check: %s has the wrong bytes\n", name);
        ++failures;
    }
}

template <class Char>
void printWide(const char* name, std::basic_string_view<Char> units) {
    std::printf("%s:", name);
    for (Char unit : units) std::printf(" %X", static_cast<unsigned>(unit));
    std::printf("\n");
}

void* refuse(std::size_t) { return nullptr; }
void forget(void*) {}

// text.cpp reports a refused block through here; the report's message is built of literals.
void refusedBlock(std::size_t bytes) {
    expect("allocation message", outOfMemoryMessage(bytes).view(), "\xB7\xD6\xC5\xE4 6 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!");
    expect("error text", runtimeErrorText("m", 3).view(),
           "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA" "3\r\n\r\n"
           "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBAm\r\n");
    std::exit(failures == 0 ? 0 : 1);
}

}  // namespace

int main() {
    expect("timesSymbol", drill::timesSymbol.view(), "\xA1\xC1");
    expect("divideSymbol", drill::divideSymbol.view(), "\xA1\xC2");
    expect("plusSymbol", drill::plusSymbol.view(), "+");
    print("missingWindowOrControl", missingWindowOrControl);
    print("controlWindowNotLoaded", controlWindowNotLoaded);
    print("QUENVO_PRODUCT_NAME", QUENVO_PRODUCT_NAME);
    expect("QUENVO_MAKER", QUENVO_MAKER, "Ketrolan\xA1\xA4\xB3\xF6\xC6\xB7");
    // A control's name is its reference's identifier, made a literal by the preprocessor.
    constexpr ElementRef 编辑框1{1, 2};
    expect("control named by its identifier", QUENVO_NAMED(编辑框1).name, "\xB1\xE0\xBC\xAD\xBF\xF2" "1");

    // A hex digit after a rewritten character must stay a character of its own.
    expect("hex digit after", "×3F", "\xA1\xC1" "3F");
    expect("escape then character", "\x41中b", "A\xD6\xD0" "b");
    expect("universal character name", "\u00D7e", "\xA1\xC1" "e");
    expect("full-width digit and ideographic space", "１　", "\xA3\xB1\xA1\xA1");
    expect("escaped quote and backslash", "\\个\"个", "\\\xB8\xF6\"\xB8\xF6");
    expect("with a suffix", "个"sv, "\xB8\xF6");
    expect("joined", "个" "1" "个", "\xB8\xF6" "1\xB8\xF6");
    expect("raw", R"x(个"
)1)x", "\xB8\xF6\"\n)1");
    expect("character", std::string(1, '\xA1'), "\xA1");
    // Digit separators are no character literals; the quote in this comment neither: '个
    expect("after digit separators", std::to_string(1'000) + "个", "1000\xB8\xF6");
    // Multi-character literals: implementation-defined, the same in both compilers.
    std::printf("multi-character: %X\n", static_cast<unsigned>('个'));
    // UTF-8, UTF-16, UTF-32 and wide literals keep their characters.
    expect("u8", reinterpret_cast<const char*>(u8"个"), "\xE4\xB8\xAA");
    printWide("u", std::u16string_view(u"个×"));
    printWide("U", std::u32string_view(U"个×"));
    printWide("L", std::wstring_view(L"个×"));
    printWide("L character", std::wstring_view(std::wstring(1, L'个')));

    // Last: the heap refuses, and the report's message ends the run.
    setOutOfMemoryHandler(refusedBlock);
    replaceTextHeap({refuse, forget});
    (void)Text::copyOf("12345");
    std::fprintf(stderr, "literal_check: the refused block was not reported\n");
    return 1;
}
