# The release's version, date and maintainer: those of packaging/changelog's first entry.
# Sets QB_VERSION, QB_MAINTAINER and QB_RELEASE_DATE for the program (--version) and the
# package.
file(READ ${CMAKE_CURRENT_LIST_DIR}/changelog QB_CHANGELOG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
string(REGEX MATCH "^quellbright \\(([^)]+)\\)" QB_VERSION_LINE "${QB_CHANGELOG}")
set(QB_VERSION ${CMAKE_MATCH_1})
string(REGEX MATCH "\n -- ([^\n]+>)  ([^\n]+)" QB_SIGNATURE_LINE "${QB_CHANGELOG}")
set(QB_MAINTAINER ${CMAKE_MATCH_1})
execute_process(COMMAND date -u -d "${CMAKE_MATCH_2}" +%Y-%m-%d OUTPUT_VARIABLE QB_RELEASE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT QB_VERSION OR NOT QB_MAINTAINER)
  message(FATAL_ERROR "packaging/changelog: its first entry has no version or no signature line")
endif()
