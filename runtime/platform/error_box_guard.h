// The error box of the ports that make their own: it runs a loop of its own, inside which the
// program may report again (its allocator refusing a block while the box is made). A report made
// while a box is open goes to the standard error stream, as does one whose box could not be made
// for want of memory; while a box is open the program's windows take no input.
#pragma once

#include <cstdio>
#include <new>
#include <string_view>

class ErrorBoxGuard {
public:
    bool open() const { return open_; }

    // showBox shows the box and returns once the user has closed it.
    template <class ShowBox>
    void show(std::string_view text, ShowBox&& showBox) {
        if (open_) return toStandardError(text);
        open_ = true;
        try {
            showBox();
        } catch (const std::bad_alloc&) {
            toStandardError(text);
        }
        open_ = false;
    }

private:
    static void toStandardError(std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }

    bool open_ = false;
};
