# lintian reports no error and no warning on the Debian package that check_package.cmake left in
# WORK_DIR, besides those the overrides give the reasons for; skipped where lintian is missing,
# or the Debian tools that make the package (package dpkg-dev).
#   cmake -DWORK_DIR=... -DLINTIAN=... -DDPKG_DEB=... -DDPKG_SHLIBDEPS=... -P check_lintian.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("skipped: dpkg-dev is not installed (no Debian package is made)")
  return()
endif()
if(NOT LINTIAN)
  message("skipped: lintian is not installed")
  return()
endif()
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}, found ${count}")
endif()
# lintian leaves a scratch directory in TMPDIR behind: it gets one in the work directory.
file(MAKE_DIRECTORY ${WORK_DIR}/lintian-tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK_DIR}/lintian-tmp
                        ${LINTIAN} --fail-on error,warning --display-info ${packages}
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
message("lintian: ${status}\n${tags}${errors}")
if(status OR tags MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian finds errors or warnings in ${packages}")
endif()
