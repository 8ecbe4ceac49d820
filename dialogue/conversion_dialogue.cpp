/*
 * Runs one conversion of a longitude from arc to time as a fixed sequence of screen, input and
 * arithmetic statements. Module wraps the console and the run state, and records a statement's
 * call-site offset before acting, so the offset is already current if the action raises an error.
 * The arithmetic steps change one shared set of variables in place and hand back a StoreFault,
 * which Module turns into a run-time error. Their order matters, because later steps read what
 * earlier ones stored.
 */
#include "dialogue/conversion_dialogue.h"

#include <string_view>

#include "console/console.h"
#include "console/numeric_input.h"
#include "dialogue/call_sites.h"
#include "dialogue/conversion_arithmetic.h"
#include "runtime/extended/extended.h"
#include "runtime/support/run_state.h"

namespace dialogue {
namespace {

constexpr std::string_view title = "          CONVERSIONE LONGITUDINE DA GRADI A ORE";
constexpr std::string_view firstHeading = "          VALORE IN GRADI, MINUTI e SECONDI D'ARCO ";
constexpr std::string_view degreesPrompt = "          Gradi ..... ";
constexpr std::string_view minutesPrompt = "          Minuti .... ";
constexpr std::string_view secondsPrompt = "          Secondi ... ";
constexpr std::string_view secondHeading = "          VALORE IN ORE, MINUTI E SECONDI DI TEMPO ";
constexpr std::string_view resultLeadIn = "         ";
// The units start without a blank because printNumber already puts one after the number.
constexpr std::string_view hoursUnit = "Ore   ";
constexpr std::string_view minutesUnit = "Min.  ";
constexpr std::string_view secondsUnit = "Sec.";
constexpr std::string_view closingPrompt = "                          press ENTER to finish";

constexpr std::int16_t yellow = 14;
constexpr std::int16_t lightGrey = 7;

// The module's statements, each run at its own call site: the statement's offset is recorded in
// the run state first, so that a report names the statement in progress.
class Module {
public:
    Module(console::Console& console, runtime::RunState& run) : console(console), run(run) {}

    void clearScreen(CallSite site) {
        enter(site);
        console.clearScreen();
    }
    void setForeground(CallSite site, std::int16_t colour) {
        enter(site);
        console.setForeground(colour);
    }
    void printString(CallSite site, std::string_view text, bool endOfLine) {
        enter(site);
        console.printString(text, endOfLine);
    }
    void printNumber(CallSite site, float value) {
        enter(site);
        console.printNumber(value);
    }
    float inputNumber(CallSite site, std::string_view prompt,
                      const console::InputRequest& request) {
        enter(site);
        return console.inputNumber(prompt, request);
    }
    [[noreturn]] void endProgram(CallSite site) {
        enter(site);
        run.endProgram();
    }
    // A reported floating-point condition is a run-time error of the statement that stores.
    void stored(StoreFault fault) {
        // An empty fault leaves the recorded offset alone; past this check fault.error holds a
        // value, so it can be dereferenced below.
        if (!fault) return;
        // Until here the offset names the last console statement, since the arithmetic only
        // returns its site: a failed division of the minutes has to be reported at storeMinutes,
        // 0x0118.
        enter(fault.site);
        run.raiseRuntimeError(*fault.error);
    }

private:
    void enter(CallSite site) { run.statementOffset = static_cast<std::uint16_t>(site); }

    console::Console& console;
    runtime::RunState& run;
};

}  // namespace

void runConversionDialogue(console::Console& console, runtime::RunState& run,
                           extended::ExtendedUnit& arithmetic) {
    Module m(console, run);
    const console::InputRequest request{console::singleValueRequestBytes};
    ConversionVariables v;

    m.clearScreen(CallSite::clearScreen);
    m.printString(CallSite::blankRow1, "", true);
    m.printString(CallSite::blankRow2, "", true);
    m.printString(CallSite::blankRow3, "", true);
    m.printString(CallSite::blankRow4, "", true);
    m.setForeground(CallSite::yellowTitle, yellow);
    m.printString(CallSite::title, title, true);
    m.printString(CallSite::blankAfterTitle1, "", true);
    m.printString(CallSite::blankAfterTitle2, "", true);
    m.setForeground(CallSite::greyHeading, lightGrey);
    m.printString(CallSite::firstHeading, firstHeading, true);
    m.printString(CallSite::blankAfterHeading, "", true);
    m.setForeground(CallSite::yellowPrompts, yellow);
    v.arcDegrees = m.inputNumber(CallSite::inputDegrees, degreesPrompt, request);
    v.arcMinutes = m.inputNumber(CallSite::inputMinutes, minutesPrompt, request);
    v.arcSeconds = m.inputNumber(CallSite::inputSeconds, secondsPrompt, request);
    m.printString(CallSite::blankAfterInput1, "", true);
    m.printString(CallSite::blankAfterInput2, "", true);

    // For example 18.75 degrees, 30 minutes and 45 seconds of arc give 1.25, 2 and 3.
    m.stored(divideByFifteen(arithmetic, v));

    m.setForeground(CallSite::greySecondHeading, lightGrey);
    m.printString(CallSite::secondHeading, secondHeading, true);
    m.setForeground(CallSite::yellowResult, yellow);

    // The quarter hour of 1.25, 2, 3 adds 15 minutes, which leaves 1, 17, 3. With -3.75 degrees
    // alone, -0.25 hours become -1 hours and 45 minutes.
    m.stored(carryFractions(arithmetic, v));

    m.printString(CallSite::blankBeforeResult, "", true);

    // Seconds go first because their carry can bring the minutes to 60: 0, 59, 60 becomes 0, 60, 0
    // and then 1, 0, 0. In the reverse order the result would show 60 minutes.
    m.stored(carrySeconds(arithmetic, v));
    m.stored(carryMinutes(arithmetic, v));

    m.printString(CallSite::leadIn, resultLeadIn, false);
    m.printNumber(CallSite::printHours, v.timeHours);
    m.printString(CallSite::hoursUnit, hoursUnit, false);
    m.printNumber(CallSite::printMinutes, v.timeMinutes);
    m.printString(CallSite::minutesUnit, minutesUnit, false);
    // Cutting instead of rounding keeps a value just under the carry limit below 60: 59.9996 shows
    // as 59.999. The result is separate, so v.timeSeconds stays as it was.
    const ShownSeconds shown = shownSeconds(arithmetic, v.timeSeconds);
    m.stored(shown.fault);
    m.printNumber(CallSite::printSeconds, shown.value);
    m.printString(CallSite::secondsUnit, secondsUnit, false);
    m.setForeground(CallSite::greyClosing, lightGrey);
    m.printString(CallSite::endResultLine, "", true);
    m.printString(CallSite::blankAfterResult1, "", true);
    m.printString(CallSite::blankAfterResult2, "", true);
    // The number read here is discarded; the call only makes the program wait for input before it
    // ends.
    m.inputNumber(CallSite::inputClosing, closingPrompt, request);
    m.endProgram(CallSite::endProgram);
}

}  // namespace dialogue
