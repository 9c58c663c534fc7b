# shellcheck shell=bash
# Sourced by test.sh: the compiler and linker flags of a Debian package build
# (dpkg-buildflags with every hardening feature on, as debian/rules asks for),
# as CMake settings. The test build is compiled with them, so the packaging
# test packs that very build with debian/rules instead of building the program
# a third time. -Og takes the place of -O2: fortified functions need an
# optimising build, and -Og keeps the test build quick to compile and easy to
# debug. Without dpkg-buildflags (not a Debian system) there are none.

mantivo_debian_flag() {
    DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-O2 \
        DEB_CXXFLAGS_MAINT_APPEND=-Og dpkg-buildflags --get "$1"
}

# mantivo_debian_cmake_flags: prints one CMake -D setting a line.
mantivo_debian_cmake_flags() {
    command -v dpkg-buildflags >/dev/null || return 0
    # debhelper hands CMake the preprocessor flags with the compiler's, as here.
    echo "-DCMAKE_CXX_FLAGS=$(mantivo_debian_flag CXXFLAGS) $(mantivo_debian_flag CPPFLAGS)"
    local ldflags kind
    ldflags=$(mantivo_debian_flag LDFLAGS)
    for kind in EXE SHARED MODULE; do
        echo "-DCMAKE_${kind}_LINKER_FLAGS=$ldflags"
    done
}
