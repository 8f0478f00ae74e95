# Shared by both cross toolchain files. Header-only libraries of the build
# machine (nlohmann's JSON) are plain C++ and serve the cross compiler too;
# /usr/include itself must stay out of its path, since its C library headers
# are glibc's. A folder holding only links to them is put on the path instead.
set(VOSTREL_CROSS_INCLUDE ${CMAKE_BINARY_DIR}/cross-include)
foreach(header_dir nlohmann)
    if(EXISTS /usr/include/${header_dir} AND NOT EXISTS ${VOSTREL_CROSS_INCLUDE}/${header_dir})
        file(MAKE_DIRECTORY ${VOSTREL_CROSS_INCLUDE})
        file(CREATE_LINK /usr/include/${header_dir} ${VOSTREL_CROSS_INCLUDE}/${header_dir} SYMBOLIC)
    endif()
endforeach()
if(EXISTS ${VOSTREL_CROSS_INCLUDE})
    set(CMAKE_CXX_FLAGS_INIT "-isystem ${VOSTREL_CROSS_INCLUDE}")
endif()
