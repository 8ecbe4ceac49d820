#include "platform/posix_process/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix_process/gathered_output.h"
#include "platform/posix_process/host.h"
#include "platform/posix_process/write_all.h"
#include "runtime/support/fault_report.h"

namespace platform {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free &&
              std::atomic<const std::uint16_t*>::is_always_lock_free);

// The signals whose default action ends the process: each one puts the terminal back first and
// is then raised again with its default action. SIGIO ends the process only on Linux; elsewhere
// it is ignored by default and is left alone.
constexpr int endingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGINT,  SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#if defined(__linux__) && defined(SIGIO)
    SIGIO,
#endif
};

// The real-time signals end the process by default too; their range is known only at run time.
template <typename Each>
void forEachEndingSignal(Each each) {
    for (int s : endingSignals) each(s);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) each(s);
#endif
}

// A fault of the program itself ends it the same way, with the terminal put back first: an abort
// (a failed assertion, an exception that nothing caught) and, except where the address sanitizer
// reports them itself, the memory and instruction faults.
#if defined(__SANITIZE_ADDRESS__)
#define GEOTIME_SANITIZER_TAKES_FAULTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GEOTIME_SANITIZER_TAKES_FAULTS 1
#endif
#endif
#ifdef GEOTIME_SANITIZER_TAKES_FAULTS
constexpr int crashSignals[] = {SIGABRT};
#else
constexpr int crashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL};
#endif

// What puts the screen back from a handler, given to installRunSignals.
std::atomic<void (*)() noexcept> screenRestore{nullptr};
static_assert(std::atomic<void (*)() noexcept>::is_always_lock_free);

void restoreScreenFromSignal() noexcept {
    if (const auto restore = screenRestore.load()) restore();
}

// Set by the handlers of SIGTSTP and SIGCONT, taken by takeContinue.
std::atomic<bool> continued{false};
// Set by SIGINT while noteInterrupts is on, taken by takeInterrupt.
std::atomic<bool> interrupted{false};

constexpr int endOnce = static_cast<int>(SA_RESETHAND | SA_NODEFER);

// The report of a processor fault and how the run then ends. File scope because a handler can
// reach nothing else.
struct FaultHandling {
    runtime::FaultReport report;
    int status = 1;
    bool caught = false;
    struct sigaction found {};  // SIGFPE's disposition before the first catchProcessorFaults
};
FaultHandling fault;

// The signals of the run, built once: the other ones wait while a handler runs, so that no two
// of them interleave, and all of them while the handlers are installed.
const sigset_t& runSignalMask() {
    static const sigset_t mask = [] {
        sigset_t built;
        sigemptyset(&built);
        forEachEndingSignal([&built](int s) { sigaddset(&built, s); });
        sigaddset(&built, SIGTSTP);
        sigaddset(&built, SIGCONT);
        return built;
    }();
    return mask;
}

bool isIgnored(int s) {
    struct sigaction current {};
    return sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

struct sigaction actionOf(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = runSignalMask();
    action.sa_flags = flags;
    return action;
}

void install(int s, void (*handler)(int), int flags) {
    const struct sigaction action = actionOf(handler, flags);
    sigaction(s, &action, nullptr);
}

// One call installs the handler and returns the action it replaced; one that was ignored is put
// back at once. Only with s blocked: a signal that comes in between then waits, and is
// discarded when its action is put back to ignored.
void installUnlessIgnored(int s, void (*handler)(int), int flags) {
    const struct sigaction action = actionOf(handler, flags);
    struct sigaction found {};
    if (sigaction(s, &action, &found) == 0 && found.sa_handler == SIG_IGN) {
        sigaction(s, &found, nullptr);
    }
}

extern "C" void endBySignal(int s) {
    restoreScreenFromSignal();
    giveBackUnreadInput();
    // The write under way writes the rest and raises the signal again.
    if (!writeGatheredOutputFromSignal(s)) return;
    // SA_RESETHAND has put the default action back and SA_NODEFER leaves the signal unblocked:
    // raising it again ends the process here, killed by it.
    raise(s);
}

extern "C" void stopBySignal(int) {
    const int saved = errno;
    restoreScreenFromSignal();
    writeGatheredOutputFromSignal(0);  // a write under way goes on after the continue
    raise(SIGSTOP);
    // Here after the continue: the program takes the terminal again on its own path.
    continued.store(true);
    errno = saved;
}

extern "C" void noteContinue(int) {
    continued.store(true);
}

extern "C" void noteInterrupt(int) {
    interrupted.store(true);
}

extern "C" void reportFault(int s) {
    restoreScreenFromSignal();
    giveBackUnreadInput();
    // The report comes after what was gathered: a write under way finishes first.
    if (!writeGatheredOutputFromSignal(s)) return;
    char text[runtime::FaultReport::finishedCapacity];
    const std::size_t length = fault.report.finish(text);
    writeAll(STDOUT_FILENO, text, length);  // a failure cannot be reported from here
    _exit(fault.status);
}

}  // namespace

