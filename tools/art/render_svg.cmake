# Renders one SVG source to PNG: cmake -DTOOL=rsvg-convert -DSOURCE=in.svg -DOUTPUT=out.png
# -P render_svg.cmake. The pixel width is the root element's width="N" (read here, at build time,
# so an edit of the source needs no new configuration). A missing tool stops the build with the
# package to install.
if(NOT TOOL OR TOOL MATCHES "NOTFOUND$" OR NOT EXISTS "${TOOL}")
    message(FATAL_ERROR "rsvg-convert is missing: install librsvg2-bin to build ${OUTPUT}")
endif()
file(READ ${SOURCE} head LIMIT 4096)
string(REGEX MATCH "<svg[^>]*[ \t\r\n]width=\"([0-9]+)\"" match "${head}")
if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${SOURCE}: the <svg> element needs a width=\"N\" in pixels")
endif()
set(WIDTH ${CMAKE_MATCH_1})
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(
    COMMAND ${TOOL} -w ${WIDTH} ${SOURCE} -o ${OUTPUT}.part
    RESULT_VARIABLE result
    ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "rsvg-convert failed on ${SOURCE}: ${error}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
