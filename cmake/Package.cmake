# The Debian package: both programs, the desktop entry and icon, the reference sample files and
# the documentation, under /usr. Built by ./scripts/package (cpack -G DEB).

# Installing builds nothing: scripts/package builds the two programs, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS farmavigil farmavigil-cli RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/farmavigil.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/farmavigil.svg DESTINATION share/icons/hicolor/scalable/apps)

# Reference files shipped with the program (*.TXT in any letter case), copied into a user's
# program folder on its first start.
file(GLOB_RECURSE FV_REFERENCIAS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/*)
list(FILTER FV_REFERENCIAS INCLUDE REGEX "\\.[Tt][Xx][Tt]$")
if(FV_REFERENCIAS)
  install(FILES ${FV_REFERENCIAS} DESTINATION share/farmavigil)
endif()

# Documentation: README, copyright, and the changelog a native package carries (gzip -9n).
set(FV_DOC_DIR share/doc/farmavigil)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9nf -k ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(fv_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${FV_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME farmavigil)
set(CPACK_PACKAGE_VENDOR "Trevalis System")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escrituração de produtos controlados da farmácia (SNGPC)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Farmavigil registra as entradas, dispensações, perdas e transferências\n"
    "dos produtos controlados de uma farmácia (medicamentos, insumos e\n"
    "medicamentos transformados), mantém o estoque de cada lote, gera e envia\n"
    "os arquivos XML do SNGPC à ANVISA e imprime os balanços e livros exigidos.\n"
    "Inclui o programa de linha de comando farmavigil-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Trevalis System <suporte@trevalis.com.br>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.trevalis.com.br")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link, found by dpkg-shlibdeps (the browser library's entry brings its
# helper process); the embedded database engine is loaded at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS firebird3.0-server-core)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
