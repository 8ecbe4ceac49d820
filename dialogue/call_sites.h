#pragma once
// The module's call sites: where each statement of the dialogue returns to after the operation it
// calls. A run-time error report shows the offset of the statement in progress, so every call site
// has its own fixed offset, in the order the statements stand in the module's code.

#include <array>
#include <cstdint>

namespace dialogue {

enum class CallSite : std::uint16_t {
    clearScreen = 0x0019,
    blankRow1 = 0x0024,
    blankRow2 = 0x002F,
    blankRow3 = 0x003A,
    blankRow4 = 0x0045,
    yellowTitle = 0x004D,
    title = 0x005A,
    blankAfterTitle1 = 0x0065,
    blankAfterTitle2 = 0x0070,
    greyHeading = 0x0078,
    firstHeading = 0x0085,
    blankAfterHeading = 0x0090,
    yellowPrompts = 0x0098,
    inputDegrees = 0x00AE,
    inputMinutes = 0x00C4,
    inputSeconds = 0x00DA,
    blankAfterInput1 = 0x00E5,
    blankAfterInput2 = 0x00F0,
    storeHours = 0x0104,    // timeHours = arcDegrees / 15
    storeMinutes = 0x0118,  // timeMinutes = arcMinutes / 15
    storeSeconds = 0x012C,  // timeSeconds = arcSeconds / 15
    greySecondHeading = 0x0134,
    secondHeading = 0x0141,
    yellowResult = 0x0149,
    // timeMinutes = (timeHours - wholePart(timeHours)) * 60 + timeMinutes
    storeCarryMinutes = 0x0172,
    // timeSeconds = (timeMinutes - wholePart(timeMinutes)) * 60 + timeSeconds, from the
    // timeMinutes just stored
    storeCarrySeconds = 0x019B,
    storeWholeHours = 0x01AF,    // timeHours = wholePart(timeHours)
    storeWholeMinutes = 0x01C3,  // timeMinutes = wholePart(timeMinutes)
    blankBeforeResult = 0x01CE,
    testSecondsCarry = 0x01DC,    // timeSeconds >= 60
    storeSecondsLess60 = 0x01F0,  // timeSeconds = timeSeconds - 60
    storeMinutesPlus1 = 0x0204,   // timeMinutes = timeMinutes + 1
    testMinutesCarry = 0x0212,    // timeMinutes >= 60
    storeMinutesLess60 = 0x0226,  // timeMinutes = timeMinutes - 60
    storeHoursPlus1 = 0x023A,     // timeHours = timeHours + 1
    leadIn = 0x0247,
    printHours = 0x0253,
    hoursUnit = 0x0260,
    printMinutes = 0x026C,
    minutesUnit = 0x0279,
    printSeconds = 0x02A0,  // wholePart(timeSeconds * 1000) / 1000 stored for printNumber
    secondsUnit = 0x02AD,
    greyClosing = 0x02B5,
    endResultLine = 0x02C0,
    blankAfterResult1 = 0x02CB,
    blankAfterResult2 = 0x02D6,
    inputClosing = 0x02EC,
    endProgram = 0x02F1,
};

}  // namespace dialogue
