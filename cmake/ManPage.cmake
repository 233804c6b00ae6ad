# Writes a program's manual page from its own --help, and for tessivo-cli from each command's
# --help too, so that the page says what the program says and cannot drift from it.
# cmake -DPROGRAM=path -DNAME=tessivo-cli -DSUMMARY="..." -DVERSION=0.1 -DSEE_ALSO=tessivo
#       -DOUT=tessivo-cli.1 -P ManPage.cmake
foreach(var PROGRAM NAME SUMMARY VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not set")
  endif()
endforeach()

function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error
                  TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ManPage.cmake: '${PROGRAM} ${ARGN} --help' failed (${status}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text as roff shows it verbatim: backslashes, minus signs and a leading dot or quote
# escaped.
function(roff_escape out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A help text: its "usage:" line as the synopsis, the rest as it is printed.
function(split_usage help synopsis_out rest_out)
  string(REGEX MATCH "^usage: [^\n]*" first "${help}")
  if(first)
    string(REGEX REPLACE "^usage: " "" synopsis "${first}")
    string(LENGTH "${first}" length)
    string(SUBSTRING "${help}" ${length} -1 rest)
  else()
    string(REGEX MATCH "^[^\n]*" synopsis "${help}")
    string(LENGTH "${synopsis}" length)
    string(SUBSTRING "${help}" ${length} -1 rest)
  endif()
  string(REGEX REPLACE "^\n+" "" rest "${rest}")
  set(${synopsis_out} "${synopsis}" PARENT_SCOPE)
  set(${rest_out} "${rest}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" title)
roff_escape(summary "${SUMMARY}")
set(page ".TH ${title} 1 \"\" \"Tessivo ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${NAME} \\- ${summary}\n")

run_help(help)
split_usage("${help}" synopsis rest)
roff_escape(synopsis "${synopsis}")
string(APPEND page ".SH SYNOPSIS\n.B ${synopsis}\n")
if(rest)
  roff_escape(rest "${rest}")
  string(APPEND page ".SH DESCRIPTION\n.nf\n${rest}\n.fi\n")
endif()

if(NAME STREQUAL "tessivo-cli")
  # The commands are the "commands:" list's lines, "  NAME   summary".
  string(REGEX MATCH "commands:\n(  [^\n]*\n)+" listed "${help}")
  string(REGEX MATCHALL "\n  [a-z][a-z-]*" commands "${listed}")
  if(NOT commands)
    message(FATAL_ERROR "ManPage.cmake: no commands in '${PROGRAM} --help'")
  endif()
  string(APPEND page ".SH COMMANDS\n")
  foreach(command IN LISTS commands)
    string(STRIP "${command}" command)
    run_help(usage ${command})
    roff_escape(usage "${usage}")
    string(APPEND page ".SS ${command}\n.nf\n${usage}\n.fi\n")
  endforeach()
endif()

if(SEE_ALSO)
  string(APPEND page ".SH SEE ALSO\n.BR ${SEE_ALSO} (1)\n")
endif()
file(WRITE "${OUT}" "${page}")
