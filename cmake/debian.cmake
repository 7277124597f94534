# The Debian packages made by `make package`, split as Debian splits a library
# and its users (docs/packaging.md has the table):
#
#   component   package                  holds
#   module      virededurerozu           the plug-in file with its resources
#   moduledev   virededurerozu-dev       its headers, CMake and pkg-config files, the host
#                                        developers' documentation and example hosts
#   standin     libhostplatform1         the host stand-in's library (SONAME libhostplatform.so.1)
#   standindev  libhostplatform-dev      its link name, headers, CMake and pkg-config files
#   sandbox     virededurerozu-sandbox   the sandbox host, its data folder and man page
#
# Dependencies on Qt and the C++ runtime are computed by dpkg-shlibdeps from the
# binaries, never typed; those between our own packages are named below.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME virededurerozu)
set(CPACK_PACKAGE_VENDOR "virededurerozu developers")
set(CPACK_PACKAGE_CONTACT "virededurerozu developers <dev@virededurerozu.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL module moduledev standin standindev sandbox)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# dpkg-shlibdeps finds the stand-in in the build tree, where no package owns it
# yet: the packages that need it name it themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VDR_STAGE_DIR}/${VDR_HOST_SUBDIR})
set(_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# The host stand-in's runtime library package. Its shlibs file lets packages
# built against it depend on it as on any Debian library.
set(VDR_STANDIN_PACKAGE libhostplatform${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_STANDIN_PACKAGE_NAME ${VDR_STANDIN_PACKAGE})
set(CPACK_DEBIAN_STANDIN_PACKAGE_SECTION libs)
set(VDR_STANDIN_SHLIBS_ENTRY
    "libhostplatform ${PROJECT_VERSION_MAJOR} ${VDR_STANDIN_PACKAGE} (>= ${PROJECT_VERSION})")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/standin.shlibs
    ${VDR_SDK_DIR}/debian/standin/shlibs @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/standin.triggers
    ${VDR_SDK_DIR}/debian/standin/triggers COPYONLY)
set(CPACK_DEBIAN_STANDIN_PACKAGE_CONTROL_EXTRA
    ${VDR_SDK_DIR}/debian/standin/shlibs ${VDR_SDK_DIR}/debian/standin/triggers)
# What the stand-in's library needs beyond what dpkg-shlibdeps reads from it,
# one entry per line. The value store's SQLite must keep the write-ahead log
# and the busy timeout it relies on.
set(VDR_STANDIN_DEPENDS
    "libsqlite3-0 (>= 3.24)"
)
list(JOIN VDR_STANDIN_DEPENDS ", " CPACK_DEBIAN_STANDIN_PACKAGE_DEPENDS)
set(CPACK_COMPONENT_STANDIN_DESCRIPTION
    "Host stand-in libraries for the virededurerozu module
The host libraries (shell, runtime, lite UI, configuration centre and value
store) that the virededurerozu plug-in module calls, for every host of the
module that is not the office host: a plain Qt 5 application, the sandbox
host and the examples. It answers host queries from a host profile
(HOST_PLATFORM_PROFILE).")

set(CPACK_DEBIAN_STANDINDEV_PACKAGE_NAME libhostplatform-dev)
set(CPACK_DEBIAN_STANDINDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_STANDINDEV_PACKAGE_DEPENDS "${VDR_STANDIN_PACKAGE} (= ${_version}), qtbase5-dev")
set(CPACK_COMPONENT_STANDINDEV_DESCRIPTION
    "Host stand-in libraries for the virededurerozu module (development files)
The headers of the host libraries that the virededurerozu plug-in module
calls, the link name of the stand-in's library, a CMake package
(find_package(hostplatform): hostplatform::hostplatform), a pkg-config file
(hostplatform) and the description of the host profile.")

# The module. On the office host its libraries are in the process already; a
# host that ships its own build of libhostplatform.so.1 provides the runtime
# package's name with a version (Provides: libhostplatform1 (= 1.0.0)).
set(CPACK_DEBIAN_MODULE_PACKAGE_NAME virededurerozu)
set(CPACK_DEBIAN_MODULE_PACKAGE_SECTION libs)
# Qt loads the SVG icon engine, which draws the button's fallback icons, as a
# plug-in at run time; no binary records it, so it is named.
set(CPACK_DEBIAN_MODULE_PACKAGE_DEPENDS
    "libqt5svg5 (>= ${Qt5Svg_VERSION_MAJOR}.${Qt5Svg_VERSION_MINOR}), ${VDR_STANDIN_PACKAGE} (>= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_MODULE_DESCRIPTION
    "File-state button plug-in module for the office host
A Qt 5 plug-in module that the office host loads into its own process. It
adds a file-state button to each document window's quick toolbar that shows
where the document stands with the cloud. The package holds the plug-in file
with its resources and translations.")

set(CPACK_DEBIAN_MODULEDEV_PACKAGE_NAME virededurerozu-dev)
set(CPACK_DEBIAN_MODULEDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_MODULEDEV_PACKAGE_DEPENDS "virededurerozu (= ${_version}), qtbase5-dev")
set(CPACK_DEBIAN_MODULEDEV_PACKAGE_SUGGESTS "libhostplatform-dev (= ${_version})")
set(CPACK_COMPONENT_MODULEDEV_DESCRIPTION
    "File-state button plug-in module for the office host (development files)
The headers of the virededurerozu module's eight exports and of the host
interfaces they use, a CMake package (find_package(virededurerozu)), a
pkg-config file, the host developers' guide (integration.md) and the sources
of example hosts, in /usr/share/doc/virededurerozu-dev.")

set(CPACK_DEBIAN_SANDBOX_PACKAGE_NAME virededurerozu-sandbox)
set(CPACK_DEBIAN_SANDBOX_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_SANDBOX_PACKAGE_DEPENDS
    "virededurerozu (= ${_version}), ${VDR_STANDIN_PACKAGE} (= ${_version})")
set(CPACK_COMPONENT_SANDBOX_DESCRIPTION
    "Sandbox host for the virededurerozu module
A small host application on the host stand-in that loads the virededurerozu
plug-in into real document windows, plays stories of state pushes and renders
the button's gallery. For module and host developers; not needed by the
office host.")

set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Each package carries its copyright file and a compressed changelog, as
# Debian's policy asks; `make install` gets the same files.
foreach(_component ${CPACK_COMPONENTS_ALL})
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

# What a host developer reads, installed beside the files it describes.
install(FILES ${CMAKE_SOURCE_DIR}/docs/integration.md
    DESTINATION share/doc/virededurerozu-dev COMPONENT moduledev)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
    DESTINATION share/doc/virededurerozu-dev/examples COMPONENT moduledev)
install(FILES ${CMAKE_SOURCE_DIR}/docs/host-profile.md
    DESTINATION share/doc/libhostplatform-dev COMPONENT standindev)

if(VDR_SANDBOX_NAME)
    set(_man ${VDR_SDK_DIR}/man/${VDR_SANDBOX_NAME}.1)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/virededurerozu-sandbox.1 ${_man} @ONLY)
    execute_process(COMMAND gzip -9nf ${_man})
    install(FILES ${_man}.gz DESTINATION share/man/man1 COMPONENT sandbox)
endif()

# What `make package` builds: the installed targets, nothing else.
add_custom_target(vdr_package_files)
add_dependencies(vdr_package_files virededurerozu hostplatform)
if(TARGET sandbox)
    add_dependencies(vdr_package_files sandbox)
endif()

include(CPack)
