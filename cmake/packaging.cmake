# The Linux program's .deb (cpack -G DEB in a build folder). Its dependencies are Debian's
# packages: the libraries by dpkg-shlibdeps; Qt's X11 platform plugin, which Qt loads at run time
# so no library link names it; the CJK font the port asks for by family name.
# cpack installs without building the whole tree first (tests and benchmarks): `make deb` builds
# what the package holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arithmetic drill for children")
# The long description, wrapped as Debian wants it; cpack indents it and marks its blank lines.
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/app/linux/description.txt)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quenvo maintainers <maintainers@quenvo.example.org>")
# The home page the about window names, from ui/product.h.
file(STRINGS "${PROJECT_SOURCE_DIR}/ui/product.h" webLine REGEX "^#define QUENVO_WEB_ADDRESS ")
string(REGEX MATCH "https://[^\"]*" CPACK_DEBIAN_PACKAGE_HOMEPAGE "${webLine}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
include(CPack)
