# Installs the build into a fresh PREFIX and checks that the executable, the desktop entry and
# every icon land where a Linux desktop looks for them, each icon at its own size.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(icons "${PREFIX}/${DATADIR}/icons/hicolor")
set(expected "${PREFIX}/${BINDIR}/ksalta-ide" "${PREFIX}/${DATADIR}/applications/ksalta-ide.desktop"
             "${icons}/scalable/apps/ksalta-ide.svg")
foreach(size ${ICON_SIZES})
  list(APPEND expected "${icons}/${size}x${size}/apps/ksalta-ide.png")
endforeach()
foreach(path ${expected})
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# A PNG's width and height are the two big-endian words after its IHDR tag (bytes 16 to 23).
foreach(size ${ICON_SIZES})
  file(READ "${icons}/${size}x${size}/apps/ksalta-ide.png" header HEX OFFSET 16 LIMIT 8)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${w}x${h}")
  endif()
endforeach()
message(STATUS "installed: ${expected}")
