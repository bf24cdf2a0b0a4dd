// Prints where the program's window definitions put things, for the end-to-end scripts, which
// would otherwise retype the numbers: one line a window, then one a control, at 96 dpi.
//   window MainWindow size=358x262
//   control MainWindow 编辑框1 id=2 rect=8,8,336x96
// Window names are ASCII, control names GBK as the definitions hold them; the scripts convert.
#include <cstdio>

#include "runtime/definitions/definitions.h"

int main() {
    for (const WindowDefinition& window : programWindowDefinitions()) {
        std::printf("window %s size=%dx%d\n", window.name, static_cast<int>(window.settings.width),
                    static_cast<int>(window.settings.height));
        for (const ControlDefinition& c : window.controls)
            std::printf("control %s %s id=%d rect=%d,%d,%dx%d\n", window.name, c.name, static_cast<int>(c.id),
                        static_cast<int>(c.left), static_cast<int>(c.top), static_cast<int>(c.width),
                        static_cast<int>(c.height));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
