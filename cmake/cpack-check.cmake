# Read by cpack before it makes a package: a Debian package is made only with the tools
# that give it its library dependencies.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing)
  find_program(KTH_FILE file PATHS ENV PATH NO_DEFAULT_PATH)  # on PATH, as the tests give it
  find_program(KTH_SHLIBDEPS dpkg-shlibdeps PATHS ENV PATH NO_DEFAULT_PATH)
  if(NOT KTH_FILE)
    list(APPEND missing "file (package file)")
  endif()
  if(NOT KTH_SHLIBDEPS)
    list(APPEND missing "dpkg-shlibdeps (package dpkg-dev)")
  endif()
  if(missing)
    string(REPLACE ";" " and " missing "${missing}")
    message(FATAL_ERROR "the Debian package needs ${missing} for its library dependencies; "
      "install them with cmake/install-deps.sh package (as root, or through sudo)")
  endif()
endif()
