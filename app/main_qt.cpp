// The Linux program's start: its windows get the program icon, the drill's entry routine runs the
// program; when its event loop has ended, the runtime's shut-down runs the exit clean-up and ends
// the process with exit code 0.
#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/platform/qt/program_icon.h"
#include "ui/pictures.h"

int main() {
    const IconImage icon[] = {{128, {ui::programIcon128, ui::programIcon128Size}},
                              {96, {ui::programIcon96, ui::programIcon96Size}},
                              {64, {ui::programIcon64, ui::programIcon64Size}},
                              {48, {ui::programIcon48, ui::programIcon48Size}},
                              {32, {ui::programIcon32, ui::programIcon32Size}}};
    setProgramIcon(icon);
    shutdownRuntime(drill::entryRoutine());
}
