# `make windows`: vostrel-<version>-win32.zip (or -win64.zip from the 64-bit
# build) with both programs and a short read-me in Chinese, GBK with CRLF line
# ends as Notepad on a Chinese Windows expects.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(release_name vostrel-${PROJECT_VERSION}-win64)
else()
    set(release_name vostrel-${PROJECT_VERSION}-win32)
endif()
set(release_dir ${CMAKE_BINARY_DIR}/${release_name})
set(release_zip ${CMAKE_BINARY_DIR}/${release_name}.zip)
set(readme_source ${PROJECT_SOURCE_DIR}/docs/readme-windows.zh-CN.txt)

add_custom_command(OUTPUT ${release_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_dir} ${release_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vostrel> $<TARGET_FILE:vostrel-cli> ${release_dir}
    COMMAND ${CMAKE_COMMAND} -DIN=${readme_source} -DOUT=${release_dir}/readme.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/GbkText.cmake
    COMMAND ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip ${release_name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS vostrel vostrel-cli ${readme_source} ${PROJECT_SOURCE_DIR}/cmake/GbkText.cmake
    COMMENT "Packing ${release_name}.zip"
    VERBATIM)
add_custom_target(windows-zip DEPENDS ${release_zip})
