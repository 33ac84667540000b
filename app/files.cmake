# The image-file pieces on Qt: snapshot path and writer, and loading and
# drawing a saved picture. Included from app/CMakeLists.txt.
add_library(varnock_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_image.cpp
)
target_include_directories(varnock_files PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(varnock_files PUBLIC varnock_core Qt6::Gui)
target_compile_options(varnock_files PRIVATE ${VARNOCK_WARNINGS})
