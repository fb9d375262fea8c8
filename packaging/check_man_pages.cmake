# Run by CPack before it packs: a package never goes out without a manual
# page of each program.
file(GLOB_RECURSE pages RELATIVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1.gz")
foreach(program lab7 lab7-list)
  if(NOT pages MATCHES "(^|;)[^;]*/man1/${program}\\.1\\.gz(;|$)")
    message(FATAL_ERROR
      "The package lacks the manual page ${program}(1). lab7-list(1) is made "
      "with help2man: install it (scripts/install-deps --test installs it), "
      "configure the build again, and build the package target once more.")
  endif()
endforeach()
