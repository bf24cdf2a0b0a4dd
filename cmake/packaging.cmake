# The Linux program's .deb (cpack -G DEB in a build folder). Its dependencies are Debian's
# packages: the libraries by dpkg-shlibdeps; Qt's X11 platform plugin, which Qt loads at run time
# so no library link names it; the CJK font the port asks for by family name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arithmetic drill for children")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quenvo maintainers <quenvo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
include(CPack)
