# Installation and packages.
#   cmake --install build [--prefix DIR]            the programs (Linux: bin/, a man page for each
#                                                   in share/man/man1/, README.md, docs/, the license
#                                                   and examples/ in share/doc/kthgen/)
#   cmake --build build --target package            Linux: kthgen_VERSION_ARCH.deb (CPack DEB); it
#                                                   needs file and dpkg-shlibdeps (cmake/install-deps.sh
#                                                   package) and is not made without them
#   cmake --build build-windows --target package    Windows: kthgen-VERSION-win64.zip (CPack ZIP)
# The zip holds one folder, kthgen-VERSION-win64/, with the programs, README.txt (the Windows
# quick start), control.txt, examples/sol.cpp and wrong.cpp and LICENSE.txt, the texts with CR LF
# line ends for Notepad.
include(GNUInstallDirs)

# kth_package(PROGRAM SUMMARY): PROGRAM in the packages; in a native Linux build with a man
# page made from its --help and --version (the build runs it), SUMMARY its one-line title.
function(kth_package program summary)
  if(WIN32)
    install(TARGETS ${program} RUNTIME DESTINATION .)
    return()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
      -DSUMMARY=${summary} -DOUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake VERBATIM)
  add_custom_target(${program}_man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

kth_package(kthgen "writes test data with exact answers")
kth_package(kthcheck "checks test sets")
kth_package(kthpack "packs a test set for a judge")
kth_package(kthrun "runs solutions on a test set")

if(WIN32)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/package-text)
  foreach(pair "packaging/README-windows.txt:README.txt" "examples/control.txt:control.txt"
               "LICENSE:LICENSE.txt" "examples/sol.cpp:examples/sol.cpp"
               "examples/wrong.cpp:examples/wrong.cpp")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    configure_file(${from} ${text}/${to} @ONLY NEWLINE_STYLE CRLF)
    get_filename_component(folder ${to} DIRECTORY)
    install(FILES ${text}/${to} DESTINATION ./${folder})
  endforeach()
  set(CPACK_GENERATOR ZIP)
else()
  install(FILES LICENSE README.md CONTRIBUTING.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")
  install(FILES examples/control.txt examples/make-sample.sh examples/sol.cpp examples/wrong.cpp
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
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
# The library versions that the programs need, from dpkg-shlibdeps (Debian's dpkg-dev), which
# CPack runs on what file(1) calls executables; without either it would make a package with no
# Depends, so cmake/cpack-check.cmake stops it first.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-check.cmake)
include(CPack)
