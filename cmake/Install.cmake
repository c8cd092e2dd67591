# Installing QuorvinXvid the way a Linux desktop expects it, and packing
# the installed tree into a Debian package.
#
#   cmake --install build/release [--prefix DIR]      # default /usr/local
#   (cd build/release && cpack -G DEB)                  # quorvinxvid_<version>_<arch>.deb
#
# The installed tree, below the prefix:
#   bin/quorvinxvid                    the desktop program
#   bin/quorvinxvid-convert            the command-line converter
#   bin/quorvinxvid-worker             the worker program each conversion
#                                      runs in (forked from its server);
#                                      both converters look for it in the
#                                      folder of the running program
#   share/quorvinxvid/sounds/          the notification sound
#   share/applications/quorvinxvid.desktop
#   share/icons/hicolor/<size>/apps/   the icon, as SVG and PNGs
#   share/man/man1/quorvinxvid-convert.1.gz
#                                      the converter's manual page, which
#                                      the build writes (src/cli/)
#   share/metainfo/example.quorvinxvid.QuorvinXvid.metainfo.xml
#                                      what software centres list (AppStream)
#   share/doc/quorvinxvid/user-guide.zh_CN.html
#                                      the user's guide the Help menu opens
#
# A build folder and a portable copy keep the data files beside the
# executables instead; the program looks there first (platform/ProgramData).

include(GNUInstallDirs)

set(QVX_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quorvinxvid)
set(QVX_ICON_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(QVX_RESOURCES ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS quorvinxvid quorvinxvid-convert quorvinxvid-worker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QVX_RESOURCES}/sounds/ring001.wav DESTINATION ${QVX_DATA_INSTALL_DIR}/sounds)
install(FILES ${QVX_RESOURCES}/desktop/quorvinxvid.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QVX_RESOURCES}/icons/quorvinxvid.svg DESTINATION ${QVX_ICON_INSTALL_DIR}/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/man/quorvinxvid-convert.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QVX_RESOURCES}/doc/user-guide.zh_CN.html DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvinxvid)

# The AppStream metainfo, its media types those of the desktop entry.
file(STRINGS ${QVX_RESOURCES}/desktop/quorvinxvid.desktop QVX_MIME_LINE REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=" "" QVX_MIME_TYPES "${QVX_MIME_LINE}")
string(REPLACE "\\;" ";" QVX_MIME_TYPES "${QVX_MIME_TYPES}")  # file(STRINGS) keeps a line whole with \;
set(QVX_METAINFO_MEDIATYPES "")
foreach(type IN LISTS QVX_MIME_TYPES)
  if(type)
    string(APPEND QVX_METAINFO_MEDIATYPES "    <mediatype>${type}</mediatype>\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" QVX_METAINFO_MEDIATYPES "${QVX_METAINFO_MEDIATYPES}")
set(QVX_METAINFO ${CMAKE_BINARY_DIR}/metainfo/example.quorvinxvid.QuorvinXvid.metainfo.xml)
configure_file(${QVX_RESOURCES}/desktop/quorvinxvid.metainfo.xml.in ${QVX_METAINFO} @ONLY)
install(FILES ${QVX_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Each rendered size goes into the theme folder of its size.
file(GLOB QVX_ICON_PICTURES CONFIGURE_DEPENDS ${QVX_RESOURCES}/icons/quorvinxvid-*.png)
foreach(picture IN LISTS QVX_ICON_PICTURES)
  string(REGEX REPLACE ".*-([0-9]+)\\.png$" "\\1" size ${picture})
  install(FILES ${picture} DESTINATION ${QVX_ICON_INSTALL_DIR}/${size}x${size}/apps RENAME quorvinxvid.png)
endforeach()

# How the installed program gets from its own folder to its data folder.
file(RELATIVE_PATH QVX_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quorvinxvid)
target_compile_definitions(qvx_platform PRIVATE QVX_DATA_FROM_BIN="${QVX_DATA_FROM_BIN}")

# The Debian package. dpkg-shlibdeps names the libraries' packages; the
# rest are what no executable links to: the fonts that have the Chinese
# glyphs, Qt's own Chinese texts, xdg-open (a folder where the desktop has
# no file manager on the session bus, an address), and, recommended, what
# shows the window natively on Wayland.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvinxvid)
set(CPACK_PACKAGE_VENDOR "QuorvinXvid")
set(CPACK_PACKAGE_CONTACT "QuorvinXvid developers <developers@quorvinxvid.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video and audio converter with a Chinese user interface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "QuorvinXvid converts video and audio files in batches, with 114 output\n"
  "profiles in 11 categories (AVI, MKV, HD, iPad, iPhone, iPod, PC, MPG, WMV,\n"
  "Flash and audio), several files at once, with pause, resume and stop, a\n"
  "preview pane with snapshots and an action after the batch. Its command-line\n"
  "converter, quorvinxvid-convert, has the same profiles.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvinxvid.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
