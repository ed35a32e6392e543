gc_add_fuzz(update_manifest_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ManifestFuzz.cpp
  MODULES update framework display utils CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/manifest)
gc_add_fuzz(update_patch_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchFuzz.cpp
  MODULES update framework display utils CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/patch)
