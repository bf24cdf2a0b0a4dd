// The program's C++ allocator: blocks aligned beyond what the heap promises come aligned and go
// back to the same heap, and a refused one, in whatever form, ends in the out-of-memory report
// instead of an exception thrown through the window system's callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "tests/runtime/test_windows.h"

namespace {

using namespace test_windows;

// More than any heap has, without asking the heap (a sanitizer stops a process that asks); kept
// from the compiler, which would warn of a size larger than any object.
volatile std::size_t tooMuch = SIZE_MAX - 8;
// Where a block is kept, so that the compiler cannot drop an allocation whose result goes unused.
void* volatile kept = nullptr;

struct alignas(256) Wide {
    unsigned char bytes[300];
};

TEST(CxxAllocation, AlignedBlocksComeAlignedAndGoBack) {
    for (const std::size_t alignment : {16u, 64u, 256u, 4096u}) {
        for (const std::size_t bytes : {0u, 1u, 24u, 5000u}) {
            void* block = ::operator new(bytes, std::align_val_t{alignment});
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << bytes << " bytes at " << alignment;
            static_cast<unsigned char*>(block)[bytes ? bytes - 1 : 0] = 1;  // all of it is usable
            ::operator delete(block, std::align_val_t{alignment});
        }
    }
    Wide* many = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % alignof(Wide), 0u);
    delete[] many;
    EXPECT_EQ(::operator new(tooMuch, std::align_val_t{64}, std::nothrow), nullptr) << "the no-throw form: null";
}

TEST(CxxAllocation, ARefusedAlignedBlockEndsInTheReport) {
    const struct {
        const char* name;
        void (*allocate)();
    } forms[] = {
        {"aligned new", [] { kept = ::operator new(tooMuch, std::align_val_t{64}); }},
        {"aligned new[]", [] { kept = ::operator new[](tooMuch, std::align_val_t{256}); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        reset();
        onClick(Home, button, form.allocate);
        user().click({Home, button});
        user().answerMessageBox();
        EXPECT_EQ(run(), -1);
        ASSERT_EQ(user().messageBoxes().size(), 1u);
        EXPECT_EQ(user().messageBoxes()[0].caption(), "错误");
        EXPECT_NE(user().messageBoxes()[0].text().find("字节内存失败"), std::string_view::npos);
        EXPECT_EQ(exitCleanupRuns(), 0);
    }
}

}  // namespace
