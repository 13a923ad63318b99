# Runs the picture generator into a scratch folder and compares its output with
# the committed files, so the generator and the pictures never drift apart.
# cmake -DGENERATOR=<make_pictures> -DSCRATCH=<folder> -DPICTURES=<src/about/pictures> -P CheckPictures.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_pictures failed: ${rc}")
endif()
foreach(name program.ico about.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${name}" "${PICTURES}/${name}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${name}: the generator draws something else than the committed file; "
                        "remake with `cmake --build <build> --target pictures` and commit it")
  endif()
endforeach()
message(STATUS "both pictures match the generator")
