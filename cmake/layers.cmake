# The module is built in layers: each an object library whose sources are
# listed by name, linked only to the layers below it, with an include root of
# its own that shows only what the layer owns. An include of a higher layer's
# header therefore fails to compile instead of quietly tying the layers
# together (tests/layers checks that it does). docs/architecture.md draws them.
#
# Object libraries keep every object, resource initialisers and the exports
# among them, but give their objects only to the targets that link them
# directly: the plug-in, the tests and the benchmarks link every layer with
# vdr_link_layers().

# vdr_add_layer(name SOURCES ... [EXPOSES ...] [LINKS ...])
#   SOURCES: the layer's sources, relative to the calling folder or absolute
#   EXPOSES: what the layer's include root shows, relative to the source root:
#            a folder ("state") or single headers ("frame/logging.h")
#   LINKS:   the layers below it and the libraries it uses, all PUBLIC: a
#            layer's headers include those of the layers below
function(vdr_add_layer name)
    cmake_parse_arguments(L "" "" "SOURCES;EXPOSES;LINKS" ${ARGN})
    set(_sources)
    foreach(_source ${L_SOURCES})
        if(NOT IS_ABSOLUTE ${_source})
            set(_source ${CMAKE_CURRENT_SOURCE_DIR}/${_source})
        endif()
        list(APPEND _sources ${_source})
    endforeach()
    set(_root ${CMAKE_BINARY_DIR}/layers/${name})
    file(REMOVE_RECURSE ${_root})
    if(NOT L_EXPOSES)
        set(_root)
    endif()
    foreach(_path ${L_EXPOSES})
        get_filename_component(_dir ${_root}/${_path} DIRECTORY)
        file(MAKE_DIRECTORY ${_dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${_path} ${_root}/${_path} SYMBOLIC)
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VDR_LAYERS ${name})
    set_property(GLOBAL PROPERTY VDR_LAYER_${name}_SOURCES ${_sources})
    set_property(GLOBAL PROPERTY VDR_LAYER_${name}_ROOT ${_root})
    set_property(GLOBAL PROPERTY VDR_LAYER_${name}_LINKS ${L_LINKS})
    vdr_make_layer(${name} "")
endfunction()

# Makes the object library <name><suffix> of a recorded layer, its links to
# other layers mapped to their <suffix> copies.
function(vdr_make_layer name suffix)
    get_property(_layers GLOBAL PROPERTY VDR_LAYERS)
    get_property(_sources GLOBAL PROPERTY VDR_LAYER_${name}_SOURCES)
    get_property(_root GLOBAL PROPERTY VDR_LAYER_${name}_ROOT)
    get_property(_recorded_links GLOBAL PROPERTY VDR_LAYER_${name}_LINKS)
    set(_links)
    foreach(_link ${_recorded_links})
        if(_link IN_LIST _layers)
            set(_link ${_link}${suffix})
        endif()
        list(APPEND _links ${_link})
    endforeach()
    add_library(${name}${suffix} OBJECT ${_sources})
    if(_root)
        target_include_directories(${name}${suffix} PUBLIC ${_root})
    endif()
    target_link_libraries(${name}${suffix} PUBLIC ${_links})
endfunction()

# vdr_clone_layers(suffix [COMPILE_OPTIONS ...] [LINK_OPTIONS ...])
# Every layer once more as <layer><suffix>, built with the extra options; the
# compile options reach what links the copies too (the tests built against a
# sanitized module are instrumented themselves), the link options the final
# link.
function(vdr_clone_layers suffix)
    cmake_parse_arguments(C "" "" "COMPILE_OPTIONS;LINK_OPTIONS" ${ARGN})
    get_property(_layers GLOBAL PROPERTY VDR_LAYERS)
    foreach(_layer ${_layers})
        vdr_make_layer(${_layer} ${suffix})
        target_compile_options(${_layer}${suffix} PUBLIC ${C_COMPILE_OPTIONS})
        target_link_options(${_layer}${suffix} INTERFACE ${C_LINK_OPTIONS})
    endforeach()
endfunction()

# vdr_link_layers(target [SUFFIX suffix]): links every layer (or every copy
# with that suffix) into the target, objects and usage requirements.
function(vdr_link_layers target)
    cmake_parse_arguments(K "" "SUFFIX" "" ${ARGN})
    get_property(_layers GLOBAL PROPERTY VDR_LAYERS)
    list(TRANSFORM _layers APPEND "${K_SUFFIX}")
    target_link_libraries(${target} PRIVATE ${_layers})
endfunction()

# vdr_layer_sources(var layer...): the sources of the layers named.
function(vdr_layer_sources var)
    set(_all)
    foreach(_layer ${ARGN})
        get_property(_sources GLOBAL PROPERTY VDR_LAYER_${_layer}_SOURCES)
        list(APPEND _all ${_sources})
    endforeach()
    set(${var} ${_all} PARENT_SCOPE)
endfunction()
