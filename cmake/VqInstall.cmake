# The reader installed as a Linux desktop program, and its Debian package.
#
#   P/bin/vastoria                   a link to the program in its own folder
#   P/lib/vastoria/                  the program, its modules, the 3D atlas and projector
#                                    programs, and what it reads beside itself (the
#                                    description's template, the install key file, styles)
#   P/share/vastoria/samples/        the sample encyclopedia
#   P/share/vastoria/aide, assist/   its help pages, where the reader looks: beside the base
#   P/share/vastoria/ruffle/         the Flash player's files
#   P/share/applications, icons, metainfo, doc/vastoria
#
# The program finds all of it from its own location: the install key file, written at
# install time, names the installed sample.
include(GNUInstallDirs)
set(VQ_INSTALL_PROGRAM_DIR lib/vastoria)
set(VQ_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vastoria)
set(vq_sample ${CMAKE_BINARY_DIR}/samples)

# The install key file's text, made before anything is copied: the reader reads its keys as
# Windows-1252 text, where a prefix with accents written as UTF-8 named folders that do not
# exist, and a prefix that Windows-1252 cannot write is refused before it holds anything.
install(CODE [[
  string(REPLACE "/" "\\" windows_sample "Z:${CMAKE_INSTALL_PREFIX}/share/vastoria/samples")
  string(REPLACE "/" "\\" windows_atlas "Z:${CMAKE_INSTALL_PREFIX}/lib/vastoria/atlas3D/Atlas_App.exe")
  find_program(VQ_ICONV iconv REQUIRED)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append
                          "InstallType=2\nHdVolume=\nHdDataPath=${windows_sample}\nAtlasPath=${windows_atlas}\n"
                  COMMAND ${VQ_ICONV} -f UTF-8 -t WINDOWS-1252
                  OUTPUT_VARIABLE vq_install_keys RESULT_VARIABLE converted ERROR_QUIET)
  if(NOT converted EQUAL 0)
    message(FATAL_ERROR "The installation folder ${CMAKE_INSTALL_PREFIX} holds characters that the reader's "
                        "Windows-1252 text cannot write: choose another one.")
  endif()
  # Its lines end as a Windows editor ends them (the command's output loses its CRs).
  string(REPLACE "\n" "\r\n" vq_install_keys "${vq_install_keys}")
]])
install(TARGETS vastoria RUNTIME DESTINATION ${VQ_INSTALL_PROGRAM_DIR})
install(TARGETS vq_display_module vq_player_module vq_net_module vq_lexical
        LIBRARY DESTINATION ${VQ_INSTALL_PROGRAM_DIR})
