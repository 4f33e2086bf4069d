# Writes a text file of the Windows ZIP: INPUT with CR LF line ends, as Notepad and cmd expect.
# With MANUAL, SECTION and PLACEHOLDER, the line PLACEHOLDER of INPUT becomes the body of the
# section SECTION of MANUAL, a manual page rendered as text: its lines after the heading up to the
# next heading, or with UNTIL up to its subsection of that title, with the subsection headings
# moved to the first column and the rest to an indent of 2. A manual without that section or
# subsection is an error, so that the text never loses it unnoticed. With BACKSLASHES every "/"
# becomes "\" (the paths of an answers file); with REFERENCES, a reference to a section ("see EXIT
# STATUS") or a manual page ("ucndump(1)") names its text file instead, for a text that stands
# without the manuals; with VERSION, "@VERSION@" becomes it.
#   cmake -DINPUT=... -DOUTPUT=... [-DVERSION=...]
#         [-DMANUAL=... -DSECTION=... [-DUNTIL=...] -DPLACEHOLDER=...] [-DBACKSLASHES=ON]
#         [-DREFERENCES=ON]
#         -P windows-text.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
if(PLACEHOLDER)
  file(READ ${MANUAL} manual)
  string(REPLACE "\r\n" "\n" manual "${manual}")
  set(heading "\n${SECTION}\n")
  string(FIND "${manual}" "${heading}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${MANUAL} has no section ${SECTION} for ${INPUT}")
  endif()
  string(LENGTH "${heading}" heading_length)
  math(EXPR start "${start} + ${heading_length}")
  string(SUBSTRING "${manual}" ${start} -1 body)
  # Up to the next heading, a line that starts in the first column.
  string(REGEX REPLACE "\n[^ \n].*" "\n" body "${body}")
  if(UNTIL)
    string(FIND "${body}" "\n   ${UNTIL}\n" until)
    if(until EQUAL -1)
      message(FATAL_ERROR "${MANUAL} has no subsection ${UNTIL} in ${SECTION} for ${INPUT}")
    endif()
    string(SUBSTRING "${body}" 0 ${until} body)
  endif()
  string(REGEX REPLACE "\n\n+$" "\n" body "${body}")
  # Subsection headings stand 3 columns in, the text 7.
  string(REGEX REPLACE "\n   ([^ ])" "\n\\1" body "${body}")
  string(REGEX REPLACE "^     " "" body "${body}")
  string(REPLACE "\n     " "\n" body "${body}")
  string(REPLACE "${PLACEHOLDER}\n" "${body}" text "${text}")
endif()
if(REFERENCES)
  # A text that holds no manual names the manual and section where the manual names a section
  # of its own or another manual page.
  string(REGEX REPLACE "see([ \n]+)([A-Z][A-Z]+([ \n]+[A-Z][A-Z]+)*)" "see\\1finalcon.txt, section \\2"
         text "${text}")
  string(REGEX REPLACE "(ucndump|ucnconvert)\\(1\\)" "\\1.exe (\\1.txt)" text "${text}")
endif()
if(BACKSLASHES)
  string(REPLACE "/" "\\" text "${text}")
endif()
if(VERSION)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
