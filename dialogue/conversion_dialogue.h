#pragma once
// The conversion dialogue: the whole of the module GEOTIME1.

namespace console {
class Console;
}
namespace runtime {
class RunState;
}
namespace extended {
class ExtendedUnit;
}

namespace dialogue {

// Clears the screen, asks for degrees, minutes and seconds of arc, shows them as hours, minutes
// and seconds of time, waits for ENTER and ends the run. Never returns.
[[noreturn]] void runConversionDialogue(console::Console& console, runtime::RunState& run,
                                        extended::ExtendedUnit& arithmetic);

}  // namespace dialogue
