// Test code only: the failures the environment asks of the stand-in.
// "fail-once:<HRESULT in hex>" in `variable` fails the first call it stands
// for with that HRESULT, e.g. 0x800700AA (ERROR_BUSY) or 0x8007139F
// (HRESULT_FROM_WIN32(ERROR_INVALID_STATE)).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace stand_in {

// The HRESULT to fail with, the first time only.
std::optional<HRESULT> fail_once(const char* variable);

std::string hresult_text(HRESULT result);

}  // namespace stand_in
