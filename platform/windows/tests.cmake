# The Windows host's tests, cross-built and run under wine by scripts/windows-test.sh: the host's
# own (tests/windows) and the console driver. Included by tests/CMakeLists.txt.
add_subdirectory(windows)
