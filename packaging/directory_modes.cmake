# Run by CPack on its staging tree before it builds the package: every directory of a Debian
# package is 0755, whatever the umask under which the installation created it (CMake's install
# leaves the umask's mark on the directories it makes).
file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
