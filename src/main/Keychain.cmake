# The desktop's secret store for remembered passwords, when the development
# files are there; without them the client keeps the user file's own entry.
find_package(Qt6Keychain QUIET)
if(TARGET qt6keychain)
  target_link_libraries(gc_deps INTERFACE qt6keychain)
  target_compile_definitions(gc_deps INTERFACE GC_HAVE_KEYCHAIN=1)
endif()
