#pragma once
// Standard output that is not a terminal, gathered: the same bytes in the same order, written at
// 64 KiB, before every wait for input or for time (waitForInput and sleepFor, which every such
// wait of the program goes through: standard input that is not a file, the keys, a pause), and at
// every end of the run, so that a program reading this one's output through a pipe sees
// each prompt before it must answer it. One stream at a time: its record is shared with the signal
// handlers.

#include <poll.h>
#include <signal.h>

#include <cstddef>
#include <string_view>

namespace platform {

// Makes fd the gathered stream; false when another one already is (in tests the later hosts then
// write at once).
bool startGathering(int fd) noexcept;
// Writes what is gathered and gathers no more.
void stopGathering() noexcept;

// Appends bytes to what is gathered, writing it first where they would not fit; bytes that do not
// fit at all are written at once. Requires a gathered stream. A failed write drops the bytes.
void gatherOutput(std::string_view bytes);

// Writes what is gathered, on the program's own path; nothing without a gathered stream.
void writeGatheredOutput() noexcept;

// The one wait of the program for input or for time, as poll(2): what is gathered is written
// first, unless the wait only looks (timeoutMs 0); below 0 it waits as long as it takes. With
// mask, only readability (POLLIN) is watched, and mask is the signal mask while it waits, as with
// pselect(2): a signal blocked until then cuts the wait short at once instead of being missed.
int waitForInput(pollfd* fds, std::size_t count, int timeoutMs, const sigset_t* mask = nullptr);
// The one wait for time: what is gathered is written first, then it sleeps the whole time,
// through signals.
void sleepFor(int milliseconds);
// The same for signal handlers: async-signal-safe. When the signal came while the program's own
// path was writing what was gathered (how much of it had gone cannot be known here), it writes
// nothing and returns false; that path then writes the rest and, with endingSignal not 0, raises
// endingSignal again once it is done.
bool writeGatheredOutputFromSignal(int endingSignal) noexcept;

}  // namespace platform
