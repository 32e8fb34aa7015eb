#!/usr/bin/env bash
# Fails, naming each offending line, when the platform-neutral code (the core
# and the program) includes anything but what it may: the C++ standard
# library, the core's own headers (the program also its own and the generated
# ones), and the two libraries the core is built on. A platform header, or a
# backend's, belongs in a backend.
set -euo pipefail
cd "$(dirname "$0")/.."

standard=(
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution expected filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream print queue random
  ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span spanstream
  sstream stack stacktrace stdexcept stop_token streambuf string string_view syncstream
  system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  valarray variant vector version
)
libraries=('nlohmann/json\.hpp' 'brotli/decode\.h')
core='shell/core/[a-z0-9_/]+\.h'
# The program's own headers and what the build generates for it.
program='main/[a-z0-9_]+\.h|generated/[a-z0-9_]+\.h'

standard_pattern="<($(IFS='|'; echo "${standard[*]}"))>"
library_pattern="<($(IFS='|'; echo "${libraries[*]}"))>"
include='#[[:space:]]*(include|include_next|import)[[:space:]]*'
has_include='__has_include[[:space:]]*\([[:space:]]*'

# Every include of the given folders whose header the pattern does not allow;
# lines come as "file:line:text".
disallowed() {
  local allowed=$1
  shift
  grep -rnE "^[[:space:]]*$include[<\"]|$has_include[<\"]" "$@" |
    grep -vE "^[^:]+:[0-9]+:[[:space:]]*$include($standard_pattern|$library_pattern|\"($allowed)\")[[:space:]]*(//.*)?$" |
    grep -vE "$has_include($standard_pattern|$library_pattern|\"($allowed)\")" || true
}

offending=$(disallowed "$core" src/shell/core; disallowed "$core|$program" src/main)
if [ -n "$offending" ]; then
  echo "Headers the platform-neutral code may not include (src/shell/core, src/main):" >&2
  echo "$offending" >&2
  exit 1
fi
echo "platform headers: none in src/shell/core src/main"
