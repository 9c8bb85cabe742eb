#!/usr/bin/env bash
# Builds the Debian package zerith_<version>_<arch>.deb into build-package/package/: the two
# programs built with Debian's hardening flags, installed under /usr by CPack, with their
# dependencies worked out by dpkg-shlibdeps. Extra arguments go to cmake, for example
#     scripts/package.sh -DZERITH_PACKAGE_MAINTAINER="Jane Roe <jane@example.com>"
# Install the package with: apt-get install ./build-package/package/zerith_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Dates inside the package (change log, manual pages) come from the last commit.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# The sound module goes to the architecture's own library folder, as Debian keeps private
# modules (and out of ldconfig's folders, so the package needs no ldconfig scripts).
libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZERITH_BUILD_TESTS=OFF -DZERITH_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" -DCMAKE_INSTALL_LIBDIR="$libdir" "$@"
cmake --build build-package --parallel "$(nproc)"
rm -f build-package/package/zerith_*.deb
(cd build-package && cpack -G DEB)
ls build-package/package/zerith_*.deb
