# Writes the manual page vrn(1) and the bash completion of vrn from what the program itself prints for
# --help, so that neither can fall behind a new command family, subcommand or option.
# -DVRN=path/to/vrn -DVERSION=1.0.0 -DMANUAL=vrn.1 -DCOMPLETION=vrn.bash -DCOMPLETION_IN=vrn.bash.in

# A command whose --help fails is left out with a warning rather than stopping everyone's build; the
# installation test then finds it missing from the page.
function(help_of out)
  execute_process(COMMAND ${VRN} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " words "${ARGN}")
    message(WARNING "'vrn ${words} --help' failed (${status}): left out of the manual and the completion")
    set(text "")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of `text` after the line `heading` up to the first empty line.
function(section_of out text heading)
  string(FIND "${text}" "\n${heading}\n" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "\n${heading}\n" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} body)
  set(${out} "\n${body}" PARENT_SCOPE)
endfunction()

# First words of the indented lines of `text` ("  dump [OPTIONS] SCENE" -> dump), skipping a leading
# "vrn FAMILY".
function(first_words out text family)
  string(REGEX MATCHALL "\n  (vrn ${family} )?[a-z][a-z0-9-]*" lines "${text}")
  set(words "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n  (vrn ${family} )?" "" word "${line}")
    list(APPEND words ${word})
  endforeach()
  set(${out} ${words} PARENT_SCOPE)
endfunction()

# The text as it reads in a no-fill block of a manual page.
function(troff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(overview)
section_of(command_lines "${overview}" "commands:")
first_words(families "${command_lines}" "")
if(NOT families)
  message(FATAL_ERROR "'vrn --help' lists no commands")
endif()

set(list_entries "")
set(details "")
set(completion_cases "")
foreach(family IN LISTS families)
  string(REGEX MATCH "\n  ${family} +([^\n]*)" line "${command_lines}")
  set(summary "${CMAKE_MATCH_1}")
  troff_literal(summary "${summary}")
  string(APPEND list_entries ".TP\n.B ${family}\n${summary}\n")

  help_of(family_help ${family})
  if(family_help STREQUAL "")
    continue()
  endif()
  troff_literal(literal "${family_help}")
  string(APPEND details ".SS \"vrn ${family}\"\n.nf\n${literal}\n.fi\n")
  set(all_help "${family_help}")

  # Subcommands: the family's "subcommands:" list, and every "vrn FAMILY WORD" its usage names.
  section_of(sub_lines "${family_help}" "subcommands:")
  first_words(from_list "${sub_lines}" "${family}")
  string(REGEX MATCHALL "vrn ${family} [a-z][a-z0-9-]*" usages "${family_help}")
  set(subcommands ${from_list})
  foreach(usage IN LISTS usages)
    string(REGEX REPLACE "^vrn ${family} " "" word "${usage}")
    list(APPEND subcommands ${word})
  endforeach()
  list(REMOVE_DUPLICATES subcommands)
  foreach(sub IN LISTS subcommands)
    help_of(sub_help ${family} ${sub})
    if(NOT sub_help STREQUAL "" AND NOT sub_help STREQUAL family_help)
      troff_literal(literal "${sub_help}")
      string(APPEND details ".SS \"vrn ${family} ${sub}\"\n.nf\n${literal}\n.fi\n")
      string(APPEND all_help "${sub_help}")
    endif()
  endforeach()

  # Brackets go first: an unmatched '[' in a CMake list hides the separators after it.
  string(REGEX REPLACE "[][]" " " all_help "${all_help}")
  string(REGEX MATCHALL "(^|[^a-zA-Z0-9-])-(-[a-z0-9][a-z0-9-]*|[a-zA-Z])" options "${all_help}")
  set(option_words --help)
  foreach(option IN LISTS options)
    string(REGEX REPLACE "^[^-]" "" option "${option}")
    list(APPEND option_words ${option})
  endforeach()
  list(REMOVE_DUPLICATES option_words)
  list(SORT option_words)
  string(REPLACE ";" " " option_words "${option_words}")
  string(REPLACE ";" " " subcommand_words "${subcommands}")
  string(APPEND completion_cases
         "    ${family}) subcommands=\"${subcommand_words}\" options=\"${option_words}\" ;;\n")
endforeach()

string(REPLACE ";" " " family_words "${families}")
file(CONFIGURE OUTPUT ${MANUAL} CONTENT [[
.TH VRN 1 "" "Vrn @VERSION@" "User Commands"
.SH NAME
vrn \- the Vrn engine's tool: data archives, images, scenes, frames, tracks, music, offline show runs
.SH SYNOPSIS
.B vrn
.I COMMAND
.RI [ ARGS ...]
.br
.B vrn
.I COMMAND
.B \-\-help
.br
.B vrn \-\-help
|
.B \-\-version
.SH DESCRIPTION
.B vrn
works on the data the
.BR lumavo (6)
show plays, with the player's own code: it packs and reads the data archive, decodes images and loads
scenes as the show does, draws frames with either rasterizer, builds draw-order tracks and plays the
whole show offline into pictures, video and sound or times it.
.SH COMMANDS
@list_entries@.SH "COMMAND DETAILS"
@details@.SH "EXIT STATUS"
0 on success, 2 for a command line that cannot be used, another non-zero status when the command
failed.
.SH "SEE ALSO"
.BR lumavo (6)
]] @ONLY)
file(READ ${COMPLETION_IN} template)
string(CONFIGURE "${template}" completion @ONLY)
file(WRITE ${COMPLETION} "${completion}")
