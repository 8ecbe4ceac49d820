#pragma once
// The processor's faults (an integer division by zero or overflow, a floating-point trap) as a
// host catches them for the run. Each host that can catch them defines these; a host where none
// can reach the program defines nothing.

#include <cstdint>
#include <string_view>

namespace platform {

// From now on a processor fault puts the host's screen back, writes `before`, the offset read
// from *offset at the fault as four upper-case hexadecimal digits (none when offset is null), and
// `after` to standard output, and ends the process with status at once. The texts are copied;
// their total length is at most 200 bytes. A later call replaces the report.
void catchProcessorFaults(std::string_view before, const std::uint16_t* offset,
                          std::string_view after, int status);
// The processor's faults as the program found them at start, again: no report.
void releaseProcessorFaults();

}  // namespace platform
