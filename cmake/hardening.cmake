# The hardening flags of Debian's own builds (dpkg-buildflags with hardening=+all): fortified C
# library calls, strong stack protection, format-string checks, and a read-only GOT bound at load
# time; PIE is the compiler's default. On x86 the code also carries the control-flow protection
# marks. Only these: the optimisation level stays the build type's.
#
# Left out where they do not apply: under the sanitizers and the fuzzer (which bring their own
# checks), with Emscripten and with MinGW-w64 (whose stack protector needs a library of its own).
set(geotime_hardening_default ON)
if(GEOTIME_SANITIZERS OR GEOTIME_FUZZ OR EMSCRIPTEN OR WIN32)
    set(geotime_hardening_default OFF)
endif()
option(GEOTIME_HARDENING "Build with Debian's hardening flags" ${geotime_hardening_default})

if(GEOTIME_HARDENING)
    # _FORTIFY_SOURCE needs the optimiser: a build without it would only be told so by a warning.
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
        add_compile_options(-fcf-protection)
    endif()
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
