# Debian's packages that the program itself links against.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(NSPR REQUIRED IMPORTED_TARGET nspr)
pkg_check_modules(URIPARSER REQUIRED IMPORTED_TARGET liburiparser)
# GLib's main loop, addresses and sockets.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# Password hashes and TLS (the network module alone links them, and the tests' servers).
pkg_check_modules(GNUTLS REQUIRED IMPORTED_TARGET gnutls)
# Blocking HTTP and HTTPS loads (TLS through GLib's backend, glib-networking).
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
# The real display (its module alone links it), and Xlib, which tells it the connection lost.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0 gtk+-unix-print-3.0 x11)
# The browser engine of the real display (its view face, in the same module).
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
# Movies: the player plays through pipelines and hands frames over through its sinks (its
# module alone links it).
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
find_library(JPEG_STATIC NAMES libjpeg.a REQUIRED)
find_path(JPEG_INCLUDE jpeglib.h REQUIRED)

add_library(vq_external INTERFACE)
target_include_directories(vq_external INTERFACE ${JPEG_INCLUDE})
target_link_libraries(vq_external INTERFACE
  PkgConfig::CAIRO PkgConfig::PIXMAN PkgConfig::FONTCONFIG PkgConfig::FREETYPE
  PkgConfig::PNG PkgConfig::ZLIB PkgConfig::NSPR PkgConfig::URIPARSER PkgConfig::GIO
  ${JPEG_STATIC} Threads::Threads ${CMAKE_DL_LIBS})

# The JPEG library alone, for the layers that decode JPEG themselves.
add_library(vq_jpeg INTERFACE)
target_include_directories(vq_jpeg INTERFACE ${JPEG_INCLUDE})
target_link_libraries(vq_jpeg INTERFACE ${JPEG_STATIC})
