add_executable(update_fake_client ${PROJECT_SOURCE_DIR}/tests/support/UpdateFakeClient.cpp)
set_target_properties(update_fake_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC OFF)

gc_add_test(refitter_test REFITTER
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RefitterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WaitingFileNameTest.cpp
  TIMEOUT 300)
add_dependencies(refitter_test refitter update_fake_client)
