# The developer tools of the cipher and codec utilities and the two auxiliary
# programs that the client runs beside itself. The tools link the client
# library (only the objects they use are pulled in); the auxiliary programs
# stand alone.
foreach(tool EncryptionUtilities MD5Utils ClientArgumentUtils AffiliateIdUtils LzmaCompress)
  add_executable(${tool} ${CMAKE_CURRENT_SOURCE_DIR}/main/${tool}Main.cpp)
  target_link_libraries(${tool} PRIVATE gameclient)
endforeach()

# The machine-identity program and the machine-description program keep the
# file names under which the client runs them.
add_executable(MachineIdentity ${CMAKE_CURRENT_SOURCE_DIR}/main/MachineIdentityMain.cpp)
set_target_properties(MachineIdentity PROPERTIES OUTPUT_NAME "poker" SUFFIX ".dat" AUTOMOC OFF)
add_executable(MachineSpecs ${CMAKE_CURRENT_SOURCE_DIR}/main/MachineSpecsMain.cpp)
set_target_properties(MachineSpecs PROPERTIES OUTPUT_NAME "machine" SUFFIX ".dat" AUTOMOC OFF)
