# Run by CPack on the staged package: Debian keeps manual pages compressed
# (gzip -9n: no name or time, the same bytes on every build), and tallymar87's
# page is a link to tallymar's.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9n -f "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
  get_filename_component(folder "${page}" DIRECTORY)
  get_filename_component(prefix "${folder}/../../.." ABSOLUTE)
  if(EXISTS "${prefix}/bin/tallymar87" AND NOT EXISTS "${folder}/tallymar87.1.gz")
    file(CREATE_LINK tallymar.1.gz "${folder}/tallymar87.1.gz" SYMBOLIC)
  endif()
endforeach()
