# The project's SWF writer, for test movies and the sandbox site's movies.
include_guard(GLOBAL)
add_library(gc_swf_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/SwfWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/AbcWriter.cpp)
target_include_directories(gc_swf_writer PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(gc_swf_writer PUBLIC ZLIB::ZLIB LibLZMA::LibLZMA)
set_target_properties(gc_swf_writer PROPERTIES AUTOMOC OFF)
