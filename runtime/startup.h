#pragma once
// The program's entry: start-up, the dialogue, and the end of the run.

namespace platform {
class Display;
class Keyboard;
class Host;
}  // namespace platform

namespace runtime {

// What the program runs on: the real terminal in the program, fakes in the tests.
struct Platform {
    platform::Display& display;
    platform::Keyboard& keyboard;
    platform::Host& host;
};

// Exit statuses: the run's outcome, so that a script can tell how it went.
inline constexpr int statusNormal = 0;
inline constexpr int statusError = 1;  // a reported run-time error or a start-up failure
inline constexpr int statusBreak = 130;
inline constexpr int statusFatal = 255;

// Runs the start-up steps, the conversion dialogue and the end-of-run sequence; returns the exit
// status. The host state that the start-up changed is put back by the caller's platform objects.
int startProgram(const Platform& platform);

}  // namespace runtime
