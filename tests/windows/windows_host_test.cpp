/*
 * Runs WindowsHost over two anonymous pipes and against the process environment. One pipe feeds
 * its input, the other collects its output, and bytes are compared for equality at both ends. A
 * single thread does all the writing and reading, so each write has to fit in the pipe before its
 * reader starts.
 */
#include "platform/windows/host.h"

#include <gtest/gtest.h>

#include <string>

#include "support/input_bytes.h"

namespace {

// Both ends of an anonymous pipe.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // Asks for 64 KiB, well above the 260 bytes of everyByte(), so that a write finishes with
    // nobody reading yet.
    Pipe() { CreatePipe(&read, &write, nullptr, 1 << 16); }
    ~Pipe() {
        if (read) CloseHandle(read);
        if (write) CloseHandle(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeWrite() {
        CloseHandle(write);
        // Null keeps the destructor from closing the handle a second time.
        write = nullptr;
    }
};

std::string everyByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes + "\r\n\x1a\n";
}

// Neither way turns CR LF into LF or stops at byte 26, as the C library's text mode would.
TEST(WindowsHost, pipesCarryEveryByteBothWays) {
    Pipe in, out;
    platform::WindowsHost host(in.read, out.write);
    EXPECT_TRUE(host.redirection().input);
    EXPECT_TRUE(host.redirection().output);
    const std::string bytes = everyByte();
    DWORD written = 0;
    WriteFile(in.write, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // The host sees the end of input only once the last write handle is closed; with it open, the
    // loop below would wait forever.
    in.closeWrite();
    std::string read;
    for (int b; (b = support::readInputByte(host)) != -1;) read += static_cast<char>(b);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(support::readInputByte(host), -1);  // the end stays

    host.writeOutput(bytes);
    out.closeWrite();
    // One byte more than expected, so that an added byte, such as a CR before an LF, shows up as a
    // difference.
    std::string back(bytes.size() + 1, '\0');
    DWORD got = 0;
    ReadFile(out.read, back.data(), static_cast<DWORD>(back.size()), &got, nullptr);
    back.resize(got);
    EXPECT_EQ(back, bytes);
}

TEST(WindowsHost, anEmptyVariableIsSetAndALongOneWhole) {
    platform::WindowsHost host(nullptr, nullptr);
    SetEnvironmentVariableA("GEOTIME_TEST_EMPTY", "");
    EXPECT_EQ(host.environment("GEOTIME_TEST_EMPTY"), std::string());
    // A null value removes the variable, whereas "" above sets it to nothing.
    SetEnvironmentVariableA("GEOTIME_TEST_UNSET", nullptr);
    EXPECT_EQ(host.environment("GEOTIME_TEST_UNSET"), std::nullopt);
    const std::string longValue(300, 'x');
    SetEnvironmentVariableA("GEOTIME_TEST_LONG", longValue.c_str());
    EXPECT_EQ(host.environment("GEOTIME_TEST_LONG"), longValue);
}

}  // namespace
