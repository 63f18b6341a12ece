# Installs the data sources and licences of the package into
# <prefix>/Resources/Licences: README.md's section "Data sources and licences"
# as README.md, and every file of the source tree that the section links (the
# libraries' LICENSE, the licence and notice files and source lists of data/,
# the guides of docs/), at the path the link names (so the section's links
# hold in the package too). Run at install time with ZELMO_SOURCE_DIR and
# ZELMO_BINARY_DIR set; a linked file that is missing fails the install.
set(readme "${ZELMO_SOURCE_DIR}/README.md")
file(READ "${readme}" text)
string(FIND "${text}" "\n## Data sources and licences\n" begin)
if(begin EQUAL -1)
  message(FATAL_ERROR "${readme} has no section \"Data sources and licences\"")
endif()
math(EXPR begin "${begin} + 1")
string(SUBSTRING "${text}" ${begin} -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${section}" 0 ${end} section)
endif()

set(destination "${CMAKE_INSTALL_PREFIX}/Resources/Licences")
set(list "${ZELMO_BINARY_DIR}/licences/README.md")
file(WRITE "${list}"
  "# libzelmo: data sources and licences\n\n"
  "The section of libzelmo's README that names the published sources of the\n"
  "data compiled into the library and of the data files it ships, with their\n"
  "licences. The files it links lie beside this file at those paths.\n\n"
  "${section}")
file(INSTALL "${list}" DESTINATION "${destination}")

# (A square bracket in a list element would keep CMake from splitting the
# list: the links' "](" are marked first.)
string(REPLACE "](" "@LINK@(" marked "${section}")
# Every link to a file of the tree (not to a web page or an anchor of the
# page itself); an anchor behind a file name is dropped.
string(REGEX MATCHALL "@LINK@\\([^)#:]+(#[^)]*)?\\)" links "${marked}")
foreach(link IN LISTS links)
  string(REGEX REPLACE "^@LINK@\\(([^)#]*).*\\)$" "\\1" file "${link}")
  if(NOT EXISTS "${ZELMO_SOURCE_DIR}/${file}")
    message(FATAL_ERROR "README.md links ${file}, which does not exist")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  file(INSTALL "${ZELMO_SOURCE_DIR}/${file}" DESTINATION "${destination}/${folder}")
endforeach()
