# Installation and packages.
#   cmake --install build [--prefix DIR]            the four programs (Linux: bin/, the
#                                                   license and control.txt in share/doc/kthgen/)
#   cmake --build build --target package            Linux: kthgen_VERSION_ARCH.deb (CPack DEB)
#   cmake --build build-windows --target package    Windows: kthgen-VERSION-win64.zip (CPack ZIP)
# The zip holds one folder, kthgen-VERSION-win64/, with the programs, README.txt (the Windows
# quick start), control.txt and LICENSE.txt, the texts with CR LF line ends for Notepad.
if(WIN32)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/package-text)
  foreach(pair "packaging/README-windows.txt:README.txt" "examples/control.txt:control.txt"
               "LICENSE:LICENSE.txt")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    configure_file(${from} ${text}/${to} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${text}/${to} DESTINATION .)
  endforeach()
  install(TARGETS kthgen kthcheck kthpack kthrun RUNTIME DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  include(GNUInstallDirs)
  install(TARGETS kthgen kthcheck kthpack kthrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES examples/control.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_VENDOR "the kthgen developers")
set(CPACK_PACKAGE_CONTACT "the kthgen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test data with exact answers for a k-th largest task")
set(CPACK_PACKAGE_DESCRIPTION "kthgen writes random tests and their exact answers for a judged
task: insertions, and queries for the k-th largest value inserted so far.
kthcheck checks a test set and reports the edge cases it covers; kthpack
lays a set out for a judge (Kattis and DOMjudge, Polygon); kthrun runs
the setter's own solutions on a set under limits and stresses one against
the reference solver.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The library versions that the programs need, from dpkg-shlibdeps (Debian's dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
