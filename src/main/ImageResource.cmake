# The image archive (src/resource/images.qrc) is compiled into the resource
# module; the archive's developer entry point is a small program of its own.
set_property(TARGET gc_resource PROPERTY AUTORCC ON)

add_executable(ImageResource ${CMAKE_CURRENT_SOURCE_DIR}/main/ImageResourceMain.cpp)
target_link_libraries(ImageResource PRIVATE gc_resource)
target_sources(ImageResource PRIVATE $<TARGET_OBJECTS:gc_resource>)
