#include "shell/core/api/builder.h"

#include <utility>

namespace shell {

Status Builder::run(Context context) && { return run_application(std::move(*this), std::move(context)); }

}  // namespace shell
