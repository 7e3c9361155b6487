# What `cmake --install BUILD --prefix PREFIX` puts under PREFIX:
#   bin/zelk, bin/zelk-translator    the runner and the language-file translator
#   lib/libZelk18r6.so               the plug-in as the library a host loads
#   share/zelk/examples/             the sample drawings and their scripts
# The programs read nothing else of this tree at run time: the plug-in is
# linked into the runner, the tool pictures and dialogs are built in, settings
# live in the Zelk folder (--root), and the DejaVu fonts and Qt come from the
# system's packages (scripts/setup.sh).
include(GNUInstallDirs)
install(TARGETS zelk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zelk-translator)
  install(TARGETS zelk-translator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS Zelk LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelk/examples)
