include(${PROJECT_SOURCE_DIR}/tools/sandbox/sandbox.cmake)