install(TARGETS atlas_standin RUNTIME DESTINATION ${VQ_INSTALL_PROGRAM_DIR}/atlas3D)
install(TARGETS projector_standin RUNTIME DESTINATION ${VQ_INSTALL_PROGRAM_DIR} OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/vq.gen ${CMAKE_BINARY_DIR}/vqcd.gen ${CMAKE_BINARY_DIR}/vqstyles.xml
        DESTINATION ${VQ_INSTALL_PROGRAM_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The sample without the programs it carries in the build folder (they live with the
# program) and without the key file naming the build folder.
# Readable by every user whatever the builder's mask (the builder writes its files as
# the reader does, for its owner only).
set(vq_data_modes FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY ${vq_sample}/ DESTINATION ${VQ_INSTALL_DATA_DIR}/samples ${vq_data_modes}
        PATTERN atlas3D EXCLUDE PATTERN lexical.so EXCLUDE PATTERN vqv13.ini EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/aide ${CMAKE_BINARY_DIR}/assist DESTINATION ${VQ_INSTALL_DATA_DIR} ${vq_data_modes})

# The Flash player that the setup put in the build folders' parent, copied beside the
# program at each build, as an installation has it below its prefix: a copied build folder
# takes its player along.
set(VQ_FLASH_PLAYER_FILES ${CMAKE_SOURCE_DIR}/build/ruffle/node_modules/@ruffle-rs/ruffle
    CACHE PATH "The Flash player's files to install")
add_custom_target(vq_flash_player ALL
                  COMMAND ${CMAKE_COMMAND} -DPLAYER=${VQ_FLASH_PLAYER_FILES} -DCOPY=${CMAKE_BINARY_DIR}/ruffle
                          -P ${CMAKE_SOURCE_DIR}/cmake/VqFlashPlayerCopy.cmake
                  VERBATIM)
install(DIRECTORY ${CMAKE_BINARY_DIR}/ruffle/ DESTINATION ${VQ_INSTALL_DATA_DIR}/ruffle ${vq_data_modes} OPTIONAL)

# Written where the files land, with the prefix they are used from (a package's staging
# folder is DESTDIR): the key file names the installed sample as the reader's hard-disk
# installation, the link puts the program on the path, the dictionary's library stands
# where the base's description names it.
install(CODE [[
  set(program_dir "${CMAKE_INSTALL_PREFIX}/lib/vastoria")
  set(sample "${CMAKE_INSTALL_PREFIX}/share/vastoria/samples")
  set(stage "$ENV{DESTDIR}")
  file(WRITE "${stage}${program_dir}/vqv13.ini" "${vq_install_keys}")
  file(MAKE_DIRECTORY "${stage}${CMAKE_INSTALL_PREFIX}/bin" "${stage}${sample}/dico")
  file(CREATE_LINK ../lib/vastoria/vastoria "${stage}${CMAKE_INSTALL_PREFIX}/bin/vastoria" SYMBOLIC)
  file(CREATE_LINK ../../../../lib/vastoria/lexical.so "${stage}${sample}/dico/lexical.so" SYMBOLIC)
]])

# The desktop's menu entry, icons and software-centre data.
# Its command names the program by the path it is installed at, quoted as the entry's format
# asks, unless that lies on every session's PATH: the desktop does not search a prefix of the
# person's own (~/.local/bin is on it only from the next login, if at all), so the entry of
# such an installation started nothing.
install(CODE "set(vq_desktop_source \"${CMAKE_SOURCE_DIR}/resources/desktop/vastoria.desktop\")")
install(CODE [[
  file(READ "${vq_desktop_source}" entry)
  if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
    set(program "${CMAKE_INSTALL_PREFIX}/bin/vastoria")
    foreach(special "\\" "\"" "`" "$")
      string(REPLACE "${special}" "\\${special}" program "${program}")
    endforeach()
    # The entry's own string escape doubles each backslash once more.
    string(REPLACE "\\" "\\\\" program "${program}")
    string(REPLACE "%" "%%" program "${program}")
    string(REPLACE "\nExec=vastoria\n" "\nExec=\"${program}\"\n" entry "${entry}")
  endif()
  file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vastoria.desktop" "${entry}")
]])
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/fr.vastoria.lecteur.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/icons/vastoria-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vastoria.png)
endforeach()
# The package's copyright file and its changelog, compressed as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/resources/desktop/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/resources/desktop/changelog VERBATIM)
add_custom_target(vq_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The program carries Debian's static JPEG library on purpose (its memory manager is the
# program's own): the package says so to lintian.
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME vastoria)

# Everything an installation takes, for a build that makes only what it needs.
add_custom_target(vq_install_parts)
add_dependencies(vq_install_parts vastoria sample_base projector_standin vq_changelog vq_lexical vq_flash_player)

# The Debian package: its dependencies from the shared libraries the program and its
# modules link, and the runtime parts they load by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vastoria)
set(CPACK_PACKAGE_VERSION 13.0.0)
set(CPACK_PACKAGE_CONTACT "Vastoria maintainers <maintainers@vastoria.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader of the Vastoria encyclopedia")
set(CPACK_PACKAGE_DESCRIPTION "A desktop reader for Vastoria, a large French-language encyclopedia:
articles with tables, figures and links, media, an atlas, a chronology,
thematic rooms, a dictionary, full-text and phonetic search, history,
folders, notes, printing and export. The bundled sample encyclopedia is
installed with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, glib-networking, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};vastoria;ALL;/")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
