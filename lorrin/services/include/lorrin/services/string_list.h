// The viewer's string lists: runs of strings numbered from 0, as the listing services fill them
// and the selection list shows them.
#pragma once

#include <string>
#include <vector>

namespace lorrin {

// One entry of a list.
struct ListEntry {
  // What the list shows, sorts and converts (code page 437 codes, blank-padded by the caller).
  std::string text;
  // The entry's name in the file system, byte for byte, when a listing service wrote the entry;
  // empty otherwise. `text` may differ from it in case, may show a long name cut to the entry's
  // width, and keeps blanks that squeeze_blanks would remove: open or change to this name.
  std::string real_name;
};

// Entry 0 holds the search pattern of a listing; names follow from entry 1.
using StringList = std::vector<ListEntry>;

}  // namespace lorrin
