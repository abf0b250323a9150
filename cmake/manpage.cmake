# Writes a man page, section 1, from a program's --help and --version, at build time.
#   cmake -DPROGRAM=path/to/kthgen -DNAME=kthgen -DSUMMARY="..." -DOUT=kthgen.1.gz -P manpage.cmake
# The help text stands as it is (no fill), its backslashes and leading dots escaped.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "^[^ ]+ " "" number "${version}")
get_filename_component(dir ${OUT} DIRECTORY)
set(page ${dir}/${NAME}.1)
file(WRITE ${page} ".TH ${NAME} 1 \"\" \"${version}\" \"User Commands\"\n"
  ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
  ".SH DESCRIPTION\n.nf\n${help}.fi\n"
  ".SH SEE ALSO\nThe documents in share/doc/kthgen under the installation's prefix (README.md, docs/):\n"
  "/usr/share/doc/kthgen from the Debian package, /usr/local/share/doc/kthgen from cmake \\-\\-install\n"
  "by default.\n")
file(ARCHIVE_CREATE OUTPUT ${OUT} PATHS ${page} FORMAT raw COMPRESSION GZip)
