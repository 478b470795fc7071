# What `cmake --install` puts beside the two programs, and the two Debian packages CPack builds from it:
# zxmaze-cli (the generator alone, for build servers: libpng only) and zxmaze (the window, with Qt).
# The window does not call the command, so each package stands alone and carries its own documents.
# tools/build-packages builds them with Debian's compiler and linker flags.
include(GNUInstallDirs)

# Man pages and the changelog go out compressed, without a name or time stamp in the gzip header, so the
# same sources give the same packages.
set(ZXMAZE_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
function(zxmaze_gzip source compressed)
  add_custom_command(OUTPUT ${ZXMAZE_PACKAGING_DIR}/${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZXMAZE_PACKAGING_DIR}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${ZXMAZE_PACKAGING_DIR}/${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
endfunction()
zxmaze_gzip(packaging/zxmaze-cli.1 zxmaze-cli.1.gz)
zxmaze_gzip(packaging/zxmaze.1 zxmaze.1.gz)
zxmaze_gzip(packaging/changelog changelog.gz)
add_custom_target(zxmaze_compressed_docs ALL DEPENDS
  ${ZXMAZE_PACKAGING_DIR}/zxmaze-cli.1.gz ${ZXMAZE_PACKAGING_DIR}/zxmaze.1.gz ${ZXMAZE_PACKAGING_DIR}/changelog.gz)

# Each package's documents: its copyright file and the changelog.
function(zxmaze_install_docs component package)
  install(FILES packaging/copyright ${ZXMAZE_PACKAGING_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# A stripped install (CPack's) also drops the compiler's notes, as Debian's own packages do.
function(zxmaze_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT ${component})
endfunction()

zxmaze_install_program(zxmaze-cli cli)
install(FILES ${ZXMAZE_PACKAGING_DIR}/zxmaze-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES packaging/zxmaze-cli.bash-completion RENAME zxmaze-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
# The Z80 routine that unpacks --compress zx0 data, for games to include.
install(FILES data/dzx0.asm data/dzx0_fast.asm data/dzx0_sdcc.s data/dzx0.h data/crt0_spectrum.s data/viewer.asm DESTINATION ${CMAKE_INSTALL_DATADIR}/zxmaze COMPONENT cli)
zxmaze_install_docs(cli zxmaze-cli)

if(TARGET zxmaze)
  zxmaze_install_program(zxmaze window)
  install(FILES ${ZXMAZE_PACKAGING_DIR}/zxmaze.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  install(FILES packaging/io.github.zxmaze.zxmaze.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES packaging/io.github.zxmaze.zxmaze.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
  foreach(size 48 64 128)
    install(FILES packaging/icons/zxmaze-${size}.png RENAME zxmaze.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT window)
  endforeach()
  install(FILES packaging/icons/zxmaze.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
  zxmaze_install_docs(window zxmaze)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zxmaze)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The zxmaze authors <zxmaze@zxmaze.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/zxmaze/zxmaze)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (libpng, Qt 6, the C++ library) become dependencies, found from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Both programs write Z80 assembler for pasmo and data for a game run in an emulator.
set(zxmaze_suggests "pasmo, fuse-emulator-gtk | fuse-emulator-sdl, fuse-emulator-utils")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME zxmaze-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS "${zxmaze_suggests}")
set(CPACK_DEBIAN_CLI_DESCRIPTION "random maze maps for ZX Spectrum games, as Z80 assembler data
zxmaze-cli grows a random maze of corridors and halls with pillars, walls of
two kinds, enemies and boxes, and writes it as Z80 assembler defb data to
include in a ZX Spectrum game, optionally also as a PNG picture, as the bytes
the listing assembles to, and with a report of the maze.
.
The same seed and settings give the same maze on every machine. This package
holds the command alone, without a desktop; the window is in zxmaze.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME zxmaze)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS fonts-liberation2)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS "zxmaze-cli, ${zxmaze_suggests}")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "random maze maps for ZX Spectrum games, in a window
zxmaze grows a random maze of corridors and halls with pillars, walls of two
kinds, enemies and boxes, shows it, and writes it as Z80 assembler defb data
to paste into a ZX Spectrum game.
.
The maze size, how the corridors grow, the halls, the chances of each element
and the code written for each are set in the window. The same seed and
settings give the same maze on every machine. The command zxmaze-cli, in its
own package, does the same for scripts.")
include(CPack)
