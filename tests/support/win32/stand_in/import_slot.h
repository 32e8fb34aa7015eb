// Test code only: points the program's import of a system function at the
// stand-in's recorder, which passes each call on.
#pragma once

#include <initializer_list>

namespace stand_in {

// The function the program called through its import of `function` from the
// first of `libraries` it imports it from, now that the import calls
// `replacement`; null when the program does not import it.
void* redirect_import(std::initializer_list<const char*> libraries, const char* function,
                      void* replacement);

}  // namespace stand_in
