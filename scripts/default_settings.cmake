# Writes the default settings SRC to DST where DST does not exist yet, with a
# nick of its own: "Тумик" and four random digits, so that two fresh game
# folders do not meet on a network under one name (a host refuses a name in
# play). The settings file holds Windows-1251 text.
if(EXISTS "${DST}")
  return()
endif()
file(READ "${SRC}" settings)
string(ASCII 210 243 236 232 234 nick)  # "Тумик" in Windows-1251
string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
string(REPLACE "[setup]\n" "[setup]\nname=${nick}${digits}\n" settings "${settings}")
get_filename_component(dir "${DST}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
# Written beside and renamed, so a cut-off build never leaves half a file.
file(WRITE "${DST}.tmp" "${settings}")
file(RENAME "${DST}.tmp" "${DST}")
