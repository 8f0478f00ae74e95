# Cross build of the Windows programs: 32-bit, so they run on 32- and 64-bit
# Windows alike. The -posix compilers, since the -win32 ones have no std::mutex
# in GCC 12 and GoogleTest needs it. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Header-only libraries of the build machine (nlohmann's JSON) are plain C++ and
# serve the cross compiler too; /usr/include itself must stay out of its path,
# since its C library headers are glibc's. A folder holding only links to them
# is put on the path instead.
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
