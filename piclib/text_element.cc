// The text element reader: the guard around the loader core's text assembly over the
// library's open picture file.
#include "piclib/text_element.h"

#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/load_core.h"

namespace piclib {

void ReadTextElement(std::string& text) {
  errtrap::RunLibraryProcedure([&text] {
    LibraryRecords records;
    AssembleText(records, text);
  });
}

}  // namespace piclib
