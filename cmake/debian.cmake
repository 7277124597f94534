# Two Debian packages, made by `make package`: the product ("virededurerozu":
# plug-in file, resources, headers, CMake and pkg-config files) and, on its own
# since it is not the product, the sandbox host with the host stand-in
# ("virededurerozu-sandbox"). Dependencies on Qt's runtime packages are
# computed by dpkg-shlibdeps from the binaries, never typed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME virededurerozu)
set(CPACK_PACKAGE_VENDOR "virededurerozu developers")
set(CPACK_PACKAGE_CONTACT "virededurerozu developers <dev@virededurerozu.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL module sandbox)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The module and the sandbox need the stand-in's library, which lives in the
# sandbox package's private folder (a real host brings its own).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VDR_STAGE_DIR}/${VDR_HOST_SUBDIR})

set(CPACK_DEBIAN_MODULE_PACKAGE_NAME virededurerozu)
set(CPACK_DEBIAN_MODULE_PACKAGE_SECTION libs)
# Qt loads the SVG icon engine, which draws the button's fallback icons, as a
# plug-in at run time; no binary records it, so it is the one named package.
set(CPACK_DEBIAN_MODULE_PACKAGE_DEPENDS
    "libqt5svg5 (>= ${Qt5Svg_VERSION_MAJOR}.${Qt5Svg_VERSION_MINOR})")
set(CPACK_COMPONENT_MODULE_DESCRIPTION
    "File-state button plug-in module for the office host
A Qt 5 plug-in module that the office host loads into its own process. It
adds a file-state button to each document window's quick toolbar that shows
where the document stands with the cloud. The package holds the plug-in file
with its resources and translations, the headers of its eight exports and of
the host interfaces they use, a CMake package and a pkg-config file.")
set(CPACK_DEBIAN_SANDBOX_PACKAGE_NAME virededurerozu-sandbox)
set(CPACK_DEBIAN_SANDBOX_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SANDBOX_PACKAGE_DEPENDS "virededurerozu (= ${PROJECT_VERSION}-1), libsqlite3-0 (>= 3.24)")
set(CPACK_COMPONENT_SANDBOX_DESCRIPTION
    "Sandbox host and host stand-in for the virededurerozu module
A small host application that loads the virededurerozu plug-in into real
document windows, plays stories of state pushes and renders the button's
gallery, with the stand-in for the host libraries it runs on. For module
and host developers; not needed by the office host.")

set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Each package carries its copyright file and a compressed changelog, as
# Debian's policy asks; `make install` gets the same files.
foreach(_component module sandbox)
    string(TOUPPER ${_component} _upper)
    set(_package ${CPACK_DEBIAN_${_upper}_PACKAGE_NAME})
    set(_doc ${VDR_SDK_DIR}/doc/${_package})
    set(VDR_DEB_PACKAGE ${_package})
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright ${_doc}/copyright @ONLY)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog ${_doc}/changelog.Debian @ONLY)
    execute_process(COMMAND gzip -9nf ${_doc}/changelog.Debian)
    install(FILES ${_doc}/copyright ${_doc}/changelog.Debian.gz
        DESTINATION share/doc/${_package} COMPONENT ${_component})
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/sandbox.1 ${VDR_SDK_DIR}/man/sandbox.1 @ONLY)
execute_process(COMMAND gzip -9nf ${VDR_SDK_DIR}/man/sandbox.1)
install(FILES ${VDR_SDK_DIR}/man/sandbox.1.gz DESTINATION share/man/man1 COMPONENT sandbox)

include(CPack)
