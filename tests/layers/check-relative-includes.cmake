# Fails when one of FILES (a list joined by "|") includes a file by a path
# that climbs out of its folder ("../"): such an include is found beside the
# includer, whatever include paths its layer has, and so would get round them.
string(REPLACE "|" ";" _files "${FILES}")
set(_found 0)
foreach(_file ${_files})
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    foreach(_line ${_lines})
        message("${_file}: ${_line}")
        math(EXPR _found "${_found} + 1")
    endforeach()
endforeach()
if(_found GREATER 0)
    message(FATAL_ERROR "${_found} include(s) climb out of their folder")
endif()