void installRunSignals(void (*restoreScreen)() noexcept) {
    screenRestore.store(restoreScreen);
    sigset_t saved;
    sigprocmask(SIG_BLOCK, &runSignalMask(), &saved);
    forEachEndingSignal([](int s) { installUnlessIgnored(s, endBySignal, endOnce); });
    for (int s : crashSignals) install(s, endBySignal, endOnce);
    // Interrupted reads and writes go on; a wait for keys (poll) is cut short all the same, and
    // the keyboard then asks for the continue. So is a read of keys, after a stop for terminal
    // input in the background: restarted, it would wait in the terminal's own modes.
    installUnlessIgnored(SIGTSTP, stopBySignal, SA_RESTART);
    install(SIGCONT, noteContinue, 0);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void noteInterrupts(bool on) {
    if (isIgnored(SIGINT)) return;
    // Without SA_RESTART: the wait for the line ends at once.
    if (on) {
        install(SIGINT, noteInterrupt, 0);
    } else {
        install(SIGINT, endBySignal, endOnce);
    }
}

bool takeInterrupt() {
    return interrupted.exchange(false);
}

bool takeContinue(int terminalFd) {
    if (!continued.load()) return false;
    if (tcgetpgrp(terminalFd) != getpgrp()) return false;
    continued.store(false);
    return true;
}

const char* waitForForeground(int terminalFd, int s) {
    // The continue is noted here whatever the handlers of the run are.
    struct sigaction noting {
    }, previous{};
    noting.sa_handler = noteContinue;
    sigemptyset(&noting.sa_mask);
    sigaction(SIGCONT, &noting, &previous);
    const char* why = nullptr;
    for (bool stopped = false;; stopped = true) {
        const pid_t foreground = tcgetpgrp(terminalFd);
        if (foreground == -1 || foreground == getpgrp()) {
            // Nothing was drawn yet: the continue needs no redraw.
            if (stopped) continued.store(false);
            break;
        }
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        if (isIgnored(s) || sigismember(&blocked, s) == 1) {
            why = s == SIGTTIN ? "SIGTTIN is ignored or blocked" : "SIGTTOU is ignored or blocked";
            break;
        }
        continued.store(false);
        // The stop and the continue both come before kill returns; without a continue the stop
        // was discarded. A continue in the background (bg) stops the job again.
        kill(0, s);
        if (!continued.load()) {
            why = "its process group is orphaned";
            break;
        }
    }
    sigaction(SIGCONT, &previous, nullptr);
    return why;
}

void catchProcessorFaults(std::string_view before, const std::uint16_t* offset,
                          std::string_view after, int status) {
    // The handler must never find the texts half written.
    sigset_t block, saved;
    sigemptyset(&block);
    sigaddset(&block, SIGFPE);
    sigprocmask(SIG_BLOCK, &block, &saved);
    fault.report.prepare(before, offset, after);
    fault.status = status;
    if (!fault.caught) {
        struct sigaction action {};
        action.sa_handler = reportFault;
        action.sa_mask = runSignalMask();
        sigaction(SIGFPE, &action, &fault.found);
        fault.caught = true;
    }
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void releaseProcessorFaults() {
    if (!fault.caught) return;
    sigaction(SIGFPE, &fault.found, nullptr);
    fault.caught = false;
    fault.report.forgetOffset();
}

void endAsIfBy(int s) {
    if (!isIgnored(s)) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
        sigset_t unblock;
        sigemptyset(&unblock);
        sigaddset(&unblock, s);
        sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
        raise(s);
    }
    std::_Exit(128 + s);
}

}  // namespace platform
