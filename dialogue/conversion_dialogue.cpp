#include "dialogue/conversion_dialogue.h"

#include <string_view>

#include "console/console.h"
#include "console/numeric_input.h"
#include "dialogue/call_sites.h"
#include "dialogue/conversion_arithmetic.h"
#include "runtime/support/extended.h"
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
constexpr std::string_view hoursUnit = "Ore   ";
constexpr std::string_view minutesUnit = "Min.  ";
constexpr std::string_view secondsUnit = "Sec.";
constexpr std::string_view closingPrompt = "                          press ENTER to finish";

constexpr std::int16_t yellow = 14;
constexpr std::int16_t lightGrey = 7;

// The module's statements, each at its own call site, so that a report names the one in progress.
class Module {
public:
    Module(console::Console& console, runtime::RunState& run) : console(console), run(run) {}

    console::Console& at(CallSite site) {
        run.statementOffset = static_cast<std::uint16_t>(site);
        return console;
    }
    // A reported floating-point condition is a run-time error of the statement that stores.
    void stored(StoreFault fault) {
        if (!fault) return;
        run.statementOffset = static_cast<std::uint16_t>(fault.site);
        run.raiseRuntimeError(*fault.error);
    }

private:
    console::Console& console;
    runtime::RunState& run;
};

}  // namespace

void runConversionDialogue(console::Console& console, runtime::RunState& run,
                           runtime::ExtendedUnit& arithmetic) {
    Module m(console, run);
    const console::InputRequest request{console::singleValueRequestBytes};
    ConversionVariables v;

    m.at(CallSite::clearScreen).clearScreen();
    m.at(CallSite::blankRow1).printString("", true);
    m.at(CallSite::blankRow2).printString("", true);
    m.at(CallSite::blankRow3).printString("", true);
    m.at(CallSite::blankRow4).printString("", true);
    m.at(CallSite::yellowTitle).setForeground(yellow);
    m.at(CallSite::title).printString(title, true);
    m.at(CallSite::blankAfterTitle1).printString("", true);
    m.at(CallSite::blankAfterTitle2).printString("", true);
    m.at(CallSite::greyHeading).setForeground(lightGrey);
    m.at(CallSite::firstHeading).printString(firstHeading, true);
    m.at(CallSite::blankAfterHeading).printString("", true);
    m.at(CallSite::yellowPrompts).setForeground(yellow);
    v.arcDegrees = m.at(CallSite::inputDegrees).inputNumber(degreesPrompt, request);
    v.arcMinutes = m.at(CallSite::inputMinutes).inputNumber(minutesPrompt, request);
    v.arcSeconds = m.at(CallSite::inputSeconds).inputNumber(secondsPrompt, request);
    m.at(CallSite::blankAfterInput1).printString("", true);
    m.at(CallSite::blankAfterInput2).printString("", true);

    m.stored(divideByFifteen(arithmetic, v));

    m.at(CallSite::greySecondHeading).setForeground(lightGrey);
    m.at(CallSite::secondHeading).printString(secondHeading, true);
    m.at(CallSite::yellowResult).setForeground(yellow);

    m.stored(carryFractions(arithmetic, v));

    m.at(CallSite::blankBeforeResult).printString("", true);

    m.stored(carrySeconds(arithmetic, v));
    m.stored(carryMinutes(arithmetic, v));

    m.at(CallSite::leadIn).printString(resultLeadIn, false);
    m.at(CallSite::printHours).printNumber(v.timeHours);
    m.at(CallSite::hoursUnit).printString(hoursUnit, false);
    m.at(CallSite::printMinutes).printNumber(v.timeMinutes);
    m.at(CallSite::minutesUnit).printString(minutesUnit, false);
    const ShownSeconds shown = shownSeconds(arithmetic, v.timeSeconds);
    m.stored(shown.fault);
    m.at(CallSite::printSeconds).printNumber(shown.value);
    m.at(CallSite::secondsUnit).printString(secondsUnit, false);
    m.at(CallSite::greyClosing).setForeground(lightGrey);
    m.at(CallSite::endResultLine).printString("", true);
    m.at(CallSite::blankAfterResult1).printString("", true);
    m.at(CallSite::blankAfterResult2).printString("", true);
    m.at(CallSite::inputClosing).inputNumber(closingPrompt, request);
    m.at(CallSite::endProgram);
    run.endProgram();
}

}  // namespace dialogue
