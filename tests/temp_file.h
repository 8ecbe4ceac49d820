#pragma once
// A temporary file of a test, in TMPDIR when it is set.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Makes a new empty file named stem-XXXXXX in $TMPDIR (in /tmp when TMPDIR is unset or empty);
// its path, empty when it cannot be made. The caller removes it.
inline std::string makeTemporaryFile(const std::string& stem) {
    const char* dir = std::getenv("TMPDIR");
    std::string path =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + stem + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return {};
    close(fd);
    return path;
}
