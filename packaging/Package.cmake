# The Debian package, made by CPack from what `cmake --install` puts in place
# (scripts/package.sh builds it). Its dependencies on the Qt 6 runtime are worked out from
# the programs themselves by dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zerith)
set(CPACK_PACKAGE_VENDOR "${ZERITH_MAKER_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZERITH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZERITH_MAKER_WEB}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's SQLite driver is a plugin, which dpkg-shlibdeps does not see: without it no probe
# register opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# The windows name Arial, which these fonts stand in for; without them another font is used.
# Qt's PostgreSQL driver (a plugin too) opens a team's register on a server; without it only
# SQLite registers open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis, then the long description (CPack indents it; an empty line separates
# paragraphs).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "corrosion data analysis and worksheets for corrosion engineers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zerith takes the memory dump of a corrosion-monitoring data logger over a
serial port and keeps it as a corrosion data file. It loads such files into a
table of readings where readings can be excluded, and charts a probe's
readings with statistics, mean and trend lines, zoom and the corrosion rate
between two readings.

Its worksheets work out the metal loss and corrosion rate of weight-loss
coupons and the LPR multiplier of an alloy; every table, chart and worksheet
can be printed or saved as text.

The command-line companion zerith-cli offers the same calculations to
scripts.")

include(CPack)
