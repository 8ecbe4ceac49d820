// The texts of the ends of the run: the report of a run-time error and the fatal texts.

#include "runtime/support/runtime_error.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/support/run_state.h"

namespace {

// Error numbers and the conditions 0x9007 and 0x9400 give a message, the module and the address,
// while codes from 0x9800 give the message alone. That is why the 0x9800 case passes offset 0x02EC
// and expects no trace of it.
TEST(RuntimeError, reportOfEachKindOfCode) {
    struct Case {
        std::uint16_t code;
        // Printed as four upper-case hex digits with leading zeros, so 0x00AE appears as 00AE
        // after the fixed segment 1F3A.
        std::uint16_t offset;
        const char* report;
    };
    const Case cases[] = {
        {6, 0x0A7E, "\r\nOverflow in module GEOTIME1 at address 1F3A:0A7E\r\n"},
        {62, 0x00AE, "\r\nInput past end of file in module GEOTIME1 at address 1F3A:00AE\r\n"},
        {11, 0xFFFF, "\r\nDivision by zero in module GEOTIME1 at address 1F3A:FFFF\r\n"},
        {5, 0x0000, "\r\nIllegal function call in module GEOTIME1 at address 1F3A:0000\r\n"},
        // Error numbers without a text of their own, and 255 itself.
        {1, 0x0104, "\r\nUnprintable error in module GEOTIME1 at address 1F3A:0104\r\n"},
        {8, 0x0104, "\r\nUnprintable error in module GEOTIME1 at address 1F3A:0104\r\n"},
        {12, 0x0104, "\r\nUnprintable error in module GEOTIME1 at address 1F3A:0104\r\n"},
        {255, 0x0104, "\r\nUnprintable error in module GEOTIME1 at address 1F3A:0104\r\n"},
        // Conditions reported like error numbers, and the message that runs on into the name.
        {0x9007, 0x02EC, "\r\nOut of stack space in module GEOTIME1 at address 1F3A:02EC\r\n"},
        {0x9400, 0x02EC, "\r\nNo line number in module GEOTIME1 at address 1F3A:02EC\r\n"},
        // Start-up failures: the message alone.
        {0x9800, 0x02EC, "\r\nRequires DOS 2.10 or later\r\n"},
        {0x9801, 0, "\r\nError during run-time initialization\r\n"},
        {0x9802, 0, "\r\nOut of memory\r\n"},
    };
    for (const Case& c : cases) {
        // The failure note is in hex so that it matches the table: 0x9007 shows as 9007, not
        // 36871.
        EXPECT_EQ(runtime::reportText(c.code, c.offset), c.report) << std::hex << c.code;
    }
}

// A report finished where only the offset is known (a fault's signal handler) is the report.
TEST(RuntimeError, reportBeforeOffsetAndTheOffsetsDigitsAreTheReport) {
    // Each of these codes has a report that ends in the offset. The start-up codes from 0x9800
    // have no address, so the pieces joined below could not equal their report.
    constexpr std::uint16_t codes[] = {6, 11, 62, 255, 0x9007, 0x9400};
    constexpr std::uint16_t offsets[] = {0x0000, 0x02EC, 0xABCD, 0xFFFF};
    for (const std::uint16_t code : codes) {
        for (const std::uint16_t offset : offsets) {
            // Exactly four characters and no terminating zero, hence the explicit length when the
            // string is built below.
            char digits[4];
            runtime::hex4(offset, digits);
            // For code 6 and offset 0x02EC the first part ends in "1F3A:", hex4 supplies "02EC"
            // and the line end closes it.
            EXPECT_EQ(runtime::reportBeforeOffset(code) + std::string(digits, 4) + "\r\n",
                      runtime::reportText(code, offset))
                << std::hex << code << " " << offset;
        }
    }
}

// The raise is given only the code; the offset in the report has to come from statementOffset, set
// beforehand. No trap is set, so the raise leaves as a ProgramEnd.
TEST(RuntimeError, reportNamesTheStatementOfTheRaise) {
    runtime::RunState run;
    run.statementOffset = 0x00C4;
    try {
        run.raiseRuntimeError(runtime::ErrorCode::inputPastEndOfFile);
        FAIL() << "a raise returned";
    } catch (const runtime::ProgramEnd& end) {
        EXPECT_EQ(end.kind, runtime::EndKind::runtimeError);
        EXPECT_EQ(runtime::reportText(end.code, end.offset),
                  "\r\nInput past end of file in module GEOTIME1 at address 1F3A:00C4\r\n");
    }
}

// Fatal texts name neither module nor address, but like the reports they begin and end with a line
// end.
TEST(RuntimeError, fatalTexts) {
    using enum runtime::FatalError;
    EXPECT_EQ(runtime::fatalText(stackOverflow),
              "\r\nrun-time error R6000\r\n- stack overflow\r\n");
    EXPECT_EQ(runtime::fatalText(floatNotLoaded),
              "\r\nrun-time error R6002\r\n- floating point not loaded\r\n");
    EXPECT_EQ(runtime::fatalText(integerDivideByZero),
              "\r\nrun-time error R6003\r\n- integer divide by 0\r\n");
}

// messageText returns the bare words without line ends. A code it does not know, such as 0x1234,
// gets the same fallback words as an error number without a text.
TEST(RuntimeError, textsOfTheEnds) {
    EXPECT_EQ(runtime::messageText(0x800D), "*Break*");
    EXPECT_EQ(runtime::messageText(0x8007), "Hit any key to return to system");
    EXPECT_EQ(runtime::messageText(0x1234), "Unprintable error");
}

}  // namespace
